/*
 * Shows one side's slices as a two-column list of name and sum under a bold heading, with a
 * read-only grand total field below. showEntries fills the rows and records whether the heading
 * belongs to income; paintHeading reads that flag to choose a green or red background, both then
 * and whenever the colour scheme changes. Names are stored with a leading space, so select and
 * showMenu trim before comparing or emitting, while a plain click emits the untrimmed text. The
 * popup offers the favourite only when the heading text names a main side.
 */
#include "chartcategorylist.h"
#include "chartparts.h"

#include "app/notavailable.h"
#include "ui/common/appearance.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

// Heading, tree and total row are stacked top to bottom; the tree takes all spare height (stretch
// 1), and the fixed width of 290 leaves the rest of the row to the pies.
ChartCategoryList::ChartCategoryList(QWidget* parent) : QWidget(parent) {
    auto* listBox = new QVBoxLayout(this);
    listBox->setSpacing(4);
    listBox->setContentsMargins(0, 0, 0, 0);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("LabelKategorien"));
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setMargin(4);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    listBox->addWidget(m_heading);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("ListKategorien"));
    m_tree->setRootIsDecorated(false);
    m_tree->setHeaderHidden(true);
    // Column 0 holds the name and stretches, column 1 the sum and shrinks to its text; with the
    // last section not stretching, long names give way before sums are cut.
    m_tree->setColumnCount(2);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The custom policy makes right clicks emit customContextMenuRequested, which showMenu
    // handles.
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Q_EMIT entryClicked(item->text(0)); });
    connect(m_tree, &QWidget::customContextMenuRequested, this, &ChartCategoryList::showMenu);
    Appearance::instance().addSelectionList(m_tree);
    listBox->addWidget(m_tree, 1);
    auto* grand = new QHBoxLayout;
    grand->addWidget(new QLabel(QStringLiteral("Gesamtsumme:"), this));
    m_grandTotal = ChartParts::readOnlyField(this);
    m_grandTotal->setObjectName(QStringLiteral("EditGesamtsumme"));
    grand->addWidget(m_grandTotal, 1);
    listBox->addLayout(grand);
    setFixedWidth(290);
    // paintHeading returns early while the heading is empty, so a scheme change before the first
    // showEntries changes nothing.
    connect(&Appearance::instance(), &Appearance::coloursChanged, this, &ChartCategoryList::paintHeading);
}

void ChartCategoryList::showEntries(const QString& heading, bool income,
                                    const QVector<Charts::Slice>& slices) {
    m_heading->setText(heading);
    // Must be stored before paintHeading, which reads it to choose the background.
    m_headingIncome = income;
    paintHeading();
    // Old rows go first, so the list holds exactly the given slices, in their order.
    m_tree->clear();
    for (const Charts::Slice& s : slices) {
        // The leading space pads the name; select and showMenu trim it off again. Created with
        // m_tree as parent, the item becomes a top-level row owned by the tree.
        auto* item = new QTreeWidgetItem(m_tree, {QLatin1Char(' ') + s.name, s.sum.toCurrency()});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void ChartCategoryList::select(const QString& name) {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        // Trimmed comparison, so a name given without the padding space still matches; the first
        // match wins.
        if (item->text(0).trimmed() == name) {
            m_tree->setCurrentItem(item);
            return;
        }
    }
    // With no match nothing stays marked, so no highlight from an earlier list is left behind.
    m_tree->clearSelection();
}

void ChartCategoryList::showGrandTotal(Money sum) {
    m_grandTotal->setText(sum.toCurrency());
    // A negative total shows on light red; zero or positive shows on light green.
    ChartParts::paint(m_grandTotal, sum.isNegative() ? ChartParts::kLightRed : ChartParts::kLightGreen);
}

void ChartCategoryList::showFailure() {
    m_tree->clear();
    m_grandTotal->setText(notAvailable());
    // The "not available" text goes back to the style's colours instead of keeping the last
    // total's green or red.
    ChartParts::unpaint(m_grandTotal);
}

// Only the rows go; the heading and the grand total keep their text.
void ChartCategoryList::clear() {
    m_tree->clear();
}

void ChartCategoryList::paintHeading() {
    // The caption is in the highlight colour, kept readable on its light green or red.
    if (m_heading->text().isEmpty())
        return;
    // Income gives light green, expenses light red, and readableOn adjusts the highlight colour
    // against that background.
    const QColor bg = m_headingIncome ? ChartParts::kLightGreen : ChartParts::kLightRed;
    ChartParts::paint(m_heading, bg, Appearance::readableOn(Appearance::highlight(), bg));
}

void ChartCategoryList::showMenu(const QPoint& pos) {
    QTreeWidgetItem* item = m_tree->itemAt(pos);
    const QString heading = m_heading->text();
    // Main-category headings carry "Einnahmen" or "Ausgaben"; a drilled heading is
    // "Unterkategorien von: " plus the main name, which counts as a main list only if that name
    // contains one of the words.
    const bool mains =
        heading.contains(QLatin1String("Einnahmen")) || heading.contains(QLatin1String("Ausgaben"));
    QMenu menu(this);
    // A right click off any row, or on a non-main list, shows only a disabled hint.
    if (item && mains) {
        const QString name = item->text(0).trimmed();
        QAction* a = menu.addAction(QStringLiteral("Als Favorit setzen: \"") + name + QLatin1Char('"'));
        connect(a, &QAction::triggered, this, [this, name] { Q_EMIT favouriteRequested(name); });
    } else {
        menu.addAction(QStringLiteral("Favorit setzen (nur Hauptkategorien)"))->setEnabled(false);
    }
    // exec blocks until the menu closes; pos is in viewport coordinates, as itemAt also expects,
    // so it is mapped from the viewport to the screen.
    menu.exec(m_tree->viewport()->mapToGlobal(pos));
}
