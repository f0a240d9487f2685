#include "movebookingsdialog.h"
#include "bookingcolours.h"

#include "app/settings.h"
#include "bookings/transfer.h"
#include "categories/categories.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"

#include "ui_movebookingsdialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

using namespace BookingColours;

namespace {

const QColor kSilver(192, 192, 192);

enum Column { ColDate, ColAmount, ColInterval, ColInfo, ColId };

// Rows alternately in the background colour and silver; the selected row of the list
// that has the focus in sky blue.
class MoveListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = view && view->hasFocus();
        QColor bg = index.row() % 2 ? kSilver : fromColourNumber(Settings::instance().backgroundColour);
        if (selected && focused)
            bg = kSkyBlue;
        p->fillRect(option.rect, bg);
        p->setPen(Qt::black);
        const int col = index.column();
        const QRect r = option.rect.adjusted(4, 0, -4, 0);
        const Qt::Alignment a = col == ColAmount || col == ColId ? Qt::AlignRight
                                : col == ColInfo                 ? Qt::AlignLeft
                                                                 : Qt::AlignHCenter;
        p->drawText(r, int(a | Qt::AlignVCenter),
                    option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, r.width()));
    }
};

// The look the form cannot give: the painting of the rows, the grey header and the widths.
void setUpList(QTableWidget* t) {
    t->setItemDelegate(new MoveListDelegate(t));
    t->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background: rgb(128,128,128); color: white; padding: 3px; border: 0px; "
        "border-right: 1px solid rgb(160,160,160); }"));
    t->setColumnWidth(ColDate, 110);
    t->setColumnWidth(ColAmount, 120);
    t->setColumnWidth(ColInterval, 110);
    t->setColumnWidth(ColInfo, 300);
}

} // namespace

MoveBookingsDialog::MoveBookingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tmultiform"));
    Ui::MoveBookingsDialog form;
    form.setupUi(this);
    m_sourceEdit = form.EditVon;
    m_loadedLabel = form.LabelGeladen;
    m_upperList = form.ListeBleiben;
    m_stayingLabel = form.LabelBleiben;
    m_lowerList = form.ListeVerschieben;
    m_movingLabel = form.LabelVerschieben;
    m_movingShareLabel = form.LabelVerschiebenAnteil;
    m_targetMainCombo = form.ComboHaupt;
    m_targetSubCombo = form.ComboUnter;
    m_moveButton = form.ButtonVerschieben;
    setUpList(m_upperList);
    setUpList(m_lowerList);
    addListActions();
    connectTarget(form.ButtonKategorien);

    connect(form.ButtonReset, &QPushButton::clicked, this, &MoveBookingsDialog::reload);
    connect(form.ButtonSchliessen, &QPushButton::clicked, this, &MoveBookingsDialog::reject);
    updateCounters();
}

// The target categories and the button that moves the chosen bookings there.
void MoveBookingsDialog::connectTarget(QPushButton* manageButton) {
    connect(m_moveButton, &QPushButton::clicked, this, &MoveBookingsDialog::moveToTarget);
    connect(m_targetMainCombo, &QComboBox::currentTextChanged, this, [this] {
        fillSubs();
        updateCounters();
    });
    connect(m_targetSubCombo, &QComboBox::currentTextChanged, this, &MoveBookingsDialog::updateCounters);
    connect(manageButton, &QPushButton::clicked, this, [this] {
        Q_EMIT manageCategoriesRequested();
        refillTargets();
    });
}

// The popup entries of the two lists; a double click does the same as the first of each.
void MoveBookingsDialog::addListActions() {
    m_pickAction = new QAction(QStringLiteral("verschieben (doppel Klick)"), this);
    m_pickAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    m_pickAllAction = new QAction(QStringLiteral("alle verschieben"), this);
    m_pickAllAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    for (QAction* a : {m_pickAction, m_pickAllAction}) {
        a->setShortcutContext(Qt::WidgetShortcut);
        m_upperList->addAction(a);
    }
    m_moveAction = new QAction(this);
    m_unpickAction = new QAction(QStringLiteral("nicht verschieben (doppel Klick)"), this);
    m_lowerList->addAction(m_moveAction);
    m_lowerList->addAction(m_unpickAction);

    connect(m_pickAction, &QAction::triggered, this, [this] { pick(m_upperList->currentRow()); });
    connect(m_pickAllAction, &QAction::triggered, this, &MoveBookingsDialog::pickAll);
    connect(m_unpickAction, &QAction::triggered, this, [this] { unpick(m_lowerList->currentRow()); });
    connect(m_moveAction, &QAction::triggered, this, &MoveBookingsDialog::moveToTarget);
    connect(m_upperList, &QTableWidget::cellDoubleClicked, this, [this](int row) { pick(row); });
    connect(m_lowerList, &QTableWidget::cellDoubleClicked, this, [this](int row) { unpick(row); });
}

void MoveBookingsDialog::setSource(const QString& main, const QString& sub) {
    m_main = main;
    m_sub = sub.isEmpty() ? QStringLiteral("Ohne") : sub;
}

void MoveBookingsDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    reload();
}

void MoveBookingsDialog::reload() {
    m_sourceEdit->setText(m_main + QStringLiteral(" / ") + m_sub);
    m_upper.clear();
    m_lower.clear();
    m_upperList->setRowCount(0);
    m_lowerList->setRowCount(0);
    m_loaded = 0;
    // A fresh load starts with the source as the target choice.
    m_targetMainCombo->clear();
    m_targetSubCombo->clear();
    refillTargets();
    if (m_book) {
        try {
            m_upper = MoveBookings::load(*m_book, m_main, m_sub);
        } catch (const DbError& e) {
            Messages::error(e.message());
        }
    }
    m_loaded = int(m_upper.size());
    updateCounters();
    if (m_upper.isEmpty()) {
        Messages::information(
            QStringLiteral("Keine Datensätze vorhanden, feste Buchungen können unter \"Kostenstellen / "
                           "feste Buchungen\" geändert werden !"));
        return;
    }
    for (const auto& e : std::as_const(m_upper))
        addRow(m_upperList, e);
    m_upperList->setCurrentCell(0, 0);
}

void MoveBookingsDialog::refillTargets() {
    const QString keep = m_targetMainCombo->count() ? m_targetMainCombo->currentText() : m_main;
    const QString keepSub = m_targetSubCombo->count() ? m_targetSubCombo->currentText() : m_sub;
    m_targetMainCombo->blockSignals(true);
    m_targetMainCombo->clear();
    if (m_book)
        m_targetMainCombo->addItems(Categories::mainNames(*m_book, true));
    int i = m_targetMainCombo->findText(keep, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        i = m_targetMainCombo->findText(m_main, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_targetMainCombo->setCurrentIndex(i < 0 && m_targetMainCombo->count() ? 0 : i);
    m_targetMainCombo->blockSignals(false);
    fillSubs();
    const int s = m_targetSubCombo->findText(keepSub, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (s >= 0)
        m_targetSubCombo->setCurrentIndex(s);
    updateCounters();
}

void MoveBookingsDialog::fillSubs() {
    m_targetSubCombo->blockSignals(true);
    m_targetSubCombo->clear();
    if (m_book && m_targetMainCombo->currentIndex() >= 0) {
        const qint64 nr = Categories::mainNumberOf(*m_book, m_targetMainCombo->currentText());
        m_targetSubCombo->addItems(Categories::subNames(*m_book, nr));
    }
    const int i = m_targetSubCombo->findText(m_sub, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_targetSubCombo->setCurrentIndex(i >= 0 ? i : (m_targetSubCombo->count() ? 0 : -1));
    m_targetSubCombo->blockSignals(false);
}

void MoveBookingsDialog::addRow(QTableWidget* grid, const MoveBookings::Entry& e) {
    const int row = grid->rowCount();
    grid->insertRow(row);
    // A part of a split payment shows its payment's number and says that it is a part.
    const QString nr = e.partNr > 0 ? QStringLiteral("%1 (Teil)").arg(e.nr) : QString::number(e.nr);
    const QStringList cells{e.date.toString(QStringLiteral("dd.MM.yyyy")), e.amount.toCurrency(), e.interval,
                            e.remark.simplified(), nr};
    for (int c = 0; c < cells.size(); ++c)
        grid->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

MoveBookings::Entry MoveBookingsDialog::takeRow(QTableWidget* grid, int row) {
    QList<MoveBookings::Entry>& from = grid == m_upperList ? m_upper : m_lower;
    const MoveBookings::Entry e = from.takeAt(row);
    grid->removeRow(row);
    return e;
}

void MoveBookingsDialog::pick(int row) {
    if (row < 0 || row >= m_upper.size())
        return;
    const auto e = takeRow(m_upperList, row);
    m_lower.append(e);
    addRow(m_lowerList, e);
    updateCounters();
}

void MoveBookingsDialog::pickAll() {
    while (!m_upper.isEmpty())
        pick(0);
}

void MoveBookingsDialog::unpick(int row) {
    if (row < 0 || row >= m_lower.size())
        return;
    const auto e = takeRow(m_lowerList, row);
    m_upper.append(e);
    addRow(m_upperList, e);
    updateCounters();
}

void MoveBookingsDialog::updateCounters() {
    const int n = m_loaded;
    const int up = int(m_upper.size());
    const int low = int(m_lower.size());
    m_loadedLabel->setText(QStringLiteral("%1 Buchungen").arg(n));
    m_stayingLabel->setText(QStringLiteral("%1 / %2").arg(up).arg(n));
    m_movingLabel->setText(QStringLiteral("%1 Buchungen").arg(low));
    m_movingShareLabel->setText(QStringLiteral("%1 / %2").arg(low).arg(n));
    const QString text = QStringLiteral("nach: \"") + m_targetMainCombo->currentText() +
                         QStringLiteral(" / ") + m_targetSubCombo->currentText() +
                         QStringLiteral("\" verschieben");
    m_moveAction->setText(text);
    m_moveButton->setText(text);
    m_pickAction->setEnabled(up > 0);
    m_pickAllAction->setEnabled(up > 0);
    m_moveAction->setEnabled(low > 0);
    m_unpickAction->setEnabled(low > 0);
    m_moveButton->setEnabled(low > 0);
}

void MoveBookingsDialog::moveToTarget() {
    if (!m_book || m_lower.isEmpty())
        return;
    const QString main = m_targetMainCombo->currentText();
    const QString sub = m_targetSubCombo->currentIndex() >= 0 ? m_targetSubCombo->currentText() : QString();
    if (MoveBookings::isSource(m_main, m_sub, main, sub)) {
        // Nothing to do onto the source itself: offer the choice of another target.
        m_targetMainCombo->setFocus();
        m_targetMainCombo->showPopup();
        return;
    }
    QList<qint64> numbers, parts;
    for (const auto& e : std::as_const(m_lower))
        (e.partNr > 0 ? parts : numbers) << (e.partNr > 0 ? e.partNr : e.nr);
    try {
        MoveBookings::move(*m_book, numbers, main, sub, parts);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Buchungen wurden nicht verschoben: %1").arg(e.message()));
        return;
    }
    reload();
}

bool MoveBookingsDialog::mayClose() {
    if (m_lower.isEmpty())
        return true;
    return Messages::question(
        QStringLiteral("Wirklich beenden ?, ausgewählte Datensätze wurden noch nicht verschobent !"));
}

void MoveBookingsDialog::reject() {
    if (mayClose())
        QDialog::reject();
}

void MoveBookingsDialog::closeEvent(QCloseEvent* e) {
    // The window's close button arrives here; the question is asked by reject().
    e->ignore();
    reject();
}

void MoveBookingsDialog::done(int result) {
    QDialog::done(result);
}
