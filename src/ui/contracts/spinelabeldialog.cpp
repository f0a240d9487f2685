#include "spinelabeldialog.h"
#include "ui_spinelabeldialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLabel>
#include <QPushButton>

SpineLabelDialog::SpineLabelDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tschriftform"));
    Ui::SpineLabelDialog form;
    form.setupUi(this);
    m_sample = form.LabelSchrift;
    m_swatch = form.LabelFarbe;
    m_preview = form.CheckDruckvorschau;
    form.ButtonLeiste->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(form.ButtonSchrift, &QPushButton::clicked, this, &SpineLabelDialog::chooseFont);
    connect(form.ButtonFarbe, &QPushButton::clicked, this, &SpineLabelDialog::chooseColour);
    connect(form.ButtonLeiste, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(form.ButtonLeiste, &QDialogButtonBox::rejected, this, &QDialog::reject);

    fontDialog = [this](const QFont& current) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, current, this, QStringLiteral("Schrift"));
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };
    colourDialog = [this](const QColor& current) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(current, this, QStringLiteral("Farbe"));
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    m_font.setBold(true);
    m_font.setPointSize(48);
    showChoice();
}

void SpineLabelDialog::prepare(bool preview) {
    m_preview->setChecked(preview);
    m_font.setPointSize(48);
    showChoice();
}

bool SpineLabelDialog::previewChecked() const {
    return m_preview->isChecked();
}

void SpineLabelDialog::chooseFont() {
    if (const auto f = fontDialog(m_font)) {
        m_font = *f;
        m_font.setBold(true); // labels are always bold
        showChoice();
    }
}

void SpineLabelDialog::chooseColour() {
    if (const auto c = colourDialog(m_colour)) {
        m_colour = *c;
        showChoice();
    }
}

void SpineLabelDialog::showChoice() {
    m_sample->setText(
        QStringLiteral("Schrift: %1, %2 pt, fett").arg(m_font.family()).arg(m_font.pointSize()));
    QPalette p = m_swatch->palette();
    p.setColor(QPalette::Window, m_colour);
    m_swatch->setPalette(p);
}
