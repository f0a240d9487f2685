/*
 * A modal dialog listing the book's chart favourites in a four-column table: the name with its id
 * in the item data, the side, the position, and a start marker on the first row. reload rebuilds
 * the table from the book given to setBook. The arrow buttons and the popup's delete work on the
 * selected row's id, change the favourites through ChartFavourites, then reload and select again.
 * currentId returns 0 when nothing is selected, and every action treats that as nothing to do.
 */
#include "chartfavouritesdialog.h"

#include "bookings/chartfavourites.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ChartFavouritesDialog::ChartFavouritesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Chart Favoriten"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Favoriten ( E = Einnahme)/Reihenfolge 1 = Chartstart"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    auto* middle = new QHBoxLayout;
    // The table starts with no rows and four columns; the unnamed fourth column only carries the
    // start marker.
    m_table = new QTableWidget(0, 4, this);
    // Tab moves focus out of the table instead of walking its cells.
    m_table->setTabKeyNavigation(false);
    m_table->setObjectName(QStringLiteral("GridFavoriten"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Favorit"), QStringLiteral("E"), QStringLiteral("Reihenfolge"), QString()});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells can't be edited; favourites change only through the arrows and the popup.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c)
        m_table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setToolTip(QStringLiteral("Rechtsklick: Favorit löschen"));
    m_table->setMinimumSize(400, 260);
    Appearance::instance().addData(m_table);
    middle->addWidget(m_table, 1);

    auto* arrows = new QVBoxLayout;
    auto* up = new QPushButton(QStringLiteral("▲"), this);
    up->setObjectName(QStringLiteral("ButtonHoch"));
    up->setToolTip(QStringLiteral("eine Position nach oben"));
    auto* down = new QPushButton(QStringLiteral("▼"), this);
    down->setObjectName(QStringLiteral("ButtonRunter"));
    down->setToolTip(QStringLiteral("eine Position nach unten"));
    // With autoDefault off, Return in the dialog does not press an arrow button.
    for (QPushButton* b : {up, down}) {
        b->setAutoDefault(false);
        b->setFixedWidth(36);
        arrows->addWidget(b);
    }
    arrows->addStretch();
    connect(up, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveCurrent(+1); });
    middle->addLayout(arrows);
    layout->addLayout(middle);

    auto* bottom = new QHBoxLayout;
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LabelAnzahl"));
    bottom->addWidget(m_count);
    bottom->addStretch();
    auto* ok = new QPushButton(QStringLiteral("ok"), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(ok);
    layout->addLayout(bottom);

    // The popup is built once, owned by the dialog, and reused for each right click.
    m_popup = new QMenu(this);
    connect(m_popup->addAction(QStringLiteral("Favorit löschen")), &QAction::triggered, this,
            &ChartFavouritesDialog::deleteCurrent);
    // The popup opens only over a cell; a right click on empty space does nothing.
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (m_table->itemAt(p))
            m_popup->exec(m_table->viewport()->mapToGlobal(p));
    });
}

void ChartFavouritesDialog::reload() {
    // Emptying first means a missing or closed book leaves an empty table; the count label then
    // keeps its earlier text.
    m_table->setRowCount(0);
    if (!m_book || !m_book->isOpen())
        return;
    const auto favs = ChartFavourites::list(*m_book);
    m_table->setRowCount(int(favs.size()));
    for (int r = 0; r < favs.size(); ++r) {
        const auto& f = favs.at(r);
        auto* name = new QTableWidgetItem(f.name);
        // The id stays hidden in the name cell, where currentId and selectId read it.
        name->setData(Qt::UserRole, f.id);
        m_table->setItem(r, 0, name);
        auto* income = new QTableWidgetItem(f.income ? QStringLiteral("ja") : QStringLiteral("nein"));
        income->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(r, 1, income);
        auto* position = new QTableWidgetItem(QString::number(f.position));
        position->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(r, 2, position);
        // Only row 0 gets the marker, matching the heading's "1 = Chartstart".
        m_table->setItem(r, 3, new QTableWidgetItem(r == 0 ? QStringLiteral("<< Start") : QString()));
    }
    m_count->setText(QStringLiteral("Favoriten Anzahl: ") + QString::number(favs.size()));
    // Selecting the first row gives the arrows and delete a target straight away.
    if (!favs.isEmpty())
        m_table->selectRow(0);
}

qint64 ChartFavouritesDialog::currentId() const {
    const int row = m_table->currentRow();
    // A current row without selected items also counts as none, so an action needs a visible
    // selection.
    if (row < 0 || !m_table->item(row, 0) || m_table->selectedItems().isEmpty())
        return 0;
    return m_table->item(row, 0)->data(Qt::UserRole).toLongLong();
}

// The row is found by id because positions change after a move.
void ChartFavouritesDialog::selectId(qint64 id) {
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (m_table->item(r, 0)->data(Qt::UserRole).toLongLong() == id)
            m_table->selectRow(r);
}

void ChartFavouritesDialog::moveCurrent(int delta) {
    const qint64 id = currentId();
    if (!m_book || id == 0)
        return;
    // When move reports false, a notice is shown and the table stays as it was.
    if (!ChartFavourites::move(*m_book, id, delta)) {
        Messages::information(QStringLiteral("Das ist nicht möglich!"));
        return;
    }
    // reload selects row 0, so selectId then puts the selection back on the moved favourite at its
    // new row.
    reload();
    selectId(id);
}

void ChartFavouritesDialog::deleteCurrent() {
    const qint64 id = currentId();
    if (!m_book || id == 0)
        return;
    // The name is read before asking, so the question names the favourite.
    const QString name = m_table->item(m_table->currentRow(), 0)->text();
    if (!Messages::confirm(QStringLiteral("Soll \"") + name +
                           QStringLiteral("\" wirklich gelöscht werden ?")))
        return;
    // The row is remembered so that after the reload the selection stays in place, clamped to the
    // end; deleting row 4 of 5 selects the new last row, 3.
    const int row = m_table->currentRow();
    ChartFavourites::remove(*m_book, id);
    reload();
    if (m_table->rowCount() > 0)
        m_table->selectRow(std::min(row, m_table->rowCount() - 1));
}
