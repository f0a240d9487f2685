#pragma once

#include "ui/common/mainpart.h"

#include <QColor>
#include <functional>

class CalendarColours;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

// "Design / Farben": the style panel and the colour panel, laid over the left part of the
// main window while open. Every choice takes effect at once through Appearance; the values
// stay in the settings in memory and go to the file at program exit (the calendar colours
// when the panels close).
class AppearancePanel : public MainPart {
    Q_OBJECT

public:
    explicit AppearancePanel(QWidget* parent = nullptr);

    void build(MainWindowContext& context) override;

    void open();
    void close();
    bool isOpen() const { return !isHidden(); }

    // The reset "Standard Wiederherstellen" with the state of its two check boxes.
    void restoreDefaults();
    // Clicking a name in the style list.
    void chooseStyle(const QString& name);

    // Asks the user for a colour; invalid when cancelled. Tests replace it.
    std::function<QColor(const QColor& start, const QString& caption)> chooseColour;

    QListWidget* styleList() const { return m_styleList; }
    QCheckBox* weekendBox() const { return m_weekend; }
    QCheckBox* stripesBox() const { return m_stripes; }
    QCheckBox* magnifierBox() const { return m_magnifier; }
    QCheckBox* withStyleBox() const { return m_withStyle; }
    QCheckBox* withPresetsBox() const { return m_withPresets; }
    QCheckBox* headingsBox() const { return m_headings; }
    QCheckBox* hoverBox() const { return m_hover; }
    QPushButton* backgroundField() const { return m_backgroundField; }
    QPushButton* activeField() const { return m_activeField; }
    QPushButton* activeTextButton() const { return m_activeTextButton; }
    QLabel* headingSample() const { return m_headingSample; }
    QPushButton* headingColourButton() const { return m_headingColourButton; }
    QPushButton* activeButtonSample() const { return m_activeButtonSample; }
    QPushButton* switchButton() const { return m_switchButton; }
    QFrame* switchSample() const { return m_switchSample; }
    QPushButton* resetButton() const { return m_resetButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    CalendarColours* calendarColours() const { return m_calendarColours; }

Q_SIGNALS:
    // The calendar's colours changed (the active display colours or its own).
    void calendarColoursChanged();
    // The panels opened or closed: what they cover makes room.
    void shownChanged(bool shown);

private:
    QFrame* buildStylePanel();
    QFrame* buildColourPanel();
    void connectOptions();
    void connectColourChoices();
    QColor ask(int colour, const QString& caption, bool* ok);
    void showValues();
    void paintSamples();
    void showStyleInForce();
    void placeOverLeftPart();
    void centreMainWindow();

    MainWindowContext* m_context = nullptr;
    QListWidget* m_styleList;
    QCheckBox* m_weekend;
    QCheckBox* m_stripes;
    QCheckBox* m_magnifier;
    QPushButton* m_resetButton;
    QCheckBox* m_withStyle;
    QCheckBox* m_withPresets;
    QPushButton* m_closeButton;
    QPushButton* m_backgroundField;
    QPushButton* m_activeField;
    QPushButton* m_activeTextButton;
    QLabel* m_headingSample;
    QPushButton* m_headingColourButton;
    QCheckBox* m_headings;
    QPushButton* m_activeButtonSample;
    QPushButton* m_switchButton;
    QFrame* m_switchSample;
    QCheckBox* m_hover;
    CalendarColours* m_calendarColours;
};
