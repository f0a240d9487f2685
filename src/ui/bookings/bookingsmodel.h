#pragma once

#include "bookings/bookingindex.h"
#include "bookings/bookinglist.h"
#include "bookings/bookingsexport.h"
#include "bookings/bookingsums.h"

#include <QAbstractTableModel>
#include <QSet>
#include <memory>

// One row of the bookings grid as the tab and the painting read it; made only for the
// rows that are drawn or chosen.
struct GridRow {
    bool valid = false;
    qint64 nr = 0;
    Money amount;
    QDate date;
    bool income = false, receipt = false, excludedFromEvaluation = false, reconciled = false, card = false;
    bool single = false;
    qint32 costCentreNr = 1, companyNr = 1;
    QString interval, main, sub, company, costCentre;
    // A split payment (nr) has parts; a part row has its own number and, unfolded under
    // its payment in the view of all bookings, is a child.
    int parts = 0;
    qint64 splitNr = 0;
    bool child = false;
    bool unfolded = false; // a split payment whose parts are shown under it
};

// The rows of the bookings grid as a table model, over either the view of the bookings
// copy in memory or (until that is ready) a list read by SQL. Texts are made when a cell
// is drawn; the amount, card and reconciliation cells are painted by BookingsDelegate.
//
// The grid is handed a window of the rows at a time (BookingsGrid moves it as it
// scrolls): an item view keeps a few bytes per row in its row header and lays all of them
// out at every rebuild, which for a view of millions of bookings costs more memory than
// the view itself and a noticeable part of every click. Model indexes count within the
// window; every other function of the model counts rows of the whole view.
class BookingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { RowRole = Qt::UserRole + 1 }; // the row in the whole view
    static constexpr int kWindowRows = 1024;

    explicit BookingsModel(QObject* parent = nullptr);

    void setList(Bookings::BookingList list);
    // The rows of a view of the copy in memory; the index must outlive the view shown.
    void setIndexView(const Bookings::BookingIndex* index, Bookings::IndexView view);
    // The room of the view shown, handed on to the next one so that a big book's view is
    // never held twice; the next call must be setIndexView() or setList(), before anything
    // reads the model again.
    std::vector<qint32> takeViewRoom();
    // The rows of the view shown in another order (BookingIndex::sortView()); false when
    // the view is no longer that of its index.
    bool resort(const QString& sortField, bool descending);
    void clear();
    bool fromIndex() const { return m_index != nullptr; }
    const Bookings::BookingList& list() const { return m_list; }
    const Bookings::BookingIndex* bookingIndex() const { return m_index; }
    const Bookings::IndexView& view() const { return m_view; }

    GridRow row(int row) const;
    // Split payments: shows the parts of the split payment at row indented under it, or
    // hides them again (also from one of its parts); false when the row is neither. The
    // unfolded payments stay unfolded when the view is sorted again.
    bool toggleParts(int row);
    bool isUnfolded(qint64 paymentNr) const { return m_unfolded.contains(paymentNr); }
    // The row of the payment whose part is at row (row itself for any other row).
    int paymentRowOf(int row) const;
    // The text and hint of a split payment's mark in the category column.
    static QString splitMark(int parts, bool unfolded);
    static QString splitHint(int parts);
    // The row as the export and the printed list take it.
    BookingsExport::Line line(int row) const;
    qint64 nrAt(int row) const;
    bool isSingle(int row) const;

    // The rows of the whole view; the first of them in the window.
    int totalRows() const { return m_index ? m_view.size() : m_list.size(); }
    int windowStart() const { return m_windowStart; }
    // Moves the window (kept within the view); the cells shown are refreshed.
    void setWindowStart(int start);
    int rowOf(const QModelIndex& index) const { return index.isValid() ? index.row() + m_windowStart : -1; }

    // Sort state shown in the titles.
    void setSort(int column, bool descending);
    static QString plainTitle(int column) { return Bookings::columnTitle(column); }
    QString title(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Positions of the rows after a split payment's row that are its parts.
    int childrenAfter(int row) const;
    // A part row under its split payment's row (not a part listed in a category's view).
    bool isChildAt(int row) const;
    void insertParts(int row);
    void removeParts(int row, int count);
    void reapplyUnfolded();

    QSet<qint64> m_unfolded;
    Bookings::BookingList m_list;
    const Bookings::BookingIndex* m_index = nullptr;
    Bookings::IndexView m_view;
    int m_windowStart = 0;
    int m_sortColumn = 0;
    bool m_descending = false;
};
