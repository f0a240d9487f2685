#pragma once

// "Protokoll prüfen" (menu "Bearbeiten", MenuProtokollPruefen): checks the chain of the open
// book's journal and its rows against it (JournalChain::check) on threads of their own, with
// its progress in a progress window; the program goes on meanwhile. When a book opens and it
// was not checked that day, the same check runs in the background with its progress in the
// status bar; only what it finds is shown. The findings are listed in JournalCheckDialog.

#include "store/journalcheck.h"
#include "ui/common/mainpart.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <memory>

class BookSession;
class QLabel;
class QListWidget;
class QProgressDialog;
class QTimer;

// What a check found, one line each ("Protokoll prüfen", ProtokollPruefung).
class JournalCheckDialog : public QDialog {
    Q_OBJECT
public:
    explicit JournalCheckDialog(QWidget* parent = nullptr);
    void show(const JournalChain::Report& report);
    QLabel* summaryLabel() const { return m_summary; }
    QListWidget* findingsList() const { return m_findings; }

private:
    QLabel* m_summary = nullptr;
    QListWidget* m_findings = nullptr;
};

class JournalCheckCommand : public MainPart {
    Q_OBJECT
public:
    explicit JournalCheckCommand(QWidget* parent = nullptr);
    ~JournalCheckCommand() override;

    void build(MainWindowContext& context) override;
    void setSession(BookSession* session);

    // The menu entry: checks the open book with its progress window; false when no book is
    // open or a check runs already (then its progress window shows).
    bool checkNow();
    // The check once a day when a book opens (in the background); false when it is not due.
    bool checkInBackground();
    bool running() const { return bool(m_run); }
    // Waits for the running check (tests).
    bool waitForCheck(int timeoutMs);

    JournalCheckDialog* dialog() const { return m_dialog; }
    QProgressDialog* progressWindow() const { return m_progress; }
    // The day a book was last checked (the file of the program home that keeps it).
    static QDate lastCheck(const QString& bookPath);
    // Whether opening a book starts the daily check (the tests' home turns it off, so that no
    // check of their fixtures runs beside them).
    static void setCheckOnOpening(bool on);

Q_SIGNALS:
    void finished(const JournalChain::Report& report);

private:
    struct Run;
    void start(bool inBackground);
    void poll();
    void stop();
    void finish();
    void setStatus(const QString& text);

    QPointer<BookSession> m_session;
    MainWindowContext* m_context = nullptr;
    JournalCheckDialog* m_dialog = nullptr;
    QProgressDialog* m_progress = nullptr;
    QTimer* m_timer = nullptr;
    std::shared_ptr<Run> m_run;
};
