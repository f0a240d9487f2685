#pragma once

#include "store/accesstakeover.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// Taking over a book kept in the Access format: after the question, this window shows the
// progress while the book is read and written, and then the summary with the rows of
// every table, read and written.
class AccessTakeOverDialog : public QDialog {
    Q_OBJECT
public:
    explicit AccessTakeOverDialog(QWidget* parent = nullptr);

    // The whole take-over of the Access file at accessPath: the question, where the new
    // book goes, the progress and the summary. Returns the new book's path, or an empty
    // text when nothing was taken over (declined, cancelled or failed with a message).
    static QString offer(const QString& accessPath, QWidget* parent);

    // Runs the take-over into placement.staging while the window shows the progress.
    AccessTakeOver::Result run(const AccessTakeOver::Placement& placement);
    // Turns the window into the summary of a finished take-over.
    void showSummary(const AccessTakeOver::Result& result, const AccessTakeOver::Placement& placement);

    QProgressBar* progressBar() const { return m_progress; }
    QLabel* statusLabel() const { return m_status; }
    QTableWidget* summaryTable() const { return m_table; }
    QPushButton* closeButton() const { return m_button; }

public Q_SLOTS:
    // "Abbrechen" while the take-over runs; afterwards the window closes.
    void cancel();
    // Escape as well: cancels while the take-over runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* m_heading = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_result = nullptr;
    QPushButton* m_button = nullptr;
    bool m_running = false;
    bool m_cancelled = false;
};
