#pragma once

#include <QObject>

class BookSession;
class BookingsFilterBar;
class SumsPanel;

// The fields of the tab "Buchungen" that the book keeps in its settings row: the cash
// fields of the sums panel and the preview switch. They are read when a book opens, follow
// what another program writes meanwhile, and go back into the session as typed, which
// writes them when the book closes.
class BookingsRowFields : public QObject {
    Q_OBJECT
public:
    BookingsRowFields(QObject* parent, SumsPanel* sums, BookingsFilterBar* filterBar);

    void follow(BookSession* session);
    // A book opened: the fields as its settings row holds them.
    void bookOpened();
    // Before the book closes: the fields as they stand go to the session.
    void bookClosing();
    // The preview switched on or off on screen.
    void previewToggled(bool on);

private:
    BookSession* m_session = nullptr;
    SumsPanel* m_sums;
    BookingsFilterBar* m_filterBar;
};
