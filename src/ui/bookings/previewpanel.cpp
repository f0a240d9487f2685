#include "previewpanel.h"
#include "app/notavailable.h"
#include "bookingcolours.h"

#include "app/settings.h"
#include "store/book.h"
#include "store/query.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"
#include "ui/common/stylesheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Bookings;
using namespace BookingColours;

PreviewPanel::PreviewPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelVorausschau"));
    connect(&Appearance::instance(), &Appearance::coloursChanged, this, [this] {
        for (QLabel* title : m_titles)
            if (!title->styleSheet().isEmpty())
                title->setStyleSheet(
                    QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(captionHighlight().name()));
    });
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 2, 0, 2);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(2);
    auto* head = new QLabel(QStringLiteral("Vorausschau"), this);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    g->addWidget(head, 0, 0);
    const char* titleNames[3] = {"LabelMonatTitel", "LabelBisTitel", "LabelVorjahrTitel"};
    for (int i = 0; i < 3; ++i) {
        m_titles[i] = new QLabel(this);
        m_titles[i]->setObjectName(QString::fromLatin1(titleNames[i]));
        g->addWidget(m_titles[i], 0, i + 1, i == 2 ? Qt::AlignRight : Qt::Alignment());
    }
    for (int s = 0; s < 2; ++s) {
        m_slotLabel[s] = new QLineEdit(this);
        m_slotLabel[s]->setObjectName(QStringLiteral("EditExtra%1").arg(s + 1));
        m_slotLabel[s]->setReadOnly(true);
        m_slotLabel[s]->setCursor(Qt::PointingHandCursor);
        m_slotLabel[s]->setToolTip(QStringLiteral("E-%1").arg(s + 1));
        m_slotLabel[s]->installEventFilter(this);
        m_slotLabel[s]->setMinimumWidth(140);
        m_month[s] = new QLineEdit(this);
        m_toDate[s] = new QLineEdit(this);
        m_previous[s] = new QLineEdit(this);
        m_month[s]->setObjectName(QStringLiteral("EditExtraMonat%1").arg(s + 1));
        m_toDate[s]->setObjectName(QStringLiteral("EditExtraBis%1").arg(s + 1));
        m_previous[s]->setObjectName(QStringLiteral("EditExtraVorjahr%1").arg(s + 1));
        for (QLineEdit* e : {m_month[s], m_toDate[s], m_previous[s]}) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            e->setAlignment(Qt::AlignRight);
        }
        m_month[s]->setFixedWidth(104);
        m_previous[s]->setFixedWidth(104);
        m_toDate[s]->setMinimumWidth(260);
        g->addWidget(m_slotLabel[s], s + 1, 0);
        g->addWidget(m_month[s], s + 1, 1);
        g->addWidget(m_toDate[s], s + 1, 2);
        g->addWidget(m_previous[s], s + 1, 3);
    }
    // The year's fixed costs go in a line of their own below: beside the fields they left
    // the year-to-date column too narrow for its text and its title.
    m_fixed = new QLabel(this);
    m_fixed->setObjectName(QStringLiteral("LabelFestJahr"));
    m_fixedMonthly = new QLabel(this);
    m_fixedMonthly->setObjectName(QStringLiteral("LabelFestMonat"));
    auto* fixedRow = new QHBoxLayout;
    fixedRow->setSpacing(24);
    fixedRow->addWidget(m_fixed);
    fixedRow->addWidget(m_fixedMonthly);
    fixedRow->addStretch(1);
    g->addLayout(fixedRow, 3, 0, 1, 4);
    g->setColumnStretch(2, 1);
}

void PreviewPanel::setSlotLabel(int slot, const QString& text) {
    if (slot >= 0 && slot < 2)
        m_slotLabel[slot]->setText(text);
}

void PreviewPanel::clearHighlight() {
    for (QLineEdit* e : m_slotLabel)
        restyle(e, QString());
}

QString PreviewPanel::text(const QString& objectName) const {
    if (auto* e = findChild<QLineEdit*>(objectName))
        return e->text();
    if (auto* l = findChild<QLabel*>(objectName))
        return l->text();
    return QString();
}

void PreviewPanel::showPreview(const Preview& p) {
    const QString hi = QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(captionHighlight().name());
    m_titles[0]->setText(p.monthTitle);
    m_titles[1]->setText(p.toDateTitle);
    m_titles[2]->setText(p.previousYearTitle);
    restyle(m_titles[0], p.otherYear ? hi : QString());
    restyle(m_titles[1], p.otherYear ? hi : QString());
    restyle(m_titles[2], p.previousYearTitleHighlighted ? hi : QString());
    for (int s = 0; s < 2; ++s) {
        const WatchFigures& f = p.slot[s];
        if (!f.ok) {
            for (QLineEdit* e : {m_month[s], m_toDate[s], m_previous[s]}) {
                e->setText(notAvailable());
                paintField(e, fieldBackground());
            }
            continue;
        }
        m_month[s]->setText(f.month.toCurrency());
        paintField(m_month[s], f.month > Money() ? kLightGreen : kLightRed);
        m_toDate[s]->setText(Preview::toDateText(f));
        paintField(m_toDate[s], f.toDate > Money() ? kLightGreen : kLightRed);
        m_previous[s]->setText(p.previousYearValid ? f.previousYearAverage.toCurrency()
                                                   : QStringLiteral("ungültig"));
    }
    m_fixed->setText(p.fixedText);
    m_fixedMonthly->setText(p.fixedMonthlyText);
}

bool PreviewPanel::eventFilter(QObject* watched, QEvent* e) {
    for (int s = 0; s < 2; ++s) {
        if (watched == m_slotLabel[s] && e->type() == QEvent::MouseButtonRelease) {
            paintField(m_slotLabel[s], fromColourNumber(11206570));
            const QString q = s == 0 ? QStringLiteral("Soll die Extra-Überwachung - 1 konfiguriert werden ?")
                                     : QStringLiteral("Soll die Extra-Überwachung - 2 konfiguriert werden ?");
            if (Messages::confirm(q)) {
                Q_EMIT configureRequested(s + 1);
            } else {
                restyle(m_slotLabel[s], QString());
                Q_EMIT configureCancelled();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
