/*
 * Builds and drives the document box. The constructor lays out either a drop-down row (cost
 * centre) or a short list (booking), hangs one popup menu on whichever widget holds the entries,
 * and installs the file-dialog and sort-dialog seams. Data runs from the book through reload,
 * which fetches the owner's documents into m_docs, to fill, which shows the Box made from them as
 * caption and entries and then sets the selection. Each command reads the selected entry through
 * currentIndex and hasEntry, changes the book and reloads. m_filling keeps updatePosition from
 * reacting to the index signals that clearing and filling the drop-down send.
 */
#include "documentbox.h"
#include "sortdocumentsdialog.h"

#include "app/shell.h"
#include "session/booksession.h"
#include "store/book.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Documents;

DocumentBox::DocumentBox(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
    setObjectName(QStringLiteral("DocumentBox"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("LabelUnterlagen"));
    top->addWidget(m_caption, 1);
    // Created before either row is built, because buildChooserRow puts it at the end of the
    // drop-down row, while a booking box puts it beside the caption.
    m_open = new QPushButton(QStringLiteral("Öffnen"), this);
    m_open->setObjectName(QStringLiteral("ButtonDokumentOeffnen"));
    m_open->setToolTip(QStringLiteral("Dokument öffnen"));
    m_open->setAutoDefault(false);
    connect(m_open, &QPushButton::clicked, this, &DocumentBox::openCurrent);

    // The widget whose right-click opens the popup: the drop-down for a cost centre, the list for
    // a booking.
    QWidget* entriesWidget = nullptr;
    if (kind == Kind::CostCentre) {
        v->addLayout(top);
        v->addLayout(buildChooserRow());
        entriesWidget = m_combo;
    } else {
        top->addWidget(m_open);
        v->addLayout(top);
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("ListUnterlagen"));
        m_list->setToolTip(QStringLiteral("Rechts-Click  >>>  Datei-Pfad Anzeigen"));
        m_list->setFixedHeight(m_list->fontMetrics().height() * 4 + 10);
        connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { openCurrent(); });
        v->addWidget(m_list);
        entriesWidget = m_list;
    }
    // Only after entriesWidget is set, since the popup's context-menu signal is connected to that
    // widget.
    buildPopupMenu(entriesWidget);

    if (kind == Kind::CostCentre)
        m_sortDialog = new SortDocumentsDialog(this);

    // Both seams keep an OnTopSuspend guard alive for as long as their modal dialog is open.
    chooseFile = [this](const QString& caption) {
        OnTopSuspend guard;
        return QFileDialog::getOpenFileName(this, caption);
    };
    execSortDialog = [](SortDocumentsDialog& dialog) {
        OnTopSuspend guard;
        dialog.exec();
    };
    // Starts with no owner, so the box shows its empty state and the open button is disabled until
    // setOwner.
    clear();
}

QHBoxLayout* DocumentBox::buildChooserRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("ComboUnterlagen"));
    m_combo->setToolTip(QStringLiteral("Rechts-Click  >>>  Neu, Löschen..."));
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(16);
    // Clearing and filling the drop-down changes its index. While m_filling is set these changes
    // are ignored, and setCurrentIndex updates the position itself once it is done.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            updatePosition();
    });
    row->addWidget(m_combo, 1);
    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("ButtonDokumentZurueck"));
    m_previous->setArrowType(Qt::LeftArrow);
    m_previous->setToolTip(QStringLiteral("vorheriges Dokument"));
    connect(m_previous, &QToolButton::clicked, this, &DocumentBox::selectPrevious);
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("ButtonDokumentVor"));
    m_next->setArrowType(Qt::RightArrow);
    m_next->setToolTip(QStringLiteral("nächstes Dokument"));
    connect(m_next, &QToolButton::clicked, this, &DocumentBox::selectNext);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("LabelDokumentPosition"));
    // Room for "99 von 99" so the row does not jump.
    m_position->setMinimumWidth(m_position->fontMetrics().horizontalAdvance(QStringLiteral("99 von 99")) + 6);
    row->addWidget(m_position);
    row->addWidget(m_open);
    return row;
}

void DocumentBox::buildPopupMenu(QWidget* entriesWidget) {
    m_menu = new QMenu(this);
    m_add = m_menu->addAction(QStringLiteral("Unterlagen hinzufügen"), this, &DocumentBox::addDocument);
    m_unlink = m_menu->addAction(QStringLiteral("Verknüpfung löschen"), this, &DocumentBox::unlinkCurrent);
    if (m_kind == Kind::CostCentre)
        m_sort = m_menu->addAction(QStringLiteral("Dokumente Sortieren"), this, &DocumentBox::sortDocuments);
    m_menu->addSeparator();
    m_path = m_menu->addAction(QStringLiteral("Datei-Pfad ?"), this, &DocumentBox::showPath);
    // The actions are enabled or disabled afresh by prepareMenu each time the menu opens.
    entriesWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(entriesWidget, &QWidget::customContextMenuRequested, this,
            [this, entriesWidget](const QPoint& p) {
                prepareMenu();
                m_menu->exec(entriesWidget->mapToGlobal(p));
            });
}

void DocumentBox::setBook(Book* book) {
    m_book = book;
    if (m_sortDialog)
        m_sortDialog->setBook(book);
}

void DocumentBox::followChanges(BookSession* session) {
    // A box with no valid owner ignores document changes, so an emptied box stays empty.
    connect(session, &BookSession::changed, this, [this](BookChanges what) {
        if (what.testFlag(BookChange::Documents) && m_owner.isValid())
            reload();
    });
    // Closing the session drops the owner, so later change reports do nothing until setOwner is
    // called again.
    connect(session, &BookSession::closed, this, &DocumentBox::clear);
}

void DocumentBox::setOwner(const Owner& owner) {
    m_owner = owner;
    reload();
}

void DocumentBox::clear() {
    m_owner = Owner();
    m_docs.clear();
    fill(-1);
}

void DocumentBox::reload() {
    // Emptied first, so a closed book, an invalid owner or a failed read all leave the box showing
    // no documents rather than stale ones.
    m_docs.clear();
    if (m_book && m_book->isOpen() && m_owner.isValid()) {
        try {
            m_docs = list(*m_book, m_owner);
        } catch (const DbError& e) {
            Messages::error(QStringLiteral("Die Dokumente konnten nicht gelesen werden: ") + e.message());
        }
    }
    // Selects the first entry; setCurrentIndex clamps this to -1 when there are no rows.
    fill(0);
}

void DocumentBox::fill(int select) {
    m_filling = true;
    const bool valid = m_owner.isValid();
    // The first argument is true for every cost-centre box and for a box whose owner is a
    // contract.
    const Box b = box(m_kind == Kind::CostCentre || m_owner.isContract(), m_docs);
    if (m_combo)
        m_combo->clear();
    if (m_list)
        m_list->clear();
    if (valid) {
        m_caption->setText(b.caption);
        for (int i = 0; i < b.entries.size(); ++i) {
            if (m_combo)
                m_combo->addItem(b.entries[i]);
            if (m_list) {
                auto* item = new QListWidgetItem(b.entries[i], m_list);
                // With no documents the Box has a placeholder entry (the one to add a document),
                // which the list greys out.
                if (b.placeholder)
                    item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            }
        }
    } else {
        // With no owner, a cost-centre box keeps its bare caption and a booking box shows none.
        m_caption->setText(m_kind == Kind::CostCentre ? QStringLiteral("Unterlagen:") : QString());
    }
    m_open->setEnabled(valid);
    // Laid out now rather than on the list's own timer, which painted it once more after
    // the window had been painted.
    if (m_list)
        m_list->doItemsLayout();
    // Cleared before the final setCurrentIndex, which sets and clears the flag itself and then
    // updates the position.
    m_filling = false;
    // The list leaves the entry to add a document unselected; the drop-down must show it.
    setCurrentIndex(valid && (m_combo || !b.placeholder) ? select : -1);
}

int DocumentBox::currentIndex() const {
    return m_combo ? m_combo->currentIndex() : m_list->currentRow();
}

void DocumentBox::setCurrentIndex(int index) {
    // Clamps only from above: 5 with 3 rows becomes 2, and 0 with no rows becomes -1 (no
    // selection). Negative values pass through, so -1 clears the selection.
    const int count = m_combo ? m_combo->count() : m_list->count();
    if (index >= count)
        index = count - 1;
    m_filling = true;
    if (m_combo)
        m_combo->setCurrentIndex(index);
    else
        m_list->setCurrentRow(index);
    m_filling = false;
    updatePosition();
}

bool DocumentBox::hasEntry() const {
    // The placeholder row lies at or past the end of m_docs, so it counts as no entry. With no
    // documents, row 0 is the placeholder and m_docs.size() is 0, so the result is false.
    const int i = currentIndex();
    return i >= 0 && i < m_docs.size();
}

qint64 DocumentBox::currentId() const {
    return hasEntry() ? m_docs[currentIndex()].id : 0;
}

QString DocumentBox::caption() const {
    return m_caption->text();
}

QStringList DocumentBox::entries() const {
    QStringList out;
    if (m_combo)
        for (int i = 0; i < m_combo->count(); ++i)
            out << m_combo->itemText(i);
    else
        for (int i = 0; i < m_list->count(); ++i)
            out << m_list->item(i)->text();
    return out;
}

QString DocumentBox::positionText() const {
    // A booking box has no position label, so the text is worked out on demand from the current
    // row and the document count.
    return m_position ? m_position->text() : Documents::positionText(currentIndex(), int(m_docs.size()));
}

void DocumentBox::updatePosition() {
    if (m_position)
        m_position->setText(Documents::positionText(hasEntry() ? currentIndex() : -1, int(m_docs.size())));
}

void DocumentBox::selectPrevious() {
    if (hasEntry() && currentIndex() > 0)
        setCurrentIndex(currentIndex() - 1);
}

void DocumentBox::selectNext() {
    // With 3 documents and the third selected, 2 + 1 < 3 fails and the selection stays.
    if (hasEntry() && currentIndex() + 1 < m_docs.size())
        setCurrentIndex(currentIndex() + 1);
}

void DocumentBox::prepareMenu() {
    const bool valid = m_owner.isValid() && m_book && m_book->isOpen();
    m_add->setEnabled(valid);
    m_unlink->setEnabled(valid && hasEntry());
    if (m_sort)
        m_sort->setEnabled(valid && m_docs.size() > 1);
    m_path->setEnabled(valid && hasEntry());
}

void DocumentBox::addDocument() {
    if (!m_owner.isValid() || !m_book || !m_book->isOpen())
        return;
    // Declining the question returns without commandFinished, whereas cancelling the file dialog
    // below emits it.
    if (!Messages::confirm(addQuestion(m_owner)))
        return;
    const QString path = chooseFile(QStringLiteral("Dokument auswählen"));
    if (path.isEmpty()) {
        Q_EMIT commandFinished();
        return;
    }
    try {
        const AddResult r = add(*m_book, m_owner, path);
        if (!r.ok)
            Messages::warning(r.message);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Das Dokument konnte nicht verknüpft werden: ") + e.message());
    }
    // Reloads even after a refusal or a failure, so the box matches what the book now holds.
    reload();
    Q_EMIT commandFinished();
}

void DocumentBox::unlinkCurrent() {
    // Emits commandFinished even when there is nothing to unlink, so the tab still gets its focus
    // back.
    if (!hasEntry() || !m_book || !m_book->isOpen()) {
        Q_EMIT commandFinished();
        return;
    }
    // Copied before the question, so the id that is unlinked stays the one the user was asked
    // about even if m_docs is reloaded while the dialog is open.
    const Document doc = m_docs[currentIndex()];
    if (!Messages::confirm(unlinkQuestion(doc.name)))
        return;
    try {
        unlink(*m_book, doc.id);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Verknüpfung konnte nicht gelöscht werden: ") + e.message());
    }
    reload();
    Q_EMIT commandFinished();
}

void DocumentBox::showPath() {
    if (!hasEntry() || !m_book || !m_book->isOpen())
        return;
    try {
        // The path is read fresh from the book instead of from m_docs.
        Messages::information(read(*m_book, currentId()).path);
    } catch (const DbError& e) {
        Messages::error(e.message());
    }
}

void DocumentBox::openCurrent() {
    if (!m_owner.isValid() || !m_book || !m_book->isOpen())
        return;
    if (!hasEntry()) {
        // With the placeholder selected, the open button adds a document instead.
        addDocument();
        return;
    }
    // Kept so the same row can be selected again after the relink's reload.
    const int index = currentIndex();
    Document doc;
    try {
        doc = read(*m_book, currentId());
    } catch (const DbError& e) {
        Messages::error(e.message());
        return;
    }
    if (doc.id == 0) { // unlinked meanwhile
        reload();
        return;
    }
    // An existing file is handed to the shell. A missing one leads to the offer to point the link
    // at the file's new place.
    if (QFileInfo(doc.path).isFile()) {
        if (!Shell::current().openUrl(QUrl::fromLocalFile(doc.path).toString()))
            Messages::warning(QStringLiteral("Für die Datei  \"") + doc.path +
                              QStringLiteral("\"  ist kein Programm zum Öffnen eingerichtet."));
        return;
    }
    // The file was moved or deleted: the link may follow it to its new place.
    if (!Messages::confirm(relinkQuestion(doc.path)))
        return;
    const QString path = chooseFile(QStringLiteral("Neuen Ort der Datei wählen"));
    if (path.isEmpty())
        return;
    try {
        const QString refusal = relink(*m_book, doc.id, path);
        if (!refusal.isEmpty())
            Messages::warning(refusal);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Verknüpfung konnte nicht geändert werden: ") + e.message());
    }
    reload();
    // setCurrentIndex clamps the index if the list has become shorter.
    setCurrentIndex(index);
}

void DocumentBox::sortDocuments() {
    if (!m_sortDialog || !m_owner.isValid() || m_docs.size() < 2)
        return;
    // Book and owner are handed over again each time, since either may have changed since setBook.
    m_sortDialog->setBook(m_book);
    m_sortDialog->setOwner(m_owner);
    execSortDialog(*m_sortDialog);
    // Picks up the order the dialog may have saved.
    reload();
}
