#pragma once

#include "contracts/companies.h"
#include "contracts/costcentrewizard.h"
#include "store/book.h"
#include "store/query.h"
#include "testsupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// A book with the standard categories (1 "Auto" with 2 "Tanken" …; 3 "Gehalt" with
// 9 "Ulmo") and helpers for companies and cost centres.
struct ContractsFixture {
    TestHome home;
    Book book;

    ContractsFixture() { openNewBook(book, home.file("v.mdb")); }

    qint64 company(const QString& name) {
        Companies::Company c;
        c.companyName = name;
        const auto r = Companies::create(book, c, settingsKey());
        if (!r.ok)
            qFatal("%s", qPrintable(r.message));
        return r.nr;
    }

    // A valid wizard input: a monthly expense of 10 € without end from first on.
    CostCentres::NewCostCentre contract(const QString& name, qint64 company, const QDate& first) {
        CostCentres::NewCostCentre n;
        n.name = name;
        n.customerNumber = QStringLiteral("K-") + name;
        n.company = company;
        n.category = 1;
        n.subcategory = 2;
        n.interval = 2;
        n.contractStart = first;
        n.firstPaymentDay = first;
        n.contractEnd = first;
        n.earliestCancellation = first.addDays(730);
        n.amount = QStringLiteral("10");
        return n;
    }

    qint64 create(const CostCentres::NewCostCentre& n) {
        const auto r = CostCentres::create(book, n);
        if (!r.ok)
            qFatal("%s", qPrintable(r.message));
        return r.nr;
    }

    // Dates of the bookings of a cost centre, oldest first.
    QList<QDate> dates(qint64 costCentreNr) {
        Query q(book, "select Zahlungsdatum from Zahlungen_TB where Kundennummer_id = :k order by "
                      "Zahlungsdatum, Nr");
        q.bind("k", costCentreNr);
        q.open();
        QList<QDate> out;
        for (q.first(); !q.eof(); q.next())
            out << q.date("Zahlungsdatum");
        return out;
    }

    int rows(const QString& table) { return Query::scalar(book, "select count(*) from " + table).toInt(); }

    // From the n-th booking written from now on, every insert into Zahlungen_TB fails
    // (a counter of inserts, so deletes in between do not shift the failure).
    void failFromInsert(int n) {
        const QStringList sql{
            "CREATE TABLE IF NOT EXISTS test_inserts (n INTEGER)", "DELETE FROM test_inserts",
            "INSERT INTO test_inserts VALUES (0)",
            "CREATE TRIGGER count_insert AFTER INSERT ON Zahlungen_TB BEGIN UPDATE test_inserts SET n = n + "
            "1; "
            "END",
            QStringLiteral("CREATE TRIGGER fail_insert BEFORE INSERT ON Zahlungen_TB WHEN (SELECT n FROM "
                           "test_inserts) >= %1 BEGIN SELECT RAISE(ABORT, 'Platte voll'); END")
                .arg(n - 1)};
        FixtureWrites fixture(book);
        QSqlQuery q(book.database());
        for (const QString& s : sql)
            if (!q.exec(s))
                qFatal("%s", qPrintable(q.lastError().text()));
    }
    void stopFailing() {
        QSqlQuery q(book.database());
        q.exec("DROP TRIGGER fail_insert");
        q.exec("DROP TRIGGER count_insert");
    }
};

inline QDate d(int day, int month, int year) {
    return QDate(year, month, day);
}
