#include "splitentry.h"

#include "splitpartsdialog.h"

#include "bookings/bookingentry.h"
#include "bookings/bookingform.h"
#include "categories/categories.h"
#include "store/book.h"
#include "ui/common/messages.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kSplitTip = QStringLiteral("Die Zahlung auf mehrere Kategorien aufteilen");
const QString kFixedCostNotSplit = QStringLiteral("Eine Buchung fester Kosten kann nicht aufgeteilt werden.");

} // namespace

SplitEntry::SplitEntry(QWidget* window) : QObject(window), m_window(window) {
    m_button = new QPushButton(QStringLiteral("Aufte&ilen"), window);
    m_button->setObjectName(QStringLiteral("ButtonAufteilen"));
    m_button->setAutoDefault(false);
    m_button->setToolTip(kSplitTip);
    connect(m_button, &QPushButton::clicked, this, &SplitEntry::requested);
    m_summary = new QLabel(window);
    m_summary->setObjectName(QStringLiteral("LabelAufteilung"));
    m_summary->setWordWrap(true);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->hide();
}

void SplitEntry::reset() {
    m_parts.clear();
    setRefusal(QString());
    showParts();
}

void SplitEntry::load(qint64 nr, bool fixedCost, const QString& remark) {
    if (fixedCost)
        setRefusal(kFixedCostNotSplit);
    else if (BookingStore::isTransferRemark(remark))
        setRefusal(QStringLiteral("Eine Umbuchung auf ein anderes Konto kann nicht aufgeteilt werden."));
    else
        setRefusal(QString());
    m_parts = m_book ? BookingStore(*m_book).parts(nr) : QList<BookingPart>();
    showParts();
}

void SplitEntry::setFixedCostChosen(bool on) {
    setRefusal(on ? kFixedCostNotSplit : QString());
}

void SplitEntry::setRefusal(const QString& reason) {
    m_refusal = reason;
    m_button->setEnabled(reason.isEmpty());
    m_button->setToolTip(reason.isEmpty() ? kSplitTip : reason);
}

std::pair<QString, QString> SplitEntry::firstCategoryNames() const {
    if (m_parts.isEmpty() || !m_book)
        return {};
    const CategoryPair c = m_parts.first().category;
    const QString sub = c.sub > 1 ? Categories::subNameOf(*m_book, c.main, c.sub) : QString();
    return {Categories::mainNameOf(*m_book, c.main), sub == QLatin1String("Ohne") ? QString() : sub};
}

bool SplitEntry::edit(const QString& amountText, bool income, const QDate& date,
                      const std::optional<std::pair<QString, QString>>& chosen) {
    if (!m_book)
        return false;
    QString error = QStringLiteral("Es wurde noch keine Summe angegeben!");
    const auto payment = amountText.trimmed().isEmpty()
                             ? std::nullopt
                             : BookingEntry::signedAmount(amountText, income, &error);
    if (!payment || payment->isZero()) {
        Messages::information(error);
        return false;
    }
    const QString paymentText = QStringLiteral("Zahlung vom %1: %2 (%3)")
                                    .arg(date.toString(QStringLiteral("dd.MM.yyyy")), payment->toCurrency(),
                                         income ? QStringLiteral("Einnahme") : QStringLiteral("Ausgabe"));
    SplitPartsDialog dialog(*m_book, *payment, paymentText, m_window);
    if (m_parts.isEmpty()) {
        CategoryPair first;
        if (chosen)
            first =
                BookingStore::categoryByName(*m_book, chosen->first, chosen->second).value_or(CategoryPair{});
        dialog.startWith(first);
    } else {
        dialog.setParts(m_parts);
        dialog.offerUnsplit(true);
    }
    if (dialog.exec() != QDialog::Accepted)
        return true;
    const bool wasSplit = isSplit();
    // Without parts the booking keeps the first part's categories, which the window shows.
    if (dialog.unsplitChosen()) {
        Q_EMIT splitChanged(false);
        m_parts.clear();
    } else {
        m_parts = dialog.parts();
    }
    showParts();
    if (!wasSplit && isSplit())
        Q_EMIT splitChanged(true);
    return true;
}

void SplitEntry::showParts() {
    m_summary->setVisible(isSplit());
    if (!isSplit() || !m_book) {
        m_summary->clear();
        return;
    }
    QStringList lines{QStringLiteral("Aufgeteilt in %1 Teile:").arg(m_parts.size())};
    for (const BookingPart& p : m_parts) {
        const QString sub =
            p.category.sub > 1 ? Categories::subNameOf(*m_book, p.category.main, p.category.sub) : QString();
        QString line =
            QStringLiteral("%1  %2 (%3)")
                .arg(BookingForm::categoryText(Categories::mainNameOf(*m_book, p.category.main), sub),
                     p.amount.toCurrency(),
                     p.income ? QStringLiteral("Einnahme") : QStringLiteral("Ausgabe"));
        if (!p.info.isEmpty())
            line += QStringLiteral(" – ") + p.info;
        lines << line;
    }
    m_summary->setText(lines.join(QLatin1Char('\n')));
}
