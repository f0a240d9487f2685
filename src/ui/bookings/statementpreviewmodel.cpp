/*
 * Presents a statement preview as an eight-column table where the user ticks lines and picks a
 * category and company for each, writing straight into the Preview handed over by setPreview,
 * which the model does not own. Reads go through data, which splits into cellText for shown text
 * and cellTip for tooltips. Writes go through setData, which accepts only what flags allows and
 * then reports each changed row with dataChanged and choicesChanged. The two delegates build popup
 * combo boxes from the model's TargetChoices and exchange the chosen target with the model as a
 * three-entry list under TargetRole.
 */
#include "statementpreviewmodel.h"

#include "ui/common/appearance.h"

#include <QComboBox>
#include <QFont>
#include <QStandardItemModel>
#include <QTimer>

using namespace StatementImport;

namespace {

// Packs a target into the three-entry list used by TargetRole and by the category editor; targetOf
// reverses it.
QVariant targetValue(const Target& t) {
    return QVariantList{t.category, t.subcategory, t.company};
}

// Any value that is not a list of exactly three entries yields a default-constructed Target, so
// setData never reads past a short list.
Target targetOf(const QVariant& v) {
    const QVariantList l = v.toList();
    Target t;
    if (l.size() == 3) {
        t.category = l.at(0).toLongLong();
        t.subcategory = l.at(1).toLongLong();
        t.company = l.at(2).toLongLong();
    }
    return t;
}

// Null when the index belongs to another model type, such as a proxy in between; the delegates
// then create no editor.
const StatementPreviewModel* previewModel(const QModelIndex& index) {
    return qobject_cast<const StatementPreviewModel*>(index.model());
}

// A combo box that opens at once and hands its choice over as soon as it is made.
QComboBox* popupCombo(QWidget* parent, const QStyledItemDelegate* delegate) {
    auto* combo = new QComboBox(parent);
    combo->setMaxVisibleItems(20);
    // The delegate is the connection's context, so the lambda goes away with it. activated fires
    // only on a user's choice, not on setCurrentIndex from setEditorData, so filling the editor
    // does not commit anything.
    QObject::connect(combo, &QComboBox::activated, delegate, [delegate, combo] {
        // commitData and closeEditor are non-const signals while createEditor is const, hence the
        // cast.
        auto* d = const_cast<QStyledItemDelegate*>(delegate);
        Q_EMIT d->commitData(combo);
        Q_EMIT d->closeEditor(combo);
    });
    // A zero timer defers the popup until the view has placed and shown the editor; with the combo
    // as context, the call is dropped if the editor is deleted first.
    QTimer::singleShot(0, combo, &QComboBox::showPopup);
    return combo;
}

} // namespace

StatementPreviewModel::StatementPreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

// The reset makes every attached view ask for rows and data afresh; a null preview leaves an empty
// table, since rowCount and data both check it.
void StatementPreviewModel::setPreview(Preview* preview, const TargetChoices* choices) {
    beginResetModel();
    m_preview = preview;
    m_choices = choices;
    endResetModel();
}

// Match::New gives an empty string, so new lines show no note.
QString StatementPreviewModel::noteText(Match match) {
    switch (match) {
    case Match::Imported:
        return QStringLiteral("bereits importiert");
    case Match::Booked:
        return QStringLiteral("schon gebucht");
    case Match::Similar:
        return QStringLiteral("ähnliche Buchung");
    case Match::Closed:
        return QStringLiteral("abgeschlossen");
    case Match::New:
        break;
    }
    return QString();
}

// The table is flat: any valid parent has no children, and no preview means no rows.
int StatementPreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_preview ? 0 : int(m_preview->lines.size());
}

int StatementPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StatementPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    // The take column carries only its check box, so its caption stays empty.
    case ColTake:
        return QString();
    case ColDate:
        return QStringLiteral("Datum");
    case ColAmount:
        return QStringLiteral("Betrag");
    case ColCounterparty:
        return QStringLiteral("Gegenpartei");
    case ColPurpose:
        return QStringLiteral("Verwendungszweck");
    case ColCategory:
        return QStringLiteral("Kategorie");
    case ColCompany:
        return QStringLiteral("Firma");
    case ColNote:
        return QStringLiteral("Hinweis");
    }
    return QVariant();
}

QVariant StatementPreviewModel::data(const QModelIndex& index, int role) const {
    // Rows past the end of the preview answer with an empty value, so a view asking mid-change
    // gets nothing rather than a stray element.
    if (!index.isValid() || !m_preview || size_t(index.row()) >= m_preview->lines.size())
        return QVariant();
    const PreviewLine& l = m_preview->lines[size_t(index.row())];
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(l, col);
    case Qt::CheckStateRole:
        if (col == ColTake)
            return l.take ? Qt::Checked : Qt::Unchecked;
        break;
    case Qt::TextAlignmentRole:
        if (col == ColAmount)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (col == ColDate)
            return int(Qt::AlignHCenter | Qt::AlignVCenter);
        break;
    case Qt::ForegroundRole:
        // Lines that cannot be taken are drawn in grey, adjusted by Appearance to stay readable on
        // the current background.
        if (!l.canTake())
            return Appearance::readableOn(QColor(128, 128, 128), Appearance::background());
        break;
    case Qt::ToolTipRole:
        return cellTip(l, col);
    // Both delegates read the target from this role in setEditorData.
    case TargetRole:
        return targetValue(l.chosen);
    }
    return QVariant();
}

QVariant StatementPreviewModel::cellText(const PreviewLine& l, int col) const {
    switch (col) {
    case ColDate:
        return l.line.bookingDate.toString(QStringLiteral("dd.MM.yyyy"));
    case ColAmount:
        return l.line.amount.toText();
    case ColCounterparty:
        return l.line.counterparty;
    case ColPurpose:
        return l.line.purpose;
    case ColCategory:
        // Without choices, both the category and the company cells stay empty.
        return m_choices ? m_choices->categoryText(l.chosen) : QString();
    case ColCompany:
        // A company number of 1 is shown as an empty cell.
        return m_choices && l.chosen.company != 1 ? m_choices->companyText(l.chosen.company) : QString();
    case ColNote:
        return noteText(l.match);
    }
    return QVariant();
}

// Static because a tip depends only on the line; it needs neither the choices nor the preview.
QVariant StatementPreviewModel::cellTip(const PreviewLine& l, int col) {
    switch (col) {
    case ColPurpose:
        return l.line.purpose;
    case ColCounterparty:
        return l.line.counterpartyIban.isEmpty()
                   ? l.line.counterparty
                   : l.line.counterparty + QStringLiteral("\n") + l.line.counterpartyIban;
    case ColCategory:
        // Where the proposed category comes from.
        switch (l.source) {
        case ProposalSource::Rule:
            return QStringLiteral("Vorschlag aus früheren Importen");
        case ProposalSource::Company:
            return QStringLiteral("Vorschlag aus den Buchungen der Firma");
        case ProposalSource::Remarks:
            return QStringLiteral("Vorschlag aus früheren Buchungen mit diesem Namen");
        case ProposalSource::Booking:
            return QStringLiteral("Kategorie der vorhandenen Buchung");
        case ProposalSource::None:
            // Only lines that can still be taken invite a double click; the others get no tip.
            return l.canTake() ? QStringLiteral("Doppelklick: Kategorie wählen") : QString();
        }
        break;
    case ColNote:
        // Which booking of the book the line matches, and what that means for the import.
        switch (l.match) {
        case Match::Imported:
            return QStringLiteral("Diese Zeile wurde schon importiert (Buchung Nr. %1).")
                .arg(l.matchedBooking);
        case Match::Booked:
            return QStringLiteral("Eine Buchung vom selben Tag mit demselben Betrag und Text steht schon im "
                                  "Buch (Nr. %1).")
                .arg(l.matchedBooking);
        case Match::Similar:
            return QStringLiteral("Eine Buchung über denselben Betrag aus diesen Tagen steht schon im Buch "
                                  "(Nr. %1). Die Zeile wird nur gebucht, wenn Sie sie wählen.")
                .arg(l.matchedBooking);
        case Match::Closed:
            return QStringLiteral("Der Tag liegt im abgeschlossenen Zeitraum; die Zeile kann nicht mehr "
                                  "gebucht werden.");
        case Match::New:
            break;
        }
        break;
    }
    return QVariant();
}

Qt::ItemFlags StatementPreviewModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !m_preview)
        return Qt::NoItemFlags;
    const PreviewLine& l = m_preview->lines[size_t(index.row())];
    // Every line is selectable and enabled. Only lines whose canTake is true also get the check
    // box in the take column and editing in the category and company columns.
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!l.canTake())
        return f;
    if (index.column() == ColTake)
        f |= Qt::ItemIsUserCheckable;
    if (index.column() == ColCategory || index.column() == ColCompany)
        f |= Qt::ItemIsEditable;
    return f;
}

bool StatementPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Because of the flags check, a line that cannot be taken, or a column other than take,
    // category or company, refuses every write, so the editors cannot change it either.
    if (!index.isValid() || !m_preview || !(flags(index) & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable)))
        return false;
    PreviewLine& l = m_preview->lines[size_t(index.row())];
    if (index.column() == ColTake && role == Qt::CheckStateRole) {
        // Anything other than Qt::Checked, including Qt::PartiallyChecked, leaves the line
        // untaken.
        l.take = value.toInt() == Qt::Checked;
    } else if (index.column() == ColCategory && role == Qt::EditRole) {
        // Only category and subcategory are taken from the list; its third entry is ignored here,
        // so the category editor never overwrites the company.
        const Target t = targetOf(value);
        // wasSet tells whether this is the line's first category; only then does spreadTarget run.
        // Each row it reports is repainted and announced, so one edit can fire choicesChanged
        // several times.
        const bool wasSet = l.chosen.isSet();
        l.chosen.category = t.category;
        l.chosen.subcategory = t.subcategory;
        // The first category given to a line serves the other lines of its counterparty.
        if (!wasSet)
            for (int row : spreadTarget(*m_preview, index.row()))
                rowChanged(row);
    } else if (index.column() == ColCompany && role == Qt::EditRole) {
        // The company delegate passes a bare number, not a list.
        l.chosen.company = value.toLongLong();
    } else {
        return false;
    }
    // The edited row itself is always reported, even when spreadTarget has already listed other
    // rows.
    rowChanged(index.row());
    return true;
}

void StatementPreviewModel::rowChanged(int row) {
    // All columns of the row are repainted, since a new target changes the category text, the
    // company text and the tips together.
    Q_EMIT dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
    Q_EMIT choicesChanged();
}

void StatementPreviewModel::takeAll(bool take) {
    // With no lines, index(rowCount() - 1, ...) would be invalid, so the method returns before
    // signalling.
    if (!m_preview || m_preview->lines.empty())
        return;
    // Lines that cannot be taken keep their flag, so takeAll(true) never ticks one of them.
    for (PreviewLine& l : m_preview->lines)
        if (l.canTake())
            l.take = take;
    // Only the take column changes, so only that column is reported, across all rows.
    Q_EMIT dataChanged(index(0, ColTake), index(rowCount() - 1, ColTake));
    Q_EMIT choicesChanged();
}

QWidget* CategoryDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    const StatementPreviewModel* model = previewModel(index);
    // Without a preview model that has choices, no editor is made and the cell stays as it was.
    if (!model || !model->choices())
        return nullptr;
    QComboBox* combo = popupCombo(parent, this);
    combo->setObjectName(QStringLiteral("ComboKategorie"));
    // The combo's own model is a QStandardItemModel, which lets single entries lose their
    // selectable flag.
    auto* items = qobject_cast<QStandardItemModel*>(combo->model());
    // The first entry clears the category, and setEditorData falls back to it when no entry
    // matches.
    combo->addItem(QStringLiteral("(keine Kategorie)"), QVariantList{0, 1});
    for (const TargetChoices::Main& m : model->choices()->mains) {
        if (m.subs.isEmpty()) {
            // A main category without subs is chosen itself, with 1 as its second number.
            combo->addItem(m.name, QVariantList{m.nr, 1});
            continue;
        }
        // The heading is added without data, so setModelData sees an empty list for it and ignores
        // it.
        combo->addItem(m.name);
        QStandardItem* heading = items->item(combo->count() - 1);
        // The heading is enabled but not selectable, so it cannot become the current choice from
        // the popup list.
        heading->setFlags(Qt::ItemIsEnabled);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        // The indent places each sub visibly under its heading.
        for (const TargetChoices::Sub& s : m.subs)
            combo->addItem(QStringLiteral("      ") + s.name, QVariantList{m.nr, s.nr});
    }
    return combo;
}

void CategoryDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editor);
    const QVariantList t = index.data(StatementPreviewModel::TargetRole).toList();
    // Nothing is preselected unless the model gives a full three-entry target.
    if (!combo || t.size() != 3)
        return;
    // Example: the target {5, 7, 2} selects the first entry whose data is {5, 7}; headings carry
    // no data and are passed over.
    for (int i = 0; i < combo->count(); ++i) {
        const QVariantList item = combo->itemData(i).toList();
        if (item.size() == 2 && item.at(0).toLongLong() == t.at(0).toLongLong() &&
            item.at(1).toLongLong() == t.at(1).toLongLong()) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    // When nothing matches, such as a category missing from the choices, the selection falls back
    // to "(keine Kategorie)".
    combo->setCurrentIndex(0);
}

void CategoryDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editor);
    const QVariantList item = combo ? combo->currentData().toList() : QVariantList();
    if (item.size() != 2)
        return; // a heading
    // The line's current company is passed back as the third entry, or 1 when the model gave none;
    // setData ignores it for the category column.
    const QVariantList old = index.data(StatementPreviewModel::TargetRole).toList();
    model->setData(index, QVariantList{item.at(0), item.at(1), old.value(2, 1)});
}

QWidget* CompanyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex& index) const {
    const StatementPreviewModel* model = previewModel(index);
    if (!model || !model->choices())
        return nullptr;
    QComboBox* combo = popupCombo(parent, this);
    combo->setObjectName(QStringLiteral("ComboFirma"));
    // Each entry shows the company's name (second) and carries its number (first) as item data.
    for (const auto& c : model->choices()->companies)
        combo->addItem(c.second, c.first);
    return combo;
}

void CompanyDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editor);
    const QVariantList t = index.data(StatementPreviewModel::TargetRole).toList();
    if (!combo || t.size() != 3)
        return;
    // findData gives -1 when the line's company is not in the list, and std::max turns that into
    // the first entry.
    combo->setCurrentIndex(std::max(0, combo->findData(QVariant(t.at(2).toLongLong()))));
}

void CompanyDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    // With an empty list, currentIndex is -1 and nothing is written.
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->currentIndex() >= 0)
        model->setData(index, combo->currentData());
}
