#pragma once

#include "ui/common/reportprinter.h"

#include <QObject>
#include <functional>

class QAction;
class Settings;
class QDialog;
class SpineLabelDialog;

// Printing a spine label (of a register or of the receipt folders): the settings dialog
// first, then the label. The dialog's preview switch is the program's print-preview
// option, so the menu entry "Druckvorschau" follows it.
class SpineLabelPrint : public QObject {
    Q_OBJECT
public:
    // execDialog shows a dialog modally, output hands the report out; both are the tab's.
    SpineLabelPrint(const std::function<int(QDialog& dialog)>& execDialog,
                    const std::function<void(const Report& report)>& output, QWidget* parent);

    // The menu entry of the print-preview option.
    void setPreviewAction(QAction* action) { m_previewAction = action; }
    // The settings that keep the print preview option.
    void setSettings(Settings& settings) { m_settings = &settings; }
    void print(const QString& text);
    SpineLabelDialog* dialog() const { return m_dialog; }

private:
    void setPreviewOption(bool on);

    const std::function<int(QDialog& dialog)>& m_execDialog;
    const std::function<void(const Report& report)>& m_output;
    SpineLabelDialog* m_dialog;
    QAction* m_previewAction = nullptr;
    Settings* m_settings = nullptr;
};
