#pragma once

#include <QElapsedTimer>
#include <QObject>

class MainWindow;

// The start option --report-startup, for the benchmark: prints on standard output how
// long the program took from main() until the main window painted the bookings of the
// book opened at start ("usable-ms"), until the copy of the bookings in memory was read
// and the view painted from it ("index-ms"), and the peak resident memory ("peak-kb");
// then ends the program. Lines are "key value"; "failed reason" when no book opened.
class StartupReport : public QObject {
    Q_OBJECT
public:
    // started: the timer started first thing in main().
    StartupReport(MainWindow* window, const QElapsedTimer& started);

    static bool requested(const QStringList& arguments);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void gridPainted();
    void finish(int exitCode);

    MainWindow* m_window;
    QElapsedTimer m_started;
    bool m_opened = false;
    bool m_usableReported = false;
    bool m_indexPending = false;
    bool m_done = false;
};
