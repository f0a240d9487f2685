#include "spinelabelprint.h"
#include "registerreports.h"
#include "spinelabeldialog.h"

#include "app/settings.h"

#include <QAction>

SpineLabelPrint::SpineLabelPrint(const std::function<int(QDialog& dialog)>& execDialog,
                                 const std::function<void(const Report& report)>& output, QWidget* parent)
    : QObject(parent), m_execDialog(execDialog), m_output(output), m_dialog(new SpineLabelDialog(parent)) {}

void SpineLabelPrint::print(const QString& text) {
    m_dialog->prepare(m_settings->printPreview);
    if (m_execDialog(*m_dialog) != QDialog::Accepted)
        return;
    setPreviewOption(m_dialog->previewChecked());
    m_output(RegisterReports::spineLabel(text, m_dialog->labelFont(), m_dialog->labelColour()));
}

void SpineLabelPrint::setPreviewOption(bool on) {
    m_settings->printPreview = on;
    // Through the menu entry, so its check mark and the indicator follow.
    if (m_previewAction) {
        m_previewAction->setChecked(!on);
        m_previewAction->trigger();
    }
}
