#pragma once

#include "session/booksession.h"
#include "store/book.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"

#include <QDate>
#include <QString>
#include <QtTest>

// A book with the standard categories (1 "Auto": subs 2 "Tanken" … 6; 2 "Einkauf":
// 7 "Drogerie", 8 "Essen / Trinken"; 3 "Gehalt": 9 "Ulmo", 10 "Nuvia"; …) and a helper
// that books one row.
struct BookingFixture {
    BookSession session;
    Book& book;

    explicit BookingFixture(const QString& path) : book(session.book()) {
        session.setPasswordSettings(settingsPasswords());
        {
            Book created;
            openNewBook(created, path);
        }
        QString error;
        if (!session.open(path, &error))
            qFatal("%s", qPrintable(error));
        if (!waitForBookings(session))
            qFatal("the bookings of %s were not read", qPrintable(path));
    }

    using Row = TestBooking;
    // Every helper says what it wrote, as the program's own writes do; the session's copy
    // of the bookings follows.
    qint64 add(const Row& r) {
        const qint64 nr = addTestBooking(book, r);
        book.noteChanged(BookChange::Bookings, {nr});
        return nr;
    }

    qint64 add(const QDate& d, double amount, bool reconciled = false, bool excludedFromEvaluation = false,
               int category = 1) {
        Row r;
        r.date = d;
        r.amount = amount;
        r.reconciled = reconciled;
        r.excludedFromEvaluation = excludedFromEvaluation;
        r.category = category;
        return add(r);
    }

    // A company and a cost centre with the given interval; returns the cost centre's number.
    qint64 addCostCentre(const QString& companyName, const QString& name, int category, int interval,
                         bool income = false) {
        FixtureWrites fixture(book);
        Query a(book, "insert into Adressen_TB (Firma, Oeffnungszeiten, Anmerkungen) values (:f, 'Mo-Fr "
                      "8-18', 'Hotline')");
        a.bind("f", companyName);
        a.exec();
        const qint64 company = a.lastInsertId();
        Query k(book, "insert into Kundennummer_TB (Adressen_id, Kundennummer, Beschreibung, Einnahmen, "
                      "Infos, hauptkat_id, "
                      "unterkat_id, Frist_id, Ordnung, Register_ID, ueberwachen, Merkzettel_ID) values (:a, "
                      "'K-1', :b, :e, "
                      "'Vertrag', :k, 1, :f, 0, 0, 0, 0)");
        k.bind("a", company);
        k.bind("b", name);
        k.bind("e", income);
        k.bind("k", category);
        k.bind("f", interval);
        k.exec();
        book.noteChanged(BookChange::Companies | BookChange::CostCentres);
        return k.lastInsertId();
    }
    qint64 addressOf(qint64 costCentreNr) {
        return Query::scalar(book, "select Adressen_id from Kundennummer_TB where KundenNr = :n",
                             {{"n", costCentreNr}})
            .toLongLong();
    }
};
