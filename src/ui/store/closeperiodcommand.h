#pragma once

// The entry "Zeitraum abschließen ..." of the menu "Bearbeiten" (MenuZeitraumAbschliessen),
// beside the journal: it opens ClosePeriodDialog for the open book.

#include "ui/common/mainpart.h"

#include <QPointer>

class ClosePeriodDialog;

class ClosePeriodCommand : public MainPart {
    Q_OBJECT
public:
    explicit ClosePeriodCommand(QWidget* parent = nullptr);

    void build(MainWindowContext& context) override;
    void setSession(BookSession* session);
    // Opens the window; false when no book is open.
    bool closePeriod();
    ClosePeriodDialog* dialog() const { return m_dialog; }

private:
    QPointer<BookSession> m_session;
    ClosePeriodDialog* m_dialog = nullptr;
};
