#pragma once

#include "app/clock.h"
#include "app/settings.h"
#include "app/shell.h"
#include "contracts/companies.h"
#include "contracts/costcentrewizard.h"
#include "store/query.h"
#include "testsupport.h"
#include "ui/app/mainwindow.h"
#include "ui/common/messages.h"
#include "ui/contracts/companiestab.h"
#include "ui/contracts/costcentrestab.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

// Runs f on the next modal dialog; a dialog that f leaves open (a refused OK) is closed
// afterwards so that the test goes on. Returns a flag that tells whether f ran.
inline void pollModal(std::function<void(QDialog*)> f, std::shared_ptr<bool> ran, int triesLeft) {
    QTimer::singleShot(0, [f, ran, triesLeft] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            if (triesLeft > 0)
                pollModal(f, ran, triesLeft - 1);
            return;
        }
        *ran = true;
        f(d);
        if (d->isVisible())
            d->reject();
    });
}
inline std::shared_ptr<bool> whenModal(std::function<void(QDialog*)> f) {
    auto ran = std::make_shared<bool>(false);
    pollModal(std::move(f), ran, 200);
    return ran;
}

// The main window on a fresh book with the standard categories (1 "Auto" with 2 "Tanken"
// …; 3 "Gehalt" with 9 "Ulmo"), today pinned, the shell and the messages recorded.
struct ContractsScreen {
    TestHome home;
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    std::unique_ptr<MainWindow> window;
    CompaniesTab* companies = nullptr;
    CostCentresTab* costCentres = nullptr;

    explicit ContractsScreen(const QDate& today = QDate(2026, 3, 10)) {
        Clock::setFixed(QDateTime(today, QTime(10, 0)));
        Shell::install(shell);
        QDir().mkpath(home.file("Datenbank"));
        const QString path = home.file("Datenbank/Haushalt.mdb");
        {
            Book b;
            openNewBook(b, path);
        }
        // The warning about the default main password is declined.
        home.messages().declineByDefault = true;
        window = std::make_unique<MainWindow>();
        if (!window->openBookFile(path))
            qFatal("book not opened");
        home.messages().declineByDefault = false;
        home.messages().clear();
        companies = qobject_cast<CompaniesTab*>(window->part("TabFirmen"));
        costCentres = qobject_cast<CostCentresTab*>(window->part("TabKostenstellen"));
    }
    ~ContractsScreen() {
        window.reset();
        Clock::reset();
    }

    Book& book() { return window->book(); }
    ScriptedMessages& messages() { return home.messages(); }
    void showTab(const QString& name) {
        for (int i = 0; i < window->tabs()->count(); ++i)
            if (window->tabs()->widget(i)->objectName() == name)
                window->tabs()->setCurrentIndex(i);
    }
    QString currentTab() const { return window->tabs()->currentWidget()->objectName(); }

    qint64 company(const QString& name, const QString& user = QString(),
                   const QString& password = QString()) {
        Companies::Company c;
        c.companyName = name;
        c.userName = user;
        c.password = password;
        const auto r = Companies::create(book(), c, settingsKey());
        if (!r.ok)
            qFatal("%s", qPrintable(r.message));
        return r.nr;
    }
    // A monthly expense of 10 € without end from first on.
    qint64 contract(const QString& name, qint64 company, const QDate& first, int interval = 2) {
        CostCentres::NewCostCentre n;
        n.name = name;
        n.customerNumber = QStringLiteral("K-") + name;
        n.company = company;
        n.category = 1;
        n.subcategory = 2;
        n.interval = interval;
        n.contractStart = first;
        n.firstPaymentDay = first;
        n.contractEnd = first;
        n.earliestCancellation = first.addDays(730);
        n.amount = QStringLiteral("10");
        const auto r = CostCentres::create(book(), n);
        if (!r.ok)
            qFatal("%s", qPrintable(r.message));
        return r.nr;
    }
    int rows(const QString& sql) { return Query::scalar(book(), sql).toInt(); }

    // The node of the tree on the left with this text (top level or below the root).
    QTreeWidgetItem* node(const QString& text) {
        QTreeWidget* tree = window->tree();
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void chooseNode(const QString& text) {
        QTreeWidgetItem* item = node(text);
        QVERIFY2(item, qPrintable("no node " + text));
        window->tree()->setCurrentItem(item);
    }
};
