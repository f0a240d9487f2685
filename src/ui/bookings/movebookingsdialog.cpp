#include "movebookingsdialog.h"
#include "bookingcolours.h"

#include "app/messages.h"
#include "app/settings.h"
#include "bookings/transfer.h"
#include "categories/categories.h"
#include "ui/common/colours.h"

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

enum Column { ColDatum, ColBetrag, ColWeise, ColInfo, ColId };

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
        const Qt::Alignment a = col == ColBetrag || col == ColId ? Qt::AlignRight
                                : col == ColInfo                 ? Qt::AlignLeft
                                                                 : Qt::AlignHCenter;
        p->drawText(r, int(a | Qt::AlignVCenter),
                    option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, r.width()));
    }
};

QTableWidget* makeList(QWidget* parent, const char* name) {
    auto* t = new QTableWidget(0, 5, parent);
    t->setObjectName(QLatin1String(name));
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
    t->setColumnWidth(ColDatum, 110);
    t->setColumnWidth(ColBetrag, 120);
    t->setColumnWidth(ColWeise, 110);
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

    auto* vonRow = new QHBoxLayout;
    vonRow->addWidget(new QLabel(QStringLiteral("  Von:  "), this));
    EditVon = new QLineEdit(this);
    EditVon->setObjectName(QStringLiteral("EditVon"));
    EditVon->setReadOnly(true);
    EditVon->setFocusPolicy(Qt::NoFocus);
    vonRow->addWidget(EditVon, 1);
    LabelGeladen = new QLabel(this);
    LabelGeladen->setObjectName(QStringLiteral("LabelGeladen"));
    vonRow->addWidget(LabelGeladen);
    outer->addLayout(vonRow);

    StringGrid1 = makeList(this, "StringGrid1");
    outer->addWidget(StringGrid1, 1);
    auto* upperInfo = new QHBoxLayout;
    upperInfo->addWidget(new QLabel(QStringLiteral("Doppelklick: Buchung zum Verschieben auswählen"), this));
    upperInfo->addStretch();
    LabelBleiben = new QLabel(this);
    LabelBleiben->setObjectName(QStringLiteral("LabelBleiben"));
    upperInfo->addWidget(LabelBleiben);
    outer->addLayout(upperInfo);

    StringGrid2 = makeList(this, "StringGrid2");
    outer->addWidget(StringGrid2, 1);
    auto* lowerInfo = new QHBoxLayout;
    LabelVerschieben = new QLabel(this);
    LabelVerschieben->setObjectName(QStringLiteral("LabelVerschieben"));
    lowerInfo->addWidget(LabelVerschieben);
    lowerInfo->addStretch();
    LabelVerschiebenAnteil = new QLabel(this);
    LabelVerschiebenAnteil->setObjectName(QStringLiteral("LabelVerschiebenAnteil"));
    lowerInfo->addWidget(LabelVerschiebenAnteil);
    outer->addLayout(lowerInfo);

    auto* target = new QGroupBox(QStringLiteral("  Verschieben nach:    "), this);
    auto* tl = new QGridLayout(target);
    ComboHaupt = new QComboBox(target);
    ComboHaupt->setObjectName(QStringLiteral("ComboHaupt"));
    ComboHaupt->setMinimumWidth(220);
    ComboUnter = new QComboBox(target);
    ComboUnter->setObjectName(QStringLiteral("ComboUnter"));
    ComboUnter->setMinimumWidth(220);
    auto* cats = new QPushButton(QStringLiteral("Kategorien"), target);
    cats->setAutoDefault(false);
    ButtonVerschieben = new QPushButton(target);
    ButtonVerschieben->setObjectName(QStringLiteral("ButtonVerschieben"));
    ButtonVerschieben->setAutoDefault(false);
    tl->addWidget(new QLabel(QStringLiteral("Hauptkategorie:"), target), 0, 0);
    tl->addWidget(ComboHaupt, 0, 1);
    tl->addWidget(new QLabel(QStringLiteral("Unterkategorie:"), target), 0, 2);
    tl->addWidget(ComboUnter, 0, 3);
    tl->addWidget(cats, 0, 4);
    tl->addWidget(ButtonVerschieben, 1, 0, 1, 5);
    tl->setColumnStretch(1, 1);
    tl->setColumnStretch(3, 1);
    outer->addWidget(target);

    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    reset->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setAutoDefault(false);
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(close);
    outer->addLayout(buttons);

    ActionPick = new QAction(QStringLiteral("verschieben (doppel Klick)"), this);
    ActionPick->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    ActionPickAll = new QAction(QStringLiteral("alle verschieben"), this);
    ActionPickAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    for (QAction* a : {ActionPick, ActionPickAll}) {
        a->setShortcutContext(Qt::WidgetShortcut);
        StringGrid1->addAction(a);
    }
    ActionVerschieben = new QAction(this);
    ActionUnpick = new QAction(QStringLiteral("nicht verschieben (doppel Klick)"), this);
    StringGrid2->addAction(ActionVerschieben);
    StringGrid2->addAction(ActionUnpick);

    connect(ActionPick, &QAction::triggered, this, [this] { pick(StringGrid1->currentRow()); });
    connect(ActionPickAll, &QAction::triggered, this, &MoveBookingsDialog::pickAll);
    connect(ActionUnpick, &QAction::triggered, this, [this] { unpick(StringGrid2->currentRow()); });
    connect(ActionVerschieben, &QAction::triggered, this, &MoveBookingsDialog::verschieben);
    connect(ButtonVerschieben, &QPushButton::clicked, this, &MoveBookingsDialog::verschieben);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row) { pick(row); });
    connect(StringGrid2, &QTableWidget::cellDoubleClicked, this, [this](int row) { unpick(row); });
    connect(ComboHaupt, &QComboBox::currentTextChanged, this, [this] {
        fillSubs();
        updateCounters();
    });
    connect(ComboUnter, &QComboBox::currentTextChanged, this, &MoveBookingsDialog::updateCounters);
    connect(cats, &QPushButton::clicked, this, [this] {
        if (onManageCategories)
            onManageCategories();
        refillTargets();
    });
    connect(reset, &QPushButton::clicked, this, &MoveBookingsDialog::reload);
    connect(close, &QPushButton::clicked, this, &MoveBookingsDialog::reject);
    updateCounters();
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
    EditVon->setText(m_main + QStringLiteral(" / ") + m_sub);
    m_upper.clear();
    m_lower.clear();
    StringGrid1->setRowCount(0);
    StringGrid2->setRowCount(0);
    m_loaded = 0;
    // A fresh load starts with the source as the target choice.
    ComboHaupt->clear();
    ComboUnter->clear();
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
        addRow(StringGrid1, e);
    StringGrid1->setCurrentCell(0, 0);
}

void MoveBookingsDialog::refillTargets() {
    const QString keep = ComboHaupt->count() ? ComboHaupt->currentText() : m_main;
    const QString keepSub = ComboUnter->count() ? ComboUnter->currentText() : m_sub;
    ComboHaupt->blockSignals(true);
    ComboHaupt->clear();
    if (m_book)
        ComboHaupt->addItems(Categories::mainNames(*m_book, true));
    int i = ComboHaupt->findText(keep, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        i = ComboHaupt->findText(m_main, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ComboHaupt->setCurrentIndex(i < 0 && ComboHaupt->count() ? 0 : i);
    ComboHaupt->blockSignals(false);
    fillSubs();
    const int s = ComboUnter->findText(keepSub, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (s >= 0)
        ComboUnter->setCurrentIndex(s);
    updateCounters();
}

void MoveBookingsDialog::fillSubs() {
    ComboUnter->blockSignals(true);
    ComboUnter->clear();
    if (m_book && ComboHaupt->currentIndex() >= 0) {
        const qint64 nr = Categories::hauptkatnamezunummer(*m_book, ComboHaupt->currentText());
        ComboUnter->addItems(Categories::subNames(*m_book, nr));
    }
    const int i = ComboUnter->findText(m_sub, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ComboUnter->setCurrentIndex(i >= 0 ? i : (ComboUnter->count() ? 0 : -1));
    ComboUnter->blockSignals(false);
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
    QList<MoveBookings::Entry>& from = grid == StringGrid1 ? m_upper : m_lower;
    const MoveBookings::Entry e = from.takeAt(row);
    grid->removeRow(row);
    return e;
}

void MoveBookingsDialog::pick(int row) {
    if (row < 0 || row >= m_upper.size())
        return;
    const auto e = takeRow(StringGrid1, row);
    m_lower.append(e);
    addRow(StringGrid2, e);
    updateCounters();
}

void MoveBookingsDialog::pickAll() {
    while (!m_upper.isEmpty())
        pick(0);
}

void MoveBookingsDialog::unpick(int row) {
    if (row < 0 || row >= m_lower.size())
        return;
    const auto e = takeRow(StringGrid2, row);
    m_upper.append(e);
    addRow(StringGrid1, e);
    updateCounters();
}

void MoveBookingsDialog::updateCounters() {
    const int n = m_loaded;
    const int up = int(m_upper.size());
    const int low = int(m_lower.size());
    LabelGeladen->setText(QStringLiteral("%1 Buchungen").arg(n));
    LabelBleiben->setText(QStringLiteral("%1 / %2").arg(up).arg(n));
    LabelVerschieben->setText(QStringLiteral("%1 Buchungen").arg(low));
    LabelVerschiebenAnteil->setText(QStringLiteral("%1 / %2").arg(low).arg(n));
    const QString text = QStringLiteral("nach: \"") + ComboHaupt->currentText() + QStringLiteral(" / ") +
                         ComboUnter->currentText() + QStringLiteral("\" verschieben");
    ActionVerschieben->setText(text);
    ButtonVerschieben->setText(text);
    ActionPick->setEnabled(up > 0);
    ActionPickAll->setEnabled(up > 0);
    ActionVerschieben->setEnabled(low > 0);
    ActionUnpick->setEnabled(low > 0);
    ButtonVerschieben->setEnabled(low > 0);
}

void MoveBookingsDialog::verschieben() {
    if (!m_book || m_lower.isEmpty())
        return;
    const QString main = ComboHaupt->currentText();
    const QString sub = ComboUnter->currentIndex() >= 0 ? ComboUnter->currentText() : QString();
    if (MoveBookings::isSource(m_main, m_sub, main, sub)) {
        // Nothing to do onto the source itself: offer the choice of another target.
        ComboHaupt->setFocus();
        ComboHaupt->showPopup();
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
    if (onClosed)
        onClosed();
}
