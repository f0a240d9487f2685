#pragma once

#include "noteicons.h"

#include <QColor>
#include <QWidget>
#include <functional>

class NoteEditor;
class Settings;
class QComboBox;
class QHBoxLayout;
class QSpinBox;
class QTextCharFormat;
class QToolButton;

// The small word-processor toolbar above a note sheet: save, import and export, the
// clipboard, font and size, text and page colour, bold, italic, underline, alignment and
// bullets. It shows the format at the editor's cursor and applies what is clicked there.
class NoteToolbar : public QWidget {
    Q_OBJECT
public:
    NoteToolbar(NoteEditor* editor, QWidget* parent = nullptr);
    // The settings that keep the last font and size chosen.
    void setSettings(Settings& settings) { m_settings = &settings; }

    // The font and size typing starts with (the last ones chosen).
    void showTypingDefaults(const QString& family, int size);
    // The save picture shows whether the page holds changes.
    void showModified(bool modified);
    // The buttons follow the format at the cursor.
    void sync();

    void chooseTextColour();
    void choosePageColour();
    void toggleBullets();

    // The colour dialog; tests put answers in its place.
    std::function<QColor(const QColor& start, const QString& title)> chooseColour;

    QToolButton* saveButton() const { return m_saveButton; }
    QComboBox* fontBox() const { return m_fontBox; }
    QSpinBox* sizeBox() const { return m_sizeBox; }
    QToolButton* boldButton() const { return m_bold; }
    QToolButton* italicButton() const { return m_italic; }
    QToolButton* underlineButton() const { return m_underline; }
    QToolButton* bulletButton() const { return m_bullets; }
    QToolButton* alignButton(Qt::Alignment align) const;

Q_SIGNALS:
    void saveRequested();
    void importRequested();
    void exportRequested();

private:
    Settings* m_settings = nullptr;

    QToolButton* addButton(NoteIcons::Kind kind, const QString& hint, const char* name,
                           bool checkable = false);
    void buildFileButtons();
    void buildFontBoxes();
    void buildFormatButtons();
    void connectFormatButtons();
    void mergeFormat(const QTextCharFormat& format);
    void setTypingFont(const QString& family);
    void setTypingSize(int size);

    NoteEditor* m_editor;
    QHBoxLayout* m_row;
    bool m_syncing = false;
    QColor m_textColour = Qt::black;
    QToolButton* m_saveButton = nullptr;
    QComboBox* m_fontBox = nullptr;
    QSpinBox* m_sizeBox = nullptr;
    QToolButton* m_textColourButton = nullptr;
    QToolButton* m_pageColourButton = nullptr;
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QToolButton* m_underline = nullptr;
    QToolButton* m_alignLeft = nullptr;
    QToolButton* m_alignCentre = nullptr;
    QToolButton* m_alignRight = nullptr;
    QToolButton* m_bullets = nullptr;
};
