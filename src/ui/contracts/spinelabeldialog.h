#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;

// "Druckeinstellung" of a spine label: its font (always bold), its colour and whether the
// label is shown in the print preview first.
class SpineLabelDialog : public QDialog {
    Q_OBJECT
public:
    explicit SpineLabelDialog(QWidget* parent = nullptr);

    // The check box takes the present preview option; the font size starts at 48.
    void prepare(bool preview);
    QFont labelFont() const { return m_font; }
    QColor labelColour() const { return m_colour; }
    bool previewChecked() const;
    QCheckBox* previewBox() const { return m_preview; }

    void chooseFont();
    void chooseColour();
    // The system's font and colour dialogs; tests replace them. Nothing when cancelled.
    std::function<std::optional<QFont>(const QFont& current)> fontDialog;
    std::function<std::optional<QColor>(const QColor& current)> colourDialog;

private:
    void showChoice();

    QFont m_font;
    QColor m_colour = Qt::black;
    QLabel* m_sample = nullptr;
    QLabel* m_swatch = nullptr;
    QCheckBox* m_preview = nullptr;
};
