#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "contracts/companies.h"
#include "contracts/costcentrewizard.h"
#include "contracts/fixedcosts.h"
#include "store/booklist.h"
#include "store/query.h"
#include "testsupport.h"
#include "ui/app/mainwindow.h"
#include "ui/common/backgroundtask.h"
#include "ui/common/messages.h"
#include "ui/contracts/contractgrid.h"
#include "ui/contracts/extensionsummarydialog.h"
#include "uitestsupport.h"
#include "utilities/mainpassword.h"

#include <QFile>
#include <QTableWidget>
#include <QtTest>

namespace {

// The summary of the extension, whenever it comes: a progress display of a slow machine
// may show before it and is let be.
void whenSummary(std::function<void(ExtensionSummaryDialog*)> check) {
    // Named as a window's check: in the unity build contractsscreen.h's dialog overload is seen too.
    const std::function<void(QWidget*)> onWindow = [check](QWidget* w) {
        if (qobject_cast<TaskDialog*>(w)) {
            whenSummary(check);
            return;
        }
        auto* summary = qobject_cast<ExtensionSummaryDialog*>(w);
        QVERIFY(summary);
        check(summary);
        summary->accept();
    };
    whenModal(onWindow);
}

} // namespace

class TestExtensionAtExit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(10, 30))); }
    void cleanup() { Clock::reset(); }

    // Closing the window on screen with fixed costs due: the payments are entered beside
    // the window on a connection of their own, the window's copy of the bookings follows
    // them without reading the book anew, and the book keeps them.
    void extensionRunsBesideTheWindow() {
        TestHome home;
        const QString path = home.file("Datenbank/A.mdb");
        qint64 rent = 0;
        int before = 0;
        {
            Book b;
            openNewBook(b, path);
            Companies::Company firm;
            firm.companyName = "Vermieter";
            const auto company = Companies::create(b, firm, settingsKey());
            QVERIFY(company.ok);
            CostCentres::NewCostCentre n;
            n.name = "Miete";
            n.customerNumber = "K-1";
            n.company = company.nr;
            n.category = 1;
            n.subcategory = 2;
            n.interval = 2;
            n.endless = true;
            n.contractStart = n.firstPaymentDay = n.contractEnd = QDate(2025, 1, 15);
            n.earliestCancellation = QDate(2027, 1, 15);
            n.amount = "500";
            const auto created = CostCentres::create(b, n);
            QVERIFY2(created.ok, qPrintable(created.message));
            rent = created.nr;
            before = Query::scalar(b, "select count(*) from Zahlungen_TB").toInt();
            // A main password of its own: the start asks nothing.
            MainPassword password;
            password.setBook(&b, settingsKey());
            password.change("Miete-2026");
        }
        BookList list(Home::bookListFile());
        QVERIFY(list.add(path));
        QFile ini(Home::settingsFile());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Datenbank]\r\nletzte Datenbank=A.mdb\r\n");
        ini.close();

        MainWindow w;
        w.show();
        // The copy is whole and no reading of it is still under way (a busy machine may still
        // be reading when the window closes; what is written then is applied after the read).
        QTRY_VERIFY(w.session().isOpen() && w.session().isIndexReady() && !w.session().bookingIndex().loading());
        // The series of 25 payments ends in January 2027; up to the horizon of 12.12.2028
        // 22 more follow.
        int shownRows = -1;
        bool followed = false, readAgain = true;
        whenSummary([&](ExtensionSummaryDialog* summary) {
            shownRows = summary->grid()->table()->rowCount();
            const qint64 newest =
                Query::scalar(w.book(), "select max(Nr) from Zahlungen_TB where Kundennummer_id = :k",
                              {{"k", rent}})
                    .toLongLong();
            followed = w.session().bookingIndex().findNr(newest) != nullptr;
            readAgain = w.session().bookingIndex().changedExternally(w.book());
        });
        w.close();
        QCOMPARE(shownRows, 22);
        QVERIFY(followed);
        QVERIFY(!readAgain);
        QVERIFY(home.messages().texts().contains(
            "Sollten weitere Datenbanken mit Firmen und festen Kosten bestehen, bitte Programm mit diesen "
            "Datenbanken einzeln beenden!"));
        Book b;
        QVERIFY(b.open(path));
        QCOMPARE(Query::scalar(b, "select count(*) from Zahlungen_TB").toInt(), before + 22);
        QCOMPARE(FixedCosts::lastExtension(b), QString("12.12.2026"));
    }
};

QTEST_MAIN(TestExtensionAtExit)
#include "test_extensionatexit.moc"
