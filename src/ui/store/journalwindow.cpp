/*
 * Builds the journal window and keeps it in step with a book session. The filter row, the two
 * lists in a splitter and the button row are built once in the constructor. The date fields, the
 * kind box and m_bookingNr together make the filter, which reload(), the printed description and
 * the output all read. reload() reads the total count and the newest page of entries, with a pager
 * for older pages, then chooses the entry that was chosen before. Choosing an entry makes
 * showChanges() read that entry's rows in pages and word them through a JournalTexts::Reader for
 * the lower list.
 */
#include "journalwindow.h"

#include "app/clock.h"
#include "journalmodels.h"
#include "journaloutput.h"
#include "journalpurge.h"
#include "journaltexts.h"
#include "store/book.h"
#include "store/periodclosing.h"
#include "ui/common/datefield.h"
#include "ui/common/exportfiles.h"
#include "ui/common/messages.h"
#include "ui/common/reportpages.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using JournalModels::ChangeColumns;
using JournalModels::Changes;
using JournalModels::Entries;
using JournalModels::EntryColumns;

namespace {

// Entries and changed values are read in pages of these sizes as the lists are scrolled.
constexpr int kEntryPage = 200;
constexpr int kChangePage = 200;

// Gives "15.03.2025" for 15 March 2025. Callers check validity first, because an invalid date
// gives no usable text.
QString journalDate(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// The words are read as UTF-8 because "Einträge" has an umlaut. A count of 1 gives "1 Eintrag", 0
// gives "0 Einträge", and 1234 gives "1.234 Einträge" with the German thousands separator.
QString countText(qsizetype n, const char* one, const char* many) {
    return n == 1 ? QStringLiteral("1 ") + QString::fromUtf8(one)
                  : QLocale(QLocale::German).toString(qint64(n)) + QLatin1Char(' ') + QString::fromUtf8(many);
}

// The list is read-only and allows one selected row, so currentIndex() is the chosen entry. With
// word wrap off, every row gets one fixed height: the font's line height plus 6 pixels. The parent
// takes ownership of the view.
QTableView* makeList(QAbstractItemModel* model, const char* name, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

} // namespace

JournalWindow::JournalWindow(QWidget* parent) : MainPart(parent, Qt::Window) {
    setObjectName(QStringLiteral("TAenderungsprotokollform"));
    setWindowTitle(QStringLiteral("Änderungsprotokoll"));
    // buildUi() runs before any session is set, so every widget and model exists by the time
    // session signals, build() or setSession() use them.
    buildUi();
    resize(1180, 720);
}

JournalWindow::~JournalWindow() = default;

void JournalWindow::keyPressEvent(QKeyEvent* e) {
    // A window of its own, not a dialog: Escape that no control wanted closes it as a
    // dialog's does.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    MainPart::keyPressEvent(e);
}

// updateFilterTexts() must run after all three builders, because it touches m_to and m_allButton
// from the filter row, m_bookingLabel, and m_purgeButton from the button row.
void JournalWindow::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 10);
    outer->setSpacing(6);
    outer->addLayout(buildFilterRow());
    outer->addWidget(buildLists(), 1);
    outer->addLayout(buildButtonRow());
    updateFilterTexts();
}

QHBoxLayout* JournalWindow::buildFilterRow() {
    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(6);
    auto* fromLabel = new QLabel(QStringLiteral("Zeitraum &von"), this);
    m_from = new DateField(this);
    m_from->setObjectName(QStringLiteral("EditVon"));
    m_from->setCalendarPopup(true);
    m_from->setOptional(true);
    fromLabel->setBuddy(m_from);
    auto* toLabel = new QLabel(QStringLiteral("&bis"), this);
    m_to = new DateField(this);
    m_to->setObjectName(QStringLiteral("EditBis"));
    m_to->setCalendarPopup(true);
    m_to->setOptional(true);
    toLabel->setBuddy(m_to);
    auto* kindLabel = new QLabel(QStringLiteral("&Art"), this);
    m_kindBox = new QComboBox(this);
    m_kindBox->setObjectName(QStringLiteral("ComboArt"));
    // The data -1 marks "alle Arten", and filter() leaves the kind unset for it. Every other item
    // carries the kind's int value.
    m_kindBox->addItem(QStringLiteral("alle Arten"), -1);
    for (OperationKind k : JournalTexts::kinds())
        m_kindBox->addItem(operationKindName(k), int(k));
    kindLabel->setBuddy(m_kindBox);
    filterRow->addWidget(fromLabel);
    filterRow->addWidget(m_from);
    filterRow->addSpacing(4);
    filterRow->addWidget(toLabel);
    filterRow->addWidget(m_to);
    filterRow->addSpacing(16);
    filterRow->addWidget(kindLabel);
    filterRow->addWidget(m_kindBox);
    filterRow->addSpacing(16);
    m_bookingLabel = new QLabel(this);
    m_bookingLabel->setObjectName(QStringLiteral("LabelBuchung"));
    filterRow->addWidget(m_bookingLabel, 1);
    m_allButton = new QPushButton(QStringLiteral("alle &Einträge"), this);
    m_allButton->setObjectName(QStringLiteral("ButtonAlleEintraege"));
    m_allButton->setAutoDefault(false);
    m_allButton->setToolTip(QStringLiteral("nicht nur die Änderungen dieser Buchung"));
    filterRow->addWidget(m_allButton);

    // Only a change of "bis" updates the texts, because the purge button's caption and enabled
    // state depend on that date alone.
    connect(m_from, &DateField::dateChanged, this, [this] { reload(); });
    connect(m_to, &DateField::dateChanged, this, [this] {
        updateFilterTexts();
        reload();
    });
    connect(m_kindBox, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    // Clears the booking number, so the next read lists the whole journal with the current period
    // and kind.
    connect(m_allButton, &QPushButton::clicked, this, [this] {
        m_bookingNr = 0;
        updateFilterTexts();
        reload();
    });
    return filterRow;
}

QSplitter* JournalWindow::buildLists() {
    // The entry model is created before the output, which is given a reference to it.
    m_entries = new Entries(this);
    m_output = std::make_unique<JournalOutput>(this, m_session, *m_entries);
    m_changes = new Changes(this);
    auto* split = new QSplitter(Qt::Vertical, this);
    m_entryList = makeList(m_entries, "GridProtokoll", split);
    m_changeList = makeList(m_changes, "GridAenderungen", split);
    m_entryList->setColumnWidth(EntryColumns::Time, 150);
    m_entryList->setColumnWidth(EntryColumns::Name, 470);
    m_entryList->setColumnWidth(EntryColumns::Kind, 160);
    m_entryList->setColumnWidth(EntryColumns::State, 150);
    m_changeList->setColumnWidth(ChangeColumns::Table, 130);
    m_changeList->setColumnWidth(ChangeColumns::Record, 330);
    m_changeList->setColumnWidth(ChangeColumns::Change, 80);
    m_changeList->setColumnWidth(ChangeColumns::Field, 130);
    m_changeList->setColumnWidth(ChangeColumns::Before, 220);
    split->addWidget(m_entryList);
    split->addWidget(m_changeList);
    // With stretch 3 to 2, the entry list gets three fifths of any extra height.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    // Moving through the entry list refills the lower list with the rows of the newly current
    // entry.
    connect(m_entryList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showChanges(); });
    return split;
}

QHBoxLayout* JournalWindow::buildButtonRow() {
    auto* buttons = new QHBoxLayout;
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("LabelAnzahl"));
    buttons->addWidget(m_countLabel, 1);
    m_closingLabel = new QLabel(this);
    m_closingLabel->setObjectName(QStringLiteral("LabelAbschluss"));
    buttons->addWidget(m_closingLabel);
    buttons->addSpacing(16);
    auto* printButton = new QPushButton(QStringLiteral("&Drucken ..."), this);
    printButton->setObjectName(QStringLiteral("ButtonDrucken"));
    auto* pdfButton = new QPushButton(QStringLiteral("Als &PDF speichern ..."), this);
    pdfButton->setObjectName(QStringLiteral("ButtonPdf"));
    auto* csvButton = new QPushButton(QStringLiteral("Als &CSV exportieren ..."), this);
    csvButton->setObjectName(QStringLiteral("ButtonCsv"));
    m_purgeButton = new QPushButton(this);
    m_purgeButton->setObjectName(QStringLiteral("ButtonBereinigen"));
    auto* closeButton = new QPushButton(QStringLiteral("&Schließen"), this);
    closeButton->setObjectName(QStringLiteral("ButtonSchliessen"));
    for (QPushButton* b : {printButton, pdfButton, csvButton, m_purgeButton, closeButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // The gap goes just before the purge button, so the purge button sits apart from the print and
    // export buttons.
    buttons->insertSpacing(buttons->indexOf(m_purgeButton), 16);

    connect(printButton, &QPushButton::clicked, this, &JournalWindow::print);
    connect(pdfButton, &QPushButton::clicked, this, &JournalWindow::saveAsPdf);
    connect(csvButton, &QPushButton::clicked, this, &JournalWindow::exportCsv);
    connect(m_purgeButton, &QPushButton::clicked, this, &JournalWindow::purge);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    return buttons;
}

void JournalWindow::build(MainWindowContext& context) {
    // Reparenting to the main window keeps the current flags, including Qt::Window, so the window
    // stays a separate top-level window owned by the main window.
    if (QWidget* window = context.window(); window && parentWidget() != window)
        setParent(window, windowFlags());
    setSession(&context.session());
    if (QAction* entry = context.menuAction(QStringLiteral("MenuAenderungsprotokoll"))) {
        // The menu entry is enabled from the session's state now and then follows its opened and
        // closed signals.
        entry->setEnabled(bookOpen());
        connect(entry, &QAction::triggered, this, &JournalWindow::showJournal);
        connect(&context.session(), &BookSession::opened, entry, [entry] { entry->setEnabled(true); });
        connect(&context.session(), &BookSession::closed, entry, [entry] { entry->setEnabled(false); });
    }
    connect(&context.links(), &PartLinks::bookingsMenuFilling, this, &JournalWindow::addToGridMenu);
    context.addExitStep(0, [this] { close(); });
}

void JournalWindow::setSession(BookSession* session) {
    // Connections from the previous session are dropped so that its signals no longer reach this
    // window.
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
    if (!session)
        return;
    // Every committed change, of this program or another one on the same book, may add an
    // entry: the list follows while it shows, else when it is shown next.
    const auto follow = [this] {
        // A hidden window does not read the journal; it only marks the list as stale.
        if (isVisible())
            reload();
        else
            m_stale = true;
    };
    connect(session, &BookSession::changed, this, follow);
    connect(session, &BookSession::changedExternally, this, follow);
    connect(session, &BookSession::opened, this, follow);
    // On close, the lists empty and the booking filter is dropped, and updateFilterTexts() hides
    // "alle Einträge" and restores the plain title.
    connect(session, &BookSession::closed, this, [this] {
        m_bookingNr = 0;
        m_shownEntry = 0;
        m_entries->set({});
        m_changes->set({});
        updateFilterTexts();
    });
}

void JournalWindow::bookOpened() {
    // A newly opened book starts with no booking filter and no shown entry; the period and kind
    // are kept.
    m_bookingNr = 0;
    m_shownEntry = 0;
    m_stale = true;
    updateFilterTexts();
    if (isVisible())
        reload();
}

void JournalWindow::bookClosing() {
    close();
}

bool JournalWindow::bookOpen() const {
    return m_session && m_session->isOpen();
}

void JournalWindow::showJournal() {
    if (!bookOpen())
        return;
    // The booking filter is cleared but the period and kind stay as they were. The first row is
    // chosen only if reload() did not restore an earlier choice.
    m_bookingNr = 0;
    updateFilterTexts();
    reload();
    show();
    raise();
    activateWindow();
    if (m_entries->rowCount() > 0 && !m_entryList->currentIndex().isValid())
        chooseRow(0);
}

void JournalWindow::showBookingHistory(qint64 bookingNr) {
    if (!bookOpen() || bookingNr <= 0)
        return;
    // Every change of the booking, whenever and of whatever kind.
    m_bookingNr = bookingNr;
    // Without the blockers, each of the three resets would trigger its own reload. With them, the
    // single reload below sees all three resets at once.
    const QSignalBlocker b1(m_from), b2(m_to), b3(m_kindBox);
    m_from->setDate(QDate());
    m_to->setDate(QDate());
    m_kindBox->setCurrentIndex(0);
    reload();
    // Row 0 is the newest change of the booking; with no entries, the lower list is emptied.
    chooseRow(m_entries->rowCount() > 0 ? 0 : -1);
    // This call comes after reload() because the label's text is read from the first entry listed.
    updateFilterTexts();
    show();
    raise();
    activateWindow();
}

void JournalWindow::addToGridMenu(QMenu* menu, qint64 bookingNr) {
    QAction* a = menu->addAction(QStringLiteral("Verlauf dieser Buchung"));
    a->setObjectName(QStringLiteral("MenuVerlaufBuchung"));
    a->setEnabled(bookOpen() && bookingNr > 0);
    // The booking number is captured by value, so the action opens the history of the booking it
    // was added for.
    connect(a, &QAction::triggered, this, [this, bookingNr] { showBookingHistory(bookingNr); });
}

JournalFilter JournalWindow::filter() const {
    JournalFilter f;
    f.from = m_from->date();
    f.to = m_to->date();
    if (const int kind = m_kindBox->currentData().toInt(); kind >= 0)
        f.kind = OperationKind(kind);
    f.bookingNr = m_bookingNr;
    return f;
}

void JournalWindow::reload() {
    m_stale = false;
    // The chosen entry is remembered by id, not by row, because new entries at the top shift every
    // row below them.
    const qint64 chosen = m_entryList->currentIndex().isValid()
                              ? m_entries->rows().value(m_entryList->currentIndex().row()).id
                              : 0;
    QList<JournalEntry> entries;
    qint64 total = 0;
    Entries::Pager more;
    if (bookOpen()) {
        try {
            Book& book = m_session->book();
            const JournalFilter f = filter();
            // The total counts all entries that match the filter, so the label shows the full
            // number even though only the first page is read.
            total = Journal::count(book, f);
            entries = Journal::newestEntries(book, f, 0, kEntryPage);
            // Older entries are read as the list is scrolled down to them.
            if (entries.size() == kEntryPage) {
                // The pager outlives this call. It holds the session as a QPointer and returns
                // nothing once that session is gone or closed.
                QPointer<BookSession> session = m_session;
                // The id of the last entry read is shared, so every copy of the pager moves on
                // from the same place. Each page passes that id, where the first read passed 0.
                auto oldest = std::make_shared<qint64>(entries.last().id);
                more = [session, f, oldest]() -> QList<JournalEntry> {
                    if (!session || !session->isOpen() || *oldest <= 1)
                        return {};
                    try {
                        const QList<JournalEntry> page =
                            Journal::newestEntries(session->book(), f, *oldest, kEntryPage);
                        if (!page.isEmpty())
                            *oldest = page.last().id;
                        return page;
                    } catch (const DbError&) {
                        return {};
                    }
                };
            }
        } catch (const DbError& e) {
            // On a read error the message takes the count label's place, and the closing label is
            // left as it was.
            m_countLabel->setText(QStringLiteral("Das Protokoll ließ sich nicht lesen: ") + e.message());
            m_entries->set({});
            m_changes->set({});
            m_shownEntry = 0;
            return;
        }
    }
    m_entries->set(std::move(entries), std::move(more));
    m_countLabel->setText(countText(total, "Eintrag", "Einträge"));
    m_closingLabel->setText(bookOpen() ? closingText() : QString());
    int row = -1;
    if (chosen > 0) {
        // An entry chosen further down the list than the first page is read up to again.
        while (m_entries->canFetchMore() && !m_entries->rows().isEmpty() &&
               m_entries->rows().last().id > chosen)
            m_entries->fetchMore();
        const QList<JournalEntry>& listed = m_entries->rows();
        const auto at = std::find_if(listed.begin(), listed.end(),
                                     [chosen](const JournalEntry& e) { return e.id == chosen; });
        // If the chosen entry no longer matches the filter, row stays -1 and the lower list
        // empties.
        row = at == listed.end() ? -1 : int(at - listed.begin());
    }
    chooseRow(row);
    if (m_bookingNr != 0)
        updateFilterTexts();
}

void JournalWindow::chooseRow(int row) {
    if (row < 0 || row >= m_entries->rowCount()) {
        // A row out of range, including -1, clears the choice and the lower list.
        m_entryList->setCurrentIndex(QModelIndex());
        m_changes->set({});
        m_shownEntry = 0;
        return;
    }
    m_entryList->setCurrentIndex(m_entries->index(row, 0));
    m_entryList->scrollTo(m_entries->index(row, 0));
    // This call is needed because setCurrentIndex on the row already current emits no
    // currentRowChanged. When the row did change, the second call returns early because the entry
    // is already shown.
    showChanges();
}

void JournalWindow::showChanges() {
    const QModelIndex current = m_entryList->currentIndex();
    if (!current.isValid() || !bookOpen()) {
        m_changes->set({});
        m_shownEntry = 0;
        return;
    }
    // An entry that wrote no rows leaves the lower list empty, so choosing it again reads it anew.
    const qint64 id = m_entries->rows().at(current.row()).id;
    // The same entry read anew (another change of the book) keeps the rows already shown.
    if (id == m_shownEntry && m_changes->rowCount() > 0)
        return;
    m_shownEntry = id;
    // The rows are read and worded a page at a time: the first page now, the next ones as the
    // list is scrolled to them.
    struct Paging {
        std::unique_ptr<JournalRowReader> rows;
        std::unique_ptr<JournalTexts::Reader> texts;
    };
    auto paging = std::make_shared<Paging>();
    QPointer<BookSession> session = m_session;
    auto page = [paging, session]() -> QVector<JournalTexts::Line> {
        QVector<JournalTexts::Line> lines;
        if (!session || !session->isOpen() || !paging->rows)
            return lines;
        try {
            // One journal row can give several lines, since an inserted row lists each filled
            // column. Rows are therefore read until at least kChangePage lines exist or the rows
            // end, and a page can run past kChangePage.
            while (lines.size() < kChangePage && !paging->rows->atEnd())
                for (const JournalRow& row : paging->rows->next(kChangePage))
                    lines += paging->texts->lines(row);
        } catch (const DbError& e) {
            JournalTexts::Line failed;
            failed.record = QStringLiteral("Die Zeilen ließen sich nicht lesen: ") + e.message();
            lines << failed;
            // Dropping the row reader makes later pages return nothing, and the error line is the
            // last one shown.
            paging->rows.reset();
        }
        return lines;
    };
    QVector<JournalTexts::Line> first;
    try {
        Book& book = m_session->book();
        paging->rows = std::make_unique<JournalRowReader>(book, id);
        paging->texts = std::make_unique<JournalTexts::Reader>(book);
        first = page();
    } catch (const DbError& e) {
        JournalTexts::Line failed;
        failed.record = QStringLiteral("Die Zeilen ließen sich nicht lesen: ") + e.message();
        m_changes->set({failed});
        return;
    }
    // More pages are offered only while the row reader exists and has rows left.
    const bool more = paging->rows && !paging->rows->atEnd();
    m_changes->set(std::move(first), more ? Changes::Pager(page) : Changes::Pager());
}

void JournalWindow::updateFilterTexts() {
    const QDate to = m_to->date();
    m_purgeButton->setText(to.isValid() ? QStringLiteral("Protokoll bereinigen bis ") + journalDate(to)
                                        : QStringLiteral("Protokoll bereinigen bis ..."));
    // Purging needs a last day, so the button is enabled only when "bis" holds a valid date.
    m_purgeButton->setEnabled(to.isValid());
    m_purgeButton->setToolTip(to.isValid() ? QString()
                                           : QStringLiteral("Erst im Feld \"bis\" den letzten Tag eingeben"));
    m_allButton->setVisible(m_bookingNr != 0);
    if (m_bookingNr == 0) {
        m_bookingLabel->clear();
        setWindowTitle(QStringLiteral("Änderungsprotokoll"));
        return;
    }
    // The booking as its newest recorded row shows it.
    QString record = QStringLiteral("Buchung Nr. %1").arg(m_bookingNr);
    if (bookOpen() && m_entries->rowCount() > 0) {
        try {
            JournalTexts::Reader reader(m_session->book());
            JournalRowReader rows(m_session->book(), m_entries->rows().first().id);
            // The newest entry's rows are read 200 at a time and stop at the first match. The
            // table name is compared without regard to case.
            for (bool found = false; !found && !rows.atEnd();)
                for (const JournalRow& row : rows.next(kChangePage))
                    if (!found &&
                        row.table.compare(QLatin1String("Zahlungen_TB"), Qt::CaseInsensitive) == 0 &&
                        row.key == QString::number(m_bookingNr)) {
                        record = reader.record(row);
                        found = true;
                    }
        } catch (const DbError&) {
        }
    }
    // Kept for filterDescription(), so the printed heading names the booking as the label does.
    m_bookingText = record;
    m_bookingLabel->setText(QStringLiteral("Verlauf: ") + record);
    setWindowTitle(QStringLiteral("Änderungsprotokoll - Verlauf dieser Buchung"));
}

QString JournalWindow::filterDescription() const {
    QStringList parts;
    const JournalFilter f = filter();
    // A period of 01.03.2025 and 31.03.2025 with a kind gives "Zeitraum 01.03.2025 bis 31.03.2025,
    // Art: <kind>". With only one end set, it gives "ab …" or "bis …".
    if (f.from.isValid() && f.to.isValid())
        parts << QStringLiteral("Zeitraum %1 bis %2").arg(journalDate(f.from), journalDate(f.to));
    else if (f.from.isValid())
        parts << QStringLiteral("ab %1").arg(journalDate(f.from));
    else if (f.to.isValid())
        parts << QStringLiteral("bis %1").arg(journalDate(f.to));
    if (f.kind)
        parts << QStringLiteral("Art: ") + operationKindName(*f.kind);
    if (f.bookingNr != 0)
        parts << QStringLiteral("Verlauf: ") + m_bookingText;
    return parts.isEmpty() ? QStringLiteral("alle Einträge") : parts.join(QStringLiteral(", "));
}

QString JournalWindow::closingText() const {
    try {
        // A read error leaves the closing label empty instead of showing a message.
        return PeriodClosing::stateText(m_session->book());
    } catch (const DbError&) {
        return QString();
    }
}

QString JournalWindow::closingsDescription() const {
    QStringList parts;
    try {
        // Each closing gives "bis <day>", with the day of closing and the user in brackets when
        // its time is valid. A read error keeps the parts read so far, so an error before the
        // first closing prints as none closed.
        for (const PeriodClosing::Closing& c : PeriodClosing::closings(m_session->book())) {
            QString part = QStringLiteral("bis ") + journalDate(c.until);
            if (c.at.isValid())
                part += QStringLiteral(" (am ") + journalDate(c.at.date()) +
                        (c.user.isEmpty() ? QString() : QStringLiteral(", ") + c.user) + QLatin1Char(')');
            parts << part;
        }
    } catch (const DbError&) {
    }
    return parts.isEmpty() ? QStringLiteral("Kein Zeitraum abgeschlossen.")
                           : QStringLiteral("Abgeschlossene Zeiträume: ") + parts.join(QStringLiteral("; "));
}

int JournalWindow::entryCount() const {
    // These count only what the models have read so far, since both lists read on in pages.
    return m_entries->rowCount();
}

QStringList JournalWindow::entryTexts(int row) const {
    QStringList out;
    for (int c = 0; c < EntryColumns::Count; ++c)
        out << EntryColumns::text(m_entries->rows().at(row), c);
    return out;
}

int JournalWindow::changeCount() const {
    return m_changes->rowCount();
}

QStringList JournalWindow::changeTexts(int row) const {
    QStringList out;
    for (int c = 0; c < ChangeColumns::Count; ++c)
        out << ChangeColumns::text(m_changes->rows().at(row), c);
    return out;
}

Report JournalWindow::report() {
    // The printed report and the PDF get the same filter and closing descriptions. The CSV export
    // gets neither.
    return m_output->report(filterDescription(), closingsDescription());
}

void JournalWindow::print() {
    m_output->print(filterDescription(), closingsDescription());
}

bool JournalWindow::saveAsPdf() {
    return m_output->saveAsPdf(filterDescription(), closingsDescription());
}

bool JournalWindow::exportCsv() {
    return m_output->exportCsv();
}

bool JournalWindow::purge() {
    // The last day comes from "bis". Without an open book or that date, it returns false before
    // anything is asked or removed.
    const QDate until = m_to->date();
    if (!bookOpen() || !until.isValid())
        return false;
    return JournalPurge::run(m_session->book(), until);
}
