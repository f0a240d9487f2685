/*
 * Stands in for a main window so that a tab can run in a benchmark. It owns its own BookSession
 * and reports the tab name it was built with. Every lookup of window, panel, menu, action or part
 * returns null or empty, and status, progress and exit-step calls do nothing.
 */
#pragma once

#include "session/booksession.h"
#include "ui/common/mainpart.h"

// What a tab needs of a main window, without one: its own session, no menus, no panels.
class BenchContext : public MainWindowContext {
public:
    // showTab neither switches tabs nor changes what currentTab returns, so the name given here
    // stays current for the object's whole life.
    explicit BenchContext(QString currentTab) : m_currentTab(std::move(currentTab)) {}

    BookSession& session() override { return m_session; }
    QWidget* window() override { return nullptr; }
    CategoryTreeAccess* categoryPanel() override { return nullptr; }
    QAction* menuAction(const QString&) override { return nullptr; }
    QMenu* menu(const QString&) override { return nullptr; }
    PeriodBar* periodBar() override { return nullptr; }
    QList<MainPart*> parts() const override { return {}; }
    MainPart* showTab(const QString&) override { return nullptr; }
    QString currentTab() const override { return m_currentTab; }
    void setStatusText(StatusPanel, const QString&) override {}
    void showProgress(int, int) override {}
    void addExitStep(int, std::function<void()>) override {}

private:
    BookSession m_session;
    QString m_currentTab;
};
