#include "bookingsrowfields.h"

#include "bookingsfilterbar.h"
#include "session/booksession.h"
#include "sumspanel.h"

BookingsRowFields::BookingsRowFields(QObject* parent, SumsPanel* sums, BookingsFilterBar* filterBar)
    : QObject(parent), m_sums(sums), m_filterBar(filterBar) {
    // The session keeps the cash fields as typed, so that a value another program wrote
    // meanwhile is told apart from one changed here.
    connect(m_sums, &SumsPanel::cashEdited, this, [this] {
        if (m_session)
            m_session->setCashFields(m_sums->cashSum(), m_sums->furtherAmount(), m_sums->furtherName());
    });
}

void BookingsRowFields::follow(BookSession* session) {
    m_session = session;
    // Values another program wrote into the settings row show here.
    connect(session, &BookSession::settingsRowChanged, this, [this] {
        if (!m_session->isOpen())
            return;
        const SettingsRow::Values& row = m_session->settingsRow();
        if (!m_sums->showsCashFields(row.cashSum, row.furtherAmount, row.furtherName))
            m_sums->setCashFields(row.cashSum, row.furtherAmount, row.furtherName);
        if (row.extra != m_filterBar->previewOn())
            m_filterBar->setPreviewOn(row.extra, false);
    });
}

void BookingsRowFields::bookOpened() {
    const SettingsRow::Values& row = m_session->settingsRow();
    m_sums->setCashFields(row.cashSum, row.furtherAmount, row.furtherName);
    m_sums->syncSwitch();
    m_filterBar->setPreviewOn(row.extra, true);
}

void BookingsRowFields::bookClosing() {
    if (!m_session)
        return;
    m_session->setCashFields(m_sums->cashSum(), m_sums->furtherAmount(), m_sums->furtherName());
    m_session->setExtra(m_filterBar->previewOn());
}

void BookingsRowFields::previewToggled(bool on) {
    if (m_session)
        m_session->setExtra(on);
}
