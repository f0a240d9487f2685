#include "movebookingsdialog.h"
#include "bookingcolours.h"

#include "app/settings.h"
#include "bookings/transfer.h"
#include "categories/categories.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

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
        QColor bg = index.row() % 2 ? kSilver : fromColourNumber(Settings::instance().hintergrundfarbe);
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

QTableWidget* makeList(QWidget* parent, const char* name) {
    auto* t = new QTableWidget(0, 5, parent);
    t->setObjectName(QLatin1String(name));
    t->setTabKeyNavigation(false);
    t->setHorizontalHeaderLabels({QStringLiteral("Zahlungsdatum"), QStringLiteral("Zahlungsbetrag"),
                                  QStringLiteral("Zahlungsweise"), QStringLiteral("Info"),
                                  QStringLiteral("ID")});
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(22);
    t->horizontalHeader()->setHighlightSections(false);
    t->setItemDelegate(new MoveListDelegate(t));
    t->setContextMenuPolicy(Qt::ActionsContextMenu);
    t->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background: rgb(128,128,128); color: white; padding: 3px; border: 0px; "
        "border-right: 1px solid rgb(160,160,160); }"));
    t->setColumnWidth(ColDate, 110);
    t->setColumnWidth(ColAmount, 120);
    t->setColumnWidth(ColInterval, 110);
    t->setColumnWidth(ColInfo, 300);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setMinimumHeight(170);
    return t;
}

} // namespace

MoveBookingsDialog::MoveBookingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tmultiform"));
    setWindowTitle(QStringLiteral("Verschieben von Datensätzen in andere  Kategorien (nur Einzelbuchungen)"));
    resize(780, 640);
    auto* outer = new QVBoxLayout(this);

    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(new QLabel(QStringLiteral("  Von:  "), this));
    m_sourceEdit = new QLineEdit(this);
    m_sourceEdit->setObjectName(QStringLiteral("EditVon"));
    m_sourceEdit->setReadOnly(true);
    m_sourceEdit->setFocusPolicy(Qt::NoFocus);
    sourceRow->addWidget(m_sourceEdit, 1);
    m_loadedLabel = new QLabel(this);
    m_loadedLabel->setObjectName(QStringLiteral("LabelGeladen"));
    sourceRow->addWidget(m_loadedLabel);
    outer->addLayout(sourceRow);

    m_upperList = makeList(this, "ListeBleiben");
    outer->addWidget(m_upperList, 1);
    auto* upperInfo = new QHBoxLayout;
    upperInfo->addWidget(new QLabel(QStringLiteral("Doppelklick: Buchung zum Verschieben auswählen"), this));
    upperInfo->addStretch();
    m_stayingLabel = new QLabel(this);
    m_stayingLabel->setObjectName(QStringLiteral("LabelBleiben"));
    upperInfo->addWidget(m_stayingLabel);
    outer->addLayout(upperInfo);

    m_lowerList = makeList(this, "ListeVerschieben");
    outer->addWidget(m_lowerList, 1);
    auto* lowerInfo = new QHBoxLayout;
    m_movingLabel = new QLabel(this);
    m_movingLabel->setObjectName(QStringLiteral("LabelVerschieben"));
    lowerInfo->addWidget(m_movingLabel);
    lowerInfo->addStretch();
    m_movingShareLabel = new QLabel(this);
    m_movingShareLabel->setObjectName(QStringLiteral("LabelVerschiebenAnteil"));
    lowerInfo->addWidget(m_movingShareLabel);
    outer->addLayout(lowerInfo);

    outer->addWidget(buildTarget());

    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    reset->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setAutoDefault(false);
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(close);
    outer->addLayout(buttons);

    addListActions();

    connect(reset, &QPushButton::clicked, this, &MoveBookingsDialog::reload);
    connect(close, &QPushButton::clicked, this, &MoveBookingsDialog::reject);
    updateCounters();
}

// The target categories and the button that moves the chosen bookings there.
QGroupBox* MoveBookingsDialog::buildTarget() {
    auto* target = new QGroupBox(QStringLiteral("  Verschieben nach:    "), this);
    auto* tl = new QGridLayout(target);
    m_targetMainCombo = new QComboBox(target);
    m_targetMainCombo->setObjectName(QStringLiteral("ComboHaupt"));
    m_targetMainCombo->setMinimumWidth(220);
    m_targetSubCombo = new QComboBox(target);
    m_targetSubCombo->setObjectName(QStringLiteral("ComboUnter"));
    m_targetSubCombo->setMinimumWidth(220);
    auto* cats = new QPushButton(QStringLiteral("Kategorien"), target);
    cats->setAutoDefault(false);
    m_moveButton = new QPushButton(target);
    m_moveButton->setObjectName(QStringLiteral("ButtonVerschieben"));
    m_moveButton->setAutoDefault(false);
    tl->addWidget(new QLabel(QStringLiteral("Hauptkategorie:"), target), 0, 0);
    tl->addWidget(m_targetMainCombo, 0, 1);
    tl->addWidget(new QLabel(QStringLiteral("Unterkategorie:"), target), 0, 2);
    tl->addWidget(m_targetSubCombo, 0, 3);
    tl->addWidget(cats, 0, 4);
    tl->addWidget(m_moveButton, 1, 0, 1, 5);
    tl->setColumnStretch(1, 1);
    tl->setColumnStretch(3, 1);

    connect(m_moveButton, &QPushButton::clicked, this, &MoveBookingsDialog::moveToTarget);
    connect(m_targetMainCombo, &QComboBox::currentTextChanged, this, [this] {
        fillSubs();
        updateCounters();
    });
    connect(m_targetSubCombo, &QComboBox::currentTextChanged, this, &MoveBookingsDialog::updateCounters);
    connect(cats, &QPushButton::clicked, this, [this] {
        Q_EMIT manageCategoriesRequested();
        refillTargets();
    });
    return target;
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
    const QStringList cells{e.date.toString(QStringLiteral("dd.MM.yyyy")), e.amount.toCurrency(), e.interval,
                            e.remark.simplified(), QString::number(e.nr)};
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
    QList<qint64> numbers;
    for (const auto& e : std::as_const(m_lower))
        numbers << e.nr;
    try {
        MoveBookings::move(*m_book, numbers, main, sub);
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
