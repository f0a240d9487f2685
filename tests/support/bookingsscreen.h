#pragma once

#include "app/clock.h"
#include "bookingfixture.h"
#include "testsupport.h"
#include "ui/bookings/bookingsgrid.h"
#include "ui/bookings/bookingsmodel.h"
#include "ui/bookings/bookingstab.h"
#include "ui/common/periodbar.h"
#include "ui/bookings/sumspanel.h"

#include <QVBoxLayout>
#include <QWidget>

// A shown window with the period bar above the bookings tab, on a fresh book, the month of
// today (fixed by the clock) chosen.
struct BookingsScreen {
    TestHome home;
    BookingFixture fx{home.file("b.mdb")};
    QWidget window;
    PeriodBar* bar = new PeriodBar(fx.session, &window);
    BookingsTab* tab = new BookingsTab(&window);

    explicit BookingsScreen(QDate today = QDate(2024, 3, 20)) {
        Clock::setFixed(QDateTime(today, QTime(9, 0)));
        fx.session.setPeriod(Clock::today().year(), Clock::today().month());
        fx.session.setPeriodKind(0);
        fx.session.setSelection(CategorySelection());
        auto* l = new QVBoxLayout(&window);
        l->addWidget(bar);
        l->addWidget(tab);
        tab->attachPeriodBar(bar);
        window.resize(1100, 860);
        window.show();
    }
    void open() {
        // Opened anew as the program opens a book: the bar reads the row as it stands now.
        QString error;
        if (!fx.session.open(fx.session.path(), &error) || !waitForBookings(fx.session))
            qFatal("%s", qPrintable(error));
        tab->setSession(&fx.session);
        tab->bookOpened();
    }
    BookingsGrid* grid() const { return tab->grid(); }
    QPoint cell(int row, int col) const { return grid()->visualRect(tab->model()->index(row, col)).center(); }
    template <typename T> T* child(const char* name) const {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    QString field(const char* name) const { return tab->sumsPanel()->fieldText(QString::fromLatin1(name)); }
};
