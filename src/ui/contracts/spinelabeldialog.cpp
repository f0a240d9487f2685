#include "spinelabeldialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SpineLabelDialog::SpineLabelDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tschriftform"));
    setWindowTitle(QStringLiteral("Druckeinstellung"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 12);
    v->setSpacing(8);

    auto* row = new QHBoxLayout;
    auto* font = new QPushButton(QStringLiteral("Schrift"), this);
    font->setObjectName(QStringLiteral("ButtonSchrift"));
    auto* colour = new QPushButton(QStringLiteral("Farbe"), this);
    colour->setObjectName(QStringLiteral("ButtonFarbe"));
    for (QPushButton* b : {font, colour}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    v->addLayout(row);
    connect(font, &QPushButton::clicked, this, &SpineLabelDialog::chooseFont);
    connect(colour, &QPushButton::clicked, this, &SpineLabelDialog::chooseColour);

    auto* choice = new QHBoxLayout;
    m_sample = new QLabel(this);
    m_sample->setObjectName(QStringLiteral("LabelSchrift"));
    m_sample->setMinimumWidth(300);
    m_swatch = new QLabel(this);
    m_swatch->setObjectName(QStringLiteral("LabelFarbe"));
    m_swatch->setFixedSize(36, 18);
    m_swatch->setFrameShape(QFrame::Box);
    m_swatch->setAutoFillBackground(true);
    choice->addWidget(m_sample, 1);
    choice->addWidget(m_swatch);
    v->addLayout(choice);

    m_preview = new QCheckBox(QStringLiteral("Druckvorschau"), this);
    m_preview->setObjectName(QStringLiteral("CheckDruckvorschau"));
    v->addWidget(m_preview);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);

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
