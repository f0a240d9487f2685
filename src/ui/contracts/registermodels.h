#pragma once
// The two grids of the tab "Register Verwaltung": the cost centres filed in the current
// register and the numbered receipt folders.

#include "contracts/registers.h"

#include <QAbstractTableModel>
#include <QVector>

// The cost centres of the current register.
class RegisterEntriesModel : public QAbstractTableModel {
public:
    enum Column {
        ColNr,
        ColInactive,
        ColName,
        ColCustomerNumber,
        ColInterval,
        ColNextAmount,
        ColContractEnd,
        ColCount
    };
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QVector<Registers::Entry>& rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    const QVector<Registers::Entry>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColCount; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, o, role);
        static const char* titles[] = {"Nr.",   "inaktiv", "Beschreibung", "Kundennummer",
                                       "Frist", "Summe",   "Vertragsende"};
        return QString::fromUtf8(titles[section]);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const Registers::Entry& e = m_rows[index.row()];
        if (role == Qt::CheckStateRole && index.column() == ColInactive)
            return e.inactive ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole) {
            if (index.column() == ColNextAmount)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            if (index.column() == ColNr || index.column() == ColContractEnd)
                return int(Qt::AlignCenter);
            return {};
        }
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        switch (index.column()) {
        case ColNr:
            return QString::number(e.position);
        case ColInactive:
            return e.inactive ? QStringLiteral("Ja") : QStringLiteral("Nein");
        case ColName:
            return e.name;
        case ColCustomerNumber:
            return e.customerNumber;
        case ColInterval:
            return e.intervalName;
        case ColNextAmount:
            return e.nextAmount.toCurrency();
        case ColContractEnd:
            return Registers::endText(e);
        }
        return {};
    }

private:
    QVector<Registers::Entry> m_rows;
};

// The receipt folders by number.
class ReceiptFoldersModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QVector<ReceiptFolders::Folder>& rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    const QVector<ReceiptFolders::Folder>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, o, role);
        return section == 0 ? QStringLiteral("Nr") : QStringLiteral("Kassenzettel-Kategorie");
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const ReceiptFolders::Folder& f = m_rows[index.row()];
        if (role == Qt::TextAlignmentRole && index.column() == 0)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return {};
        return index.column() == 0 ? QVariant(QString::number(f.nr)) : QVariant(f.name);
    }

private:
    QVector<ReceiptFolders::Folder> m_rows;
};
