/*
 * Edits the book's quick-start entries through the QuickStart functions. QuickStartEditDialog
 * collects a caption and a trimmed path and checks them with refusal before it accepts. A click
 * into its path field opens the chooser held in the replaceable chooseFile member.
 * QuickStartOrganizer lists the entries in a read-only table whose rows match m_entries index for
 * index. Each action reads the selected row's position and calls add, change, remove or move on
 * the book. It shows any refusal text or DbError and then reloads through load, so the selection
 * lands on the affected position.
 */
#include "quickstartorganizer.h"

#include "store/book.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace QuickStart;

// ---- the edit dialog --------------------------------------------------------------------

QuickStartEditDialog::QuickStartEditDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Teditform"));
    setWindowTitle(QStringLiteral("Schnellstart-Tasten Organisieren  (Neu/Ändern)"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("EditBeschriftung"));
    // The field lengths are capped here, while refusal still judges the text when OK is pressed.
    m_name->setMaxLength(kMaxName);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("EditPfad"));
    m_path->setMaxLength(kMaxPath);
    m_path->setToolTip(QStringLiteral("Klick: Datei auswählen"));
    m_path->setMinimumWidth(460);
    m_path->installEventFilter(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tasten Beschriftung:"), m_name);
    form->addRow(QStringLiteral("Pfad des Programm´s:"), m_path);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ButtonOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("ButtonAbbrechen"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // Validation runs before accept, so a refused entry keeps the dialog open with the typed
    // values still in place.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const QString refused = refusal(name(), path());
        if (!refused.isEmpty()) {
            Messages::warning(refused);
            return;
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(buttons);

    // This is the default chooser. It starts in the folder of the current path, or in the home
    // folder when the path is empty; cancelling returns an empty string.
    chooseFile = [this](const QString& start) {
        const QString folder = QFileInfo(start).absolutePath();
        return QFileDialog::getOpenFileName(this, QStringLiteral("Programm oder Datei auswählen"),
                                            start.isEmpty() ? QDir::homePath() : folder);
    };
}

void QuickStartEditDialog::setValues(const QString& name, const QString& path) {
    m_name->setText(name);
    m_path->setText(path);
}

QString QuickStartEditDialog::name() const {
    return m_name->text();
}

QString QuickStartEditDialog::path() const {
    // Only the path is trimmed; the caption is passed on exactly as typed.
    return m_path->text().trimmed();
}

void QuickStartEditDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Focus goes to the caption on every showing, because the one dialog is reused for both new
    // and changed entries.
    m_name->setFocus();
}

bool QuickStartEditDialog::eventFilter(QObject* watched, QEvent* e) {
    // The chooser runs on the left button's release and only while chooseFile is set. An empty
    // result keeps the old text, and the event still reaches the field afterwards.
    if (watched == m_path && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && chooseFile) {
        const QString chosen = chooseFile(m_path->text());
        if (!chosen.isEmpty())
            m_path->setText(chosen);
    }
    return QDialog::eventFilter(watched, e);
}

// ---- the organizer ----------------------------------------------------------------------

QuickStartOrganizer::QuickStartOrganizer(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tschnellspeicherform"));
    setWindowTitle(QStringLiteral("Schnellstart-Tasten Organisieren"));
    m_grid = new QTableWidget(0, 3, this);
    // With this off, Tab leaves the table for the buttons instead of stepping from cell to cell.
    m_grid->setTabKeyNavigation(false);
    m_grid->setObjectName(QStringLiteral("GridSchnellstart"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Taste"), QStringLiteral("Pos."), QStringLiteral("Pfad des Programm´s")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; every change goes through the edit dialog and is stored in
    // the book.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 200);
    Appearance::instance().addData(m_grid);

    auto* buttons = new QHBoxLayout;
    const auto make = [&](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // With this off, Enter inside the dialog does not fire New or Delete by accident.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* add = make(QStringLiteral("Neu"), "ButtonNeu");
    QPushButton* change = make(QStringLiteral("Ändern"), "ButtonAendern");
    QPushButton* del = make(QStringLiteral("Löschen"), "ButtonLoeschen");
    buttons->addSpacing(16);
    QPushButton* up = make(QStringLiteral("Hoch"), "ButtonHoch");
    QPushButton* down = make(QStringLiteral("Runter"), "ButtonRunter");
    buttons->addStretch(1);
    QPushButton* close = make(QStringLiteral("Schließen"), "ButtonSchliessen");
    connect(add, &QPushButton::clicked, this, &QuickStartOrganizer::addEntry);
    connect(change, &QPushButton::clicked, this, &QuickStartOrganizer::changeEntry);
    connect(del, &QPushButton::clicked, this, &QuickStartOrganizer::deleteEntry);
    connect(up, &QPushButton::clicked, this, [this] { moveEntry(true); });
    connect(down, &QPushButton::clicked, this, [this] { moveEntry(false); });
    // Closing simply accepts, because every change has already been stored when it was made.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // A double click acts like the change button, working on whatever row is current.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &QuickStartOrganizer::changeEntry);

    auto* v = new QVBoxLayout(this);
    v->addWidget(m_grid, 1);
    v->addLayout(buttons);
    resize(820, 400);

    // One edit dialog serves both new and changed entries; setValues refills it before each exec.
    m_edit = new QuickStartEditDialog(this);
}

bool QuickStartOrganizer::readable() {
    // This is false before setBook has been called and while the book is closed, and every action
    // checks it first.
    return m_book && m_book->isOpen();
}

void QuickStartOrganizer::showPosition(int position) {
    load(position);
}

void QuickStartOrganizer::load(int position) {
    // The list is emptied first, so a closed book or a read error shows an empty table and
    // currentPosition returns 0.
    m_entries.clear();
    if (readable()) {
        try {
            m_entries = entries(*m_book);
        } catch (const DbError& e) {
            Messages::error(QStringLiteral("Die Schnellstart-Tasten konnten nicht gelesen werden: ") +
                            e.message());
        }
    }
    m_grid->setRowCount(int(m_entries.size()));
    // The default is the last row. With five entries and no entry at position 9, row 4 is
    // selected; with no entries the value is -1 and nothing is selected.
    int row = int(m_entries.size()) - 1;
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        auto* name = new QTableWidgetItem(e.name);
        name->setTextAlignment(Qt::AlignCenter);
        auto* pos = new QTableWidgetItem(QString::number(e.position));
        pos->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(i, 0, name);
        m_grid->setItem(i, 1, pos);
        m_grid->setItem(i, 2, new QTableWidgetItem(e.path));
        // Entries are matched by their stored position, not by their row index.
        if (e.position == position)
            row = i;
    }
    if (row >= 0)
        m_grid->selectRow(row);
}

int QuickStartOrganizer::currentPosition() const {
    const int row = m_grid->currentRow();
    // Zero stands for no selection and also covers a current row beyond m_entries; every action
    // stops on it.
    return row >= 0 && row < m_entries.size() ? m_entries[row].position : 0;
}

void QuickStartOrganizer::addEntry() {
    if (!readable())
        return;
    m_edit->setValues(QString(), QString());
    if (m_edit->exec() != QDialog::Accepted)
        return;
    // If add does not report a position, this stays 0, and load then falls back to the last row
    // unless some entry holds position 0.
    int position = 0;
    try {
        const QString refused = add(*m_book, m_edit->name(), m_edit->path(), &position);
        if (!refused.isEmpty())
            Messages::warning(refused);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Der Eintrag konnte nicht gespeichert werden: ") + e.message());
    }
    // The table is reloaded even after a refusal or an error, so it always shows what the book now
    // holds.
    load(position);
}

void QuickStartOrganizer::changeEntry() {
    const int position = currentPosition();
    if (!readable() || !position)
        return;
    // Indexing here is in range, because a non-zero position comes only from a row inside
    // m_entries.
    const Entry& e = m_entries[m_grid->currentRow()];
    m_edit->setValues(e.name, e.path);
    // Cancelling stores nothing and skips the reload.
    if (m_edit->exec() != QDialog::Accepted)
        return;
    try {
        const QString refused = change(*m_book, position, m_edit->name(), m_edit->path());
        if (!refused.isEmpty())
            Messages::warning(refused);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Der Eintrag konnte nicht gespeichert werden: ") + e.message());
    }
    load(position);
}

void QuickStartOrganizer::deleteEntry() {
    const int position = currentPosition();
    if (!readable() || !position)
        return;
    // The question names the selected entry; answering no leaves everything untouched.
    if (!Messages::confirm(deleteQuestion(m_entries[m_grid->currentRow()].name)))
        return;
    try {
        const QString refused = QuickStart::remove(*m_book, position);
        if (!refused.isEmpty())
            Messages::warning(refused);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Der Eintrag konnte nicht gelöscht werden: ") + e.message());
    }
    // After a delete, the entry at position 1 is selected, or the last row when no entry has that
    // position.
    load(1);
}

void QuickStartOrganizer::moveEntry(bool up) {
    const int position = currentPosition();
    if (!readable() || !position)
        return;
    // The move call receives both the entry's id and its current position.
    const qint64 id = m_entries[m_grid->currentRow()].id;
    // For example, position 3 moves up to target 2 and down to target 4. At either end, move can
    // answer NotPossible.
    const int target = up ? position - 1 : position + 1;
    try {
        if (QuickStart::move(*m_book, id, position, target) == MoveResult::NotPossible) {
            // On NotPossible nothing is reloaded, so the selection stays on the entry that was to
            // be moved.
            Messages::information(notPossibleText());
            return;
        }
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Reihenfolge konnte nicht gespeichert werden: ") + e.message());
    }
    // Screen updates are held off while the rows are rebuilt, and the selection then follows the
    // moved entry to its target position.
    m_grid->setUpdatesEnabled(false);
    load(target);
    m_grid->setUpdatesEnabled(true);
}
