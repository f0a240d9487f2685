#pragma once

#include "app/settings.h"
#include "ui/common/mainpart.h"

#include <QAction>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

// A main window stand-in for UI tests of parts: a session, named menu entries created on
// demand, tabs known by object name, and the status panel texts.
class PartContext : public MainWindowContext {
public:
    PartContext() { m_session.setPasswordSettings(Settings::instance().passwordSettings()); }
    BookSession& session() override { return m_session; }
    QWidget* window() override { return nullptr; }
    CategoryTreeAccess* categoryPanel() override { return nullptr; }
    PeriodBar* periodBar() override { return nullptr; }
    QAction* menuAction(const QString& objectName) override {
        QAction*& a = m_actions[objectName];
        if (!a) {
            a = new QAction(objectName, this);
            a->setObjectName(objectName);
            a->setCheckable(true);
        }
        return a;
    }
    QMenu* menu(const QString&) override { return nullptr; }
    MainPart* showTab(const QString& objectName) override {
        const QString before = m_currentTab;
        m_currentTab = objectName;
        shownTabs << objectName;
        if (before != objectName)
            Q_EMIT tabChanged(objectName);
        return nullptr;
    }
    // The parts added, in their order.
    QList<MainPart*> parts() const override {
        QList<MainPart*> list;
        for (const QPointer<MainPart>& p : m_parts)
            if (p)
                list << p;
        return list;
    }
    QString currentTab() const override { return m_currentTab; }
    void setStatusText(StatusPanel panel, const QString& text) override { status[panel] = text; }
    // Panels as labels of their own, made on first use.
    QLabel* statusPanel(StatusPanel panel) override {
        std::unique_ptr<QLabel>& label = m_panels[panel];
        if (!label)
            label = std::make_unique<QLabel>();
        return label.get();
    }
    void showProgress(int, int) override {}
    void addExitStep(int, std::function<void()>) override {}

    // Builds the parts and adds their steps as the main window does.
    void add(MainPart* part) {
        m_parts << part;
        part->build(*this);
        // Parts may go before the session does.
        m_session.addOpenStep(part->openOrder(), [p = QPointer<MainPart>(part)] {
            if (p)
                p->bookOpened();
        });
        m_session.addCloseStep(BookSession::CloseViews, [p = QPointer<MainPart>(part)] {
            if (p)
                p->bookClosing();
        });
    }

    QMap<StatusPanel, QString> status;
    QStringList shownTabs;

private:
    BookSession m_session;
    QMap<QString, QAction*> m_actions;
    std::map<StatusPanel, std::unique_ptr<QLabel>> m_panels;
    QList<QPointer<MainPart>> m_parts;
    QString m_currentTab = QStringLiteral("BookingsTab");
};
