#pragma once

#include "journaltexts.h"
#include "store/journal.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>

// The two lists of the journal window: the operations, and the values the chosen one
// changed. Both are one read-only model over rows of their own kind; what differs, the
// columns' texts and tips, is said by a description of the columns. Both read on in pages as
// the list is scrolled: a long journal or an entry of ten thousand rows never holds up the
// window.
namespace JournalModels {

template <class Columns> class List : public QAbstractTableModel {
public:
    using Row = typename Columns::Row;
    using QAbstractTableModel::QAbstractTableModel;

    // The next page of rows; empty when there are no more.
    using Pager = std::function<QList<Row>()>;

    void set(QList<Row> rows, Pager more = {}) {
        beginResetModel();
        m_rows = std::move(rows);
        m_more = std::move(more);
        endResetModel();
    }
    const QList<Row>& rows() const { return m_rows; }

    bool canFetchMore(const QModelIndex& parent = {}) const override { return !parent.isValid() && m_more; }
    void fetchMore(const QModelIndex& parent = {}) override {
        if (parent.isValid() || !m_more)
            return;
        QList<Row> page = m_more();
        if (page.isEmpty()) {
            m_more = {};
            return;
        }
        beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + page.size()) - 1);
        m_rows += std::move(page);
        endInsertRows();
    }
    // Reads on until every row is there (for printing and export).
    void fetchAll() {
        while (canFetchMore())
            fetchMore();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : Columns::Count;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const Row& row = m_rows.at(index.row());
        if (role == Qt::DisplayRole)
            return Columns::shown(row, index.column());
        if (role == Qt::ToolTipRole)
            return Columns::tip(row, index.column());
        if (role == Qt::FontRole)
            return Columns::font(row);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return Columns::titles().value(section);
        return {};
    }

private:
    QList<Row> m_rows;
    Pager m_more;
};

// The operations listed, newest first.
struct EntryColumns {
    using Row = JournalEntry;
    enum Column { Time, Name, Kind, State, Instance, Count };
    static QStringList titles();
    // The whole text of a column, as printed and exported.
    static QString text(const Row& entry, int column);
    static QString shown(const Row& entry, int column) { return text(entry, column); }
    // The full name, the entries that took it back and did it again behind "Stand", and the
    // user and program id behind "Programm".
    static QVariant tip(const Row& entry, int column);
    // A closing stands out.
    static QVariant font(const Row& entry);
};

// The recorded rows of the entry chosen, one line per changed value.
struct ChangeColumns {
    using Row = JournalTexts::Line;
    enum Column { Table, Record, Change, Field, Before, After, Count };
    static QStringList titles();
    static QString text(const Row& line, int column);
    // Long values shortened in the list, shown longer as a tip.
    static QString shown(const Row& line, int column);
    static QVariant tip(const Row& line, int column);
    static QVariant font(const Row&) { return {}; }
};

using Entries = List<EntryColumns>;
using Changes = List<ChangeColumns>;

} // namespace JournalModels
