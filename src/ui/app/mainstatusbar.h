#pragma once

#include "ui/common/mainpart.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QStatusBar;

// The main window's status bar: its panels StatusPanel0 … StatusPanel6, which the parts
// write through the window's context. The book's path gives way: a long one is shortened
// in its middle rather than pushing the panels after it out of the bar.
class MainStatusBar : public QObject {
    Q_OBJECT
public:
    explicit MainStatusBar(QStatusBar* bar);

    QLabel* panel(StatusPanel panel) const;
    QString text(StatusPanel panel) const;
    void setText(StatusPanel panel, const QString& text);
    // "DB-Pfad = …": the book, its version and the backup's state.
    void showBook(const QString& path, const QString& version);

private:
    static constexpr int kPanels = int(StatusPanel::Browser) + 1;
    QPointer<QLabel> m_panels[kPanels];
};
