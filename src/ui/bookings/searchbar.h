#pragma once

#include "bookings/bookingfilter.h"
#include "bookings/bookingsearch.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QTimer;

namespace Analysis {
class BookingFigures;
}

// The search field above the bookings grid: the whole book, by words, amounts, dates and
// periods. It tells the tab when the terms change (a moment after the last key) and when
// the user leaves the search with Escape.
class SearchBar : public QWidget {
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent = nullptr);

    // Puts the cursor into the field, its text selected (Ctrl+F).
    void focusField();
    QLineEdit* field() const { return m_field; }
    QString text() const;
    // A search is shown: the field holds terms that can be read.
    bool active() const;
    // The hits of the terms over the book. Throws DbError.
    std::shared_ptr<const Bookings::SearchHits> find(const Analysis::BookingFigures& figures);
    // Puts the hits into the filter of the list when the field holds terms that can be
    // read; true when the list is to show them. The search takes every booking, whatever
    // the period and the category chosen in the tree; the filter buttons still apply.
    // Choosing another period while hits are listed ends the search. figures is null while
    // the copy in memory is being read: the search waits for it. Throws DbError.
    bool applyTo(Bookings::BookingFilter& filter, const Analysis::BookingFigures* figures);
    // The hits last found, kept after Escape for F3 / Shift+F3.
    std::shared_ptr<const Bookings::SearchHits> lastHits() const { return m_lastHits; }
    // Shown beside the field: a term that cannot be read, or that the book is still read.
    void setNote(const QString& note);
    // Empties the field without a signal; the last hits stay.
    void clear();
    // Forgets everything of the book (closed or another opened).
    void reset();

    static QString rules();

Q_SIGNALS:
    void searchChanged();
    void searchLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    QLabel* m_note;
    QTimer* m_typing;
    std::shared_ptr<const Bookings::SearchHits> m_lastHits;
    QString m_searchPeriod; // the period the search was started from
};
