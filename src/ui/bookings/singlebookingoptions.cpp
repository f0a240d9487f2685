#include "singlebookingoptions.h"

#include "ui/common/appearance.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

SingleBookingOptions::SingleBookingOptions(QWidget* window) : QObject(window) {
    auto addCheck = [this, window](const QString& text, QCheckBox*& box, QLabel*& label) {
        auto* row = new QHBoxLayout;
        box = new QCheckBox(window);
        label = new QLabel(text, window);
        label->setBuddy(box);
        label->setWordWrap(true);
        label->installEventFilter(this);
        row->addWidget(box);
        row->addWidget(label, 1);
        connect(box, &QCheckBox::toggled, this, [this] { paintLabels(); });
        return row;
    };
    m_receiptRow =
        addCheck(QStringLiteral("&Kassenbon archiviert (nur für eimmalige Buchungen)"), m_receipt, m_receiptLabel);
    m_noEvaluationRow =
        addCheck(QStringLiteral("&Ohne Wertung (Buchungen sind nicht in der Auswertung einbezogen)"),
                 m_noEvaluation, m_noEvaluationLabel);
    m_receipt->setObjectName(QStringLiteral("CheckKassenbon"));
    m_noEvaluation->setObjectName(QStringLiteral("CheckOhneWertung"));
}

void SingleBookingOptions::reset(bool receipt, bool noEvaluation, bool usable) {
    m_receipt->setChecked(receipt);
    m_noEvaluation->setChecked(noEvaluation);
    for (QWidget* w : std::initializer_list<QWidget*>{m_receipt, m_noEvaluation, m_receiptLabel, m_noEvaluationLabel})
        w->setEnabled(usable);
}

void SingleBookingOptions::paintLabels() {
    // The label of a checked option is drawn in the highlight colour.
    const QColor highlight = Appearance::captionColour(Appearance::highlight());
    for (auto [box, label] : {std::pair{m_receipt, m_receiptLabel}, std::pair{m_noEvaluation, m_noEvaluationLabel}})
        label->setStyleSheet(box->isChecked() ? QStringLiteral("color: %1; font-weight: bold;").arg(highlight.name())
                                              : QString());
}

bool SingleBookingOptions::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == m_receiptLabel && m_receipt->isEnabled())
            m_receipt->toggle();
        else if (watched == m_noEvaluationLabel && m_noEvaluation->isEnabled())
            m_noEvaluation->toggle();
    }
    return false;
}
