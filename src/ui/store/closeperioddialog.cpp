#include "closeperioddialog.h"

#include "app/clock.h"
#include "store/book.h"
#include "store/periodclosing.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

ClosePeriodDialog::ClosePeriodDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ZeitraumAbschliessen"));
    setWindowTitle(QStringLiteral("Zeitraum abschließen"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("LabelAbschluss"));
    QFont bold = m_state->font();
    bold.setBold(true);
    m_state->setFont(bold);
    layout->addWidget(m_state);
    auto* text = new QLabel(
        QStringLiteral("Nach dem Abschluss lassen sich die Buchungen bis einschließlich dem gewählten Tag nicht "
                       "mehr ändern, löschen, verschieben oder abgleichen, und bis zu diesem Tag kann nichts "
                       "mehr gebucht werden. Eine Korrektur ist dann nur noch als Stornobuchung möglich (im "
                       "Popup der Buchung): sie bucht den Gegenbetrag mit dem heutigen Datum.\n\n"
                       "Die Einträge des Änderungsprotokolls zum abgeschlossenen Zeitraum bleiben zehn Jahre "
                       "erhalten. Der Abschluss selbst kann nicht rückgängig gemacht werden."),
        this);
    text->setWordWrap(true);
    text->setMinimumWidth(520);
    layout->addWidget(text);

    auto* dateRow = new QHBoxLayout;
    auto* dateLabel = new QLabel(QStringLiteral("Abschließen &bis einschließlich"), this);
    m_date = new DateField(this);
    m_date->setObjectName(QStringLiteral("EditAbschlussBis"));
    m_date->setCalendarPopup(true);
    dateLabel->setBuddy(m_date);
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(m_date);
    dateRow->addStretch();
    layout->addLayout(dateRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("ButtonAbschliessen"));
    auto* cancel = new QPushButton(QStringLiteral("Abbre&chen"), this);
    cancel->setObjectName(QStringLiteral("ButtonAbbrechen"));
    cancel->setAutoDefault(false);
    buttons->addWidget(m_closeButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_date, &DateField::dateChanged, this, [this] { updateButton(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        if (closePeriod())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    updateButton();
}

void ClosePeriodDialog::prepare(Book* book) {
    m_book = book;
    const QDate today = Clock::today();
    QDate closed;
    if (m_book && m_book->isOpen()) {
        try {
            m_state->setText(PeriodClosing::stateText(*m_book));
            closed = PeriodClosing::closedUntil(*m_book);
        } catch (const DbError& e) {
            m_state->setText(e.message());
        }
    }
    QDate proposal = QDate(today.year(), today.month(), 1).addDays(-1);
    if (closed.isValid() && proposal <= closed)
        proposal = today;
    m_date->setMaximumDate(today);
    m_date->setDate(proposal);
    updateButton();
    m_date->setFocus();
}

void ClosePeriodDialog::updateButton() {
    const QDate until = m_date->date();
    m_closeButton->setText(until.isValid() ? QStringLiteral("Zeitraum &abschließen bis ") + dateText(until)
                                           : QStringLiteral("Zeitraum &abschließen bis ..."));
    m_closeButton->setEnabled(until.isValid());
}

bool ClosePeriodDialog::closePeriod() {
    if (!m_book || !m_book->isOpen() || !DateField::confirmDates(this))
        return false;
    const QDate until = m_date->date();
    try {
        if (const QString refusal = PeriodClosing::closeRefusal(*m_book, until, Clock::today());
            !refusal.isEmpty()) {
            Messages::information(refusal);
            return false;
        }
        if (!Messages::question(PeriodClosing::closeQuestion(*m_book, until),
                                QStringLiteral("Zeitraum abschließen")))
            return false;
        PeriodClosing::close(*m_book, until);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Der Zeitraum wurde nicht abgeschlossen: ") + e.message());
        return false;
    }
    Messages::information(QStringLiteral("Der Zeitraum bis %1 ist abgeschlossen.").arg(dateText(until)));
    return true;
}
