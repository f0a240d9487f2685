#pragma once

#include <QObject>

class BookSession;
class ExtensionSummaryDialog;
class QWidget;
class Settings;

// Extends the payments of the contracts without end when the program ends: once, either
// as a step of closing the main window or when the desktop session ends first (then
// without dialogs unless the session allows them).
class AutoBookingAtExit : public QObject {
    Q_OBJECT
public:
    // Its place among the program end's steps: after the unsaved notes, before the backup.
    static constexpr int kExitOrder = 400;

    // settings: the cycle and the summary switch of the extension, and where the date of its
    // last run is kept.
    AutoBookingAtExit(BookSession* session, Settings& settings, QWidget* window);

    // Runs the extension unless it ran already; interactive shows the summary and notice.
    void run(bool interactive = true);
    bool hasRun() const { return m_done; }
    ExtensionSummaryDialog* summaryDialog() const { return m_dialog; }

private:
    BookSession* m_session;
    Settings& m_settings;
    ExtensionSummaryDialog* m_dialog;
    bool m_done = false;
};
