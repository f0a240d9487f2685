#pragma once

#include "bookings/statementimport.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

// The lines of a statement before they are booked: whether each is taken, what the bank
// says about it, where the program proposes to book it, and whether the book has it already.
class StatementPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColTake,
        ColDate,
        ColAmount,
        ColCounterparty,
        ColPurpose,
        ColCategory,
        ColCompany,
        ColNote,
        ColumnCount
    };
    // The line's chosen target as a list {category, subcategory, company}.
    static constexpr int TargetRole = Qt::UserRole + 1;

    explicit StatementPreviewModel(QObject* parent = nullptr);

    // The model shows and changes preview; both must outlive it or be replaced.
    void setPreview(StatementImport::Preview* preview, const StatementImport::TargetChoices* choices);
    StatementImport::Preview* preview() const { return m_preview; }
    const StatementImport::TargetChoices* choices() const { return m_choices; }

    // Takes or leaves every line that can be taken.
    void takeAll(bool take);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString noteText(StatementImport::Match match);

Q_SIGNALS:
    // A line was taken or left, or got another target.
    void choicesChanged();

private:
    void rowChanged(int row);
    // What a cell shows, and its tip: where a proposal comes from, what a match means.
    QVariant cellText(const StatementImport::PreviewLine& line, int column) const;
    static QVariant cellTip(const StatementImport::PreviewLine& line, int column);

    StatementImport::Preview* m_preview = nullptr;
    const StatementImport::TargetChoices* m_choices = nullptr;
};

// The category cell's editor: the main categories with their sub-categories beneath;
// a main category with sub-categories is a heading, one without is chosen itself.
class CategoryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// The company cell's editor: every company of the book.
class CompanyDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
