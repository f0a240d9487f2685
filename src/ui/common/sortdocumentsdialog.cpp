/*
 * Shows the documents of one owner in a read-only grid (position, name, path) and moves the
 * selected one up or down. setOwner loads the list. Each move is stored through Documents::move at
 * once, then the list is reloaded with the moved document kept selected, so the grid always shows
 * the order as read back.
 */
#include "sortdocumentsdialog.h"

#include "store/book.h"
#include "ui/common/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Documents;

SortDocumentsDialog::SortDocumentsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSortierform"));
    setWindowTitle(QStringLiteral("Reihenfolge der Dokumente sortieren"));
    auto* v = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("GridDokumente"));
    // Tab moves focus out of the grid instead of between its cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Nr."), QStringLiteral("Dokument Name"), QStringLiteral("Pfad des Dokuments")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(1, 220);
    v->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    auto* up = new QPushButton(QStringLiteral("hoch"), this);
    up->setObjectName(QStringLiteral("ButtonHoch"));
    auto* down = new QPushButton(QStringLiteral("runter"), this);
    down->setObjectName(QStringLiteral("ButtonRunter"));
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("ButtonSchliessen"));
    // No button is a default, so Enter does not trigger hoch or runter.
    for (QPushButton* b : {up, down, close})
        b->setAutoDefault(false);
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addStretch(1);
    buttons->addWidget(close);
    v->addLayout(buttons);
    connect(up, &QPushButton::clicked, this, [this] { moveCurrent(true); });
    connect(down, &QPushButton::clicked, this, [this] { moveCurrent(false); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 360);
}

void SortDocumentsDialog::setOwner(const Owner& owner) {
    m_owner = owner;
    load(0);
}

void SortDocumentsDialog::load(qint64 current) {
    m_docs.clear();
    // Without an open book or valid owner, or when reading fails, the list stays empty and the
    // grid is cleared; a read error is shown, not passed on.
    if (m_book && m_book->isOpen() && m_owner.isValid()) {
        try {
            m_docs = list(*m_book, m_owner);
        } catch (const DbError& e) {
            Messages::error(QStringLiteral("Die Dokumente konnten nicht gelesen werden: ") + e.message());
        }
    }
    m_grid->setRowCount(int(m_docs.size()));
    for (int i = 0; i < m_docs.size(); ++i) {
        auto* nr = new QTableWidgetItem(QString::number(m_docs[i].position));
        nr->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(i, 0, nr);
        m_grid->setItem(i, 1, new QTableWidgetItem(m_docs[i].name));
        m_grid->setItem(i, 2, new QTableWidgetItem(m_docs[i].path));
    }
    if (!m_docs.isEmpty())
        setCurrentId(current ? current : m_docs.first().id);
}

qint64 SortDocumentsDialog::currentId() const {
    const int row = m_grid->currentRow();
    // 0 means no current row.
    return row >= 0 && row < m_docs.size() ? m_docs[row].id : 0;
}

void SortDocumentsDialog::setCurrentId(qint64 id) {
    for (int i = 0; i < m_docs.size(); ++i)
        if (m_docs[i].id == id)
            m_grid->selectRow(i);
}

void SortDocumentsDialog::moveCurrent(bool up) {
    const qint64 id = currentId();
    if (!id || !m_book || !m_book->isOpen())
        return;
    try {
        // A move that is not possible changes nothing, so there is no reload. After a failed write
        // the reload still runs, so the grid shows the stored order.
        if (Documents::move(*m_book, id, up) == MoveResult::NotPossible) {
            Messages::information(notPossibleText());
            return;
        }
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Reihenfolge konnte nicht gespeichert werden: ") + e.message());
    }
    load(id);
}
