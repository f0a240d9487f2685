/*
 * Assembles the notes tab from an editor, its format toolbar, a ShownSheet holding the page's
 * position, id, name and modified state, a SheetFiles helper for import and export, the sheet list
 * panel and an optional timer area, and wires their signals together. build() must run before
 * anything reads settings, because m_settings stays null until then; bookOpened() then fills the
 * list through loadList. Choosing a row runs chooseRow, which leaves the current sheet and calls
 * loadSheetId; ShownSheet's displayed signal then brings sheetDisplayed, which syncs list row,
 * label, status and toolbar. m_filling is set around the list changes the tab makes itself, so
 * currentRowChanged does not reach chooseRow.
 */
#include "notestab.h"

#include "app/settings.h"
#include "noteeditor.h"
#include "notes/notelinks.h"
#include "notes/notesheets.h"
#include "notetoolbar.h"
#include "sheetfiles.h"
#include "sheetlist.h"
#include "sheetlistpanel.h"
#include "shownsheet.h"
#include "ui/common/appearance.h"
#include "ui/common/browserchoice.h"
#include "ui/common/messages.h"
#include "ui/common/namedialog.h"
#include "ui/common/ontop.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

// The editor is created first because the toolbar, ShownSheet and SheetFiles all take it;
// SheetFiles also takes the ShownSheet by reference, so that must exist before it.
NotesTab::NotesTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("TabMerkzettel"));
    m_editor = new NoteEditor(this);
    m_editor->setObjectName(QStringLiteral("NotizEditor"));
    m_toolbar = new NoteToolbar(m_editor, this);
    m_sheet = new ShownSheet(m_editor, this);
    m_files = new SheetFiles(*m_sheet, m_editor, this);

    // Below the editor: the sheet list with its switches, and right of it the timers once
    // they are put there.
    auto* lower = new QWidget(this);
    m_listPanel = new SheetListPanel(lower);
    m_timerArea = new QWidget(lower);
    m_timerArea->setObjectName(QStringLiteral("TimerBereich"));
    m_timerLayout = new QVBoxLayout(m_timerArea);
    m_timerLayout->setContentsMargins(0, 0, 0, 0);
    // The timer area stays hidden until setTimerPanel hands it a panel.
    m_timerArea->hide();
    auto* row = new QHBoxLayout(lower);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(m_listPanel, 0, Qt::AlignTop);
    // The timer area takes the spare width (stretch 1) while the list keeps its own width and sits
    // at the top of the row.
    row->addWidget(m_timerArea, 1);
    row->addStretch(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_editor, 1);
    layout->addWidget(lower);

    connectEditor();
    connectParts();
    // The default answer comes from the name dialog; since askName is a public member, it can be
    // replaced by anything with the same signature.
    askName = [this](const QString& title, const QString& preset) {
        return NameDialog::getName(this, title, preset);
    };
    // No sheet is shown yet, so the editor starts disabled; updateModifiedState only sets the
    // toolbar's save icon here, because m_context is still null.
    m_editor->setEnabled(false);
    updateModifiedState();
}

NotesTab::~NotesTab() = default;

void NotesTab::connectEditor() {
    // Any change of the document's modified flag updates the save icon and, when this tab is
    // current, the status text.
    connect(m_editor->document(), &QTextDocument::modificationChanged, this,
            [this] { updateModifiedState(); });
    connect(m_editor, &NoteEditor::focusEntered, this, [this] {
        // Before the user types, the page catches up with another program's writes.
        if (m_session)
            m_session->checkExternalChanges();
        m_listPanel->untickDragging();
        // The status names the sheet only while one is shown (id non-zero).
        if (m_context && m_sheet->id())
            m_context->setStatusText(StatusPanel::Book,
                                     NoteSheets::statusText(m_sheet->name(), isModified()));
    });
    connect(m_editor, &NoteEditor::focusLeft, this, [this](Qt::FocusReason reason) {
        if (m_context)
            m_context->setStatusText(StatusPanel::Book, QStringLiteral("Design: ") + styleName());
        // A context menu or another window taking the focus does not leave the sheet; the
        // rest waits until the focus has arrived where it goes.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            QTimer::singleShot(0, this, &NotesTab::editorLeft);
    });
    connect(m_editor, &NoteEditor::doubleClicked, this, [this](const QPoint& pos) {
        const QString address = NoteLinks::openable(m_editor->linkAt(pos));
        // NoteLinks::openable gives an empty string for anything that cannot be opened; a double
        // click on such text does nothing.
        if (!address.isEmpty())
            BrowserChoice::instance().open(address);
    });
    connect(m_editor, &NoteEditor::menuRequested, this, [this](const QPoint& globalPos) {
        // The menu is owned here; exec blocks until it closes, and the menu is destroyed when the
        // lambda returns.
        const std::unique_ptr<QMenu> menu = editorMenu();
        menu->exec(globalPos);
    });
}

void NotesTab::connectParts() {
    connect(m_toolbar, &NoteToolbar::saveRequested, this, &NotesTab::saveSheet);
    connect(m_toolbar, &NoteToolbar::importRequested, m_files, &SheetFiles::importIntoSheet);
    connect(m_toolbar, &NoteToolbar::exportRequested, m_files, &SheetFiles::exportSheet);
    // After an import changed the page's text, the toolbar re-reads the format at the cursor.
    connect(m_files, &SheetFiles::pageImported, m_toolbar, &NoteToolbar::sync);
    connect(m_sheet, &ShownSheet::displayed, this, &NotesTab::sheetDisplayed);
    connect(m_sheet, &ShownSheet::cleared, this, [this] {
        // With no sheet shown, the label gets the counts 0 of 0.
        m_listPanel->label()->setText(NoteSheets::listLabel(0, 0));
        updateModifiedState();
    });
    SheetList* list = m_listPanel->list();
    // Rows changed by the user arrive in chooseRow; rows set by the tab are filtered there through
    // m_filling.
    connect(list, &QListWidget::currentRowChanged, this, &NotesTab::chooseRow);
    connect(list, &SheetList::moveRequested, this, &NotesTab::afterMove);
    connect(m_listPanel, &SheetListPanel::manualOrderChosen, this, &NotesTab::setManualOrder);
    connect(m_listPanel, &SheetListPanel::autoSaveChosen, this, &NotesTab::setAutoSave);
    connect(m_listPanel, &SheetListPanel::newRequested, this, &NotesTab::newSheet);
    connect(m_listPanel, &SheetListPanel::renameRequested, this, &NotesTab::renameSheet);
    connect(m_listPanel, &SheetListPanel::deleteRequested, this, &NotesTab::deleteSheet);
}

QString NotesTab::caption() const {
    return QStringLiteral("Merkzettel / Timer");
}

// A previous panel is taken out of the layout and hidden, but stays parented to the timer area;
// passing the same panel again removes and re-adds it.
void NotesTab::setTimerPanel(QWidget* panel) {
    if (m_timerPanel) {
        m_timerLayout->removeWidget(m_timerPanel);
        m_timerPanel->hide();
    }
    m_timerPanel = panel;
    if (panel) {
        panel->setParent(m_timerArea);
        m_timerLayout->addWidget(panel);
        panel->show();
    }
    // The area is visible exactly while a panel is set.
    m_timerArea->setVisible(panel != nullptr);
}

SheetList* NotesTab::sheetList() const {
    return m_listPanel->list();
}

QLabel* NotesTab::listLabel() const {
    return m_listPanel->label();
}

int NotesTab::currentPosition() const {
    return m_sheet->position();
}

qint64 NotesTab::currentId() const {
    return m_sheet->id();
}

QString NotesTab::currentName() const {
    return m_sheet->name();
}

bool NotesTab::isModified() const {
    return m_sheet->isModified();
}

// ---- the main window --------------------------------------------------------------------

TreeUse NotesTab::treeUse() const {
    TreeUse use;
    use.mode = CategoryTreeOptions::Mode::CostCentres;
    use.untouched = true;
    return use;
}

void NotesTab::build(MainWindowContext& context) {
    // The pointers must be in place before applySettings, which dereferences m_settings.
    m_context = &context;
    m_session = &context.session();
    m_settings = &context.settings();
    m_sheet->setSession(m_session);
    m_sheet->setSettings(*m_settings);
    m_toolbar->setSettings(*m_settings);
    m_listPanel->setSettings(*m_settings);
    applySettings();
    m_files->setSession(m_session);
    // The timers' panel stands in this tab's timer area.
    if (MainPart* timers = context.part(QStringLiteral("TimerPanel")))
        setTimerPanel(timers);
    connect(&context.links(), &PartLinks::noteSheetRequested, this, [this](qint64 id) { showSheet(id); });
    // The two exit steps are registered with orders 10 and 31; the first leaves a sheet with
    // unstored edits, the second lets ShownSheet ask about them.
    context.addExitStep(kExitOrderLeave, [this] {
        if (isModified())
            m_sheet->leave(false);
    });
    context.addExitStep(kExitOrderQuestion, [this] { m_sheet->askAtExit(); });
    // Another program wrote the book: the list and the page show what it holds; a page
    // with edits not stored yet stays (storing then finds the other text and asks).
    connect(m_session, &BookSession::changedExternally, this, [this] {
        // External writes are only followed while a book is open and this tab is the current one;
        // the page is reloaded only when it holds no unstored edits.
        if (bookOpen() && m_context && m_context->isCurrentTab(this))
            loadList(!isModified());
    });
    // The sheets changed in this program without this page (a save or a new sheet taken back
    // or done again): the list follows, and so does the page unless it holds edits.
    connect(m_session, &BookSession::changed, this, [this](BookChanges what) {
        // Only changes flagged as notes count; the page is reloaded only when it has no edits and
        // differs from what the book holds, otherwise loadList keeps it and reselects its row.
        if (what.testFlag(BookChange::Notes) && bookOpen() && m_context && m_context->isCurrentTab(this))
            loadList(!isModified() && m_sheet->differsFromBook());
    });
    // "Standard Wiederherstellen" with presets: the two switches follow at once.
    connect(&Appearance::instance(), &Appearance::presetsRestored, this, [this] {
        // Both switches are redrawn from the settings that the preset restore just wrote.
        const Settings& s = *m_settings;
        m_listPanel->showSwitches(s.sheetsManualOrder, s.sheetsSaveAutomatically);
    });
}

void NotesTab::applySettings() {
    const Settings& s = *m_settings;
    // A remembered position of 0 or less falls back to the first sheet: lastSheet 0 gives 1,
    // lastSheet 4 stays 4; a position past the list's end is corrected later in loadList.
    m_sheet->setPosition(s.lastSheet > 0 ? s.lastSheet : 1);
    m_listPanel->showSwitches(s.sheetsManualOrder, s.sheetsSaveAutomatically);
    m_toolbar->showTypingDefaults(s.lastFontFamily, s.lastFontSize);
}

void NotesTab::bookOpened() {
    // The settings are read after the window is built; the tab takes them here.
    applySettings();
    // reloadSheet true makes loadList load the sheet at the position applySettings just set.
    loadList(true);
}

void NotesTab::bookClosing() {
    // The page is left while the book is still open, before the list and the page are emptied.
    if (isModified())
        m_sheet->leave(false);
    {
        // Clearing emits currentRowChanged(-1); m_filling keeps that from reaching chooseRow.
        const QScopedValueRollback filling(m_filling, true);
        m_listPanel->list()->clear();
    }
    m_sheet->showNone();
}

void NotesTab::shown() {
    if (!bookOpen())
        return;
    // The book is checked for other programs' writes first, so the list built next already
    // contains them.
    m_session->checkExternalChanges();
    // Edits not stored yet (a store that failed) stay on the page.
    loadList(!isModified());
    // Typing goes on in the page's own font.
    if (!m_editor->textCursor().hasSelection()) {
        // With no selection, merging a format only changes the typing format at the cursor: the
        // next typed text gets the document's default family and size. The modified flag is saved
        // and written back so this merge alone never marks the page as edited.
        const bool modified = isModified();
        const QFont f = m_editor->document()->defaultFont();
        QTextCharFormat typing;
        typing.setFontFamilies(QStringList{f.family()});
        typing.setFontPointSize(f.pointSizeF());
        m_editor->mergeCurrentCharFormat(typing);
        m_editor->document()->setModified(modified);
    }
    // The toolbar is synced last so it shows the merged typing format.
    m_toolbar->sync();
}

void NotesTab::showSheet(qint64 id) {
    if (!bookOpen())
        return;
    // Id 0, or the id already shown, skips loading and only brings the tab forward; an id the book
    // does not know leaves the page as it is.
    if (id != 0 && id != m_sheet->id()) {
        if (const std::optional<NoteSheets::Sheet> sheet = NoteSheets::load(m_session->book(), id)) {
            // The current sheet is left before the position changes, so its edits are handled
            // while it is still the shown one.
            leaveSheet();
            m_sheet->setPosition(sheet->position);
            // The new position is remembered in the settings, and loadList(true) loads the sheet
            // there.
            m_settings->lastSheet = sheet->position;
            loadList(true);
        }
    }
    if (m_context)
        m_context->showTab(objectName());
}

void NotesTab::showSheet(const QString& name) {
    if (!bookOpen())
        return;
    // The "no sheet" name maps to id 0, which only shows the tab.
    showSheet(name == NoteSheets::noSheetName() ? 0 : NoteSheets::idOfName(m_session->book(), name));
}

bool NotesTab::bookOpen() const {
    return m_session && m_session->isOpen();
}

QString NotesTab::styleName() const {
    const QString style = m_settings->styleName;
    // An empty style setting shows the name "Amakrits" in the status text.
    return style.isEmpty() ? QStringLiteral("Amakrits") : style;
}

// ---- list and sheets --------------------------------------------------------------------

void NotesTab::loadList(bool reloadSheet) {
    // Without an open book the page is emptied and the list left untouched.
    if (!bookOpen()) {
        m_sheet->showNone();
        return;
    }
    SheetList* list = m_listPanel->list();
    // The second argument asks for alphabetical order whenever manual order is off.
    const QVector<NoteSheets::Entry> entries =
        NoteSheets::list(m_session->book(), !m_settings->sheetsManualOrder);
    {
        // Each item carries the sheet's id and its stored position in its own roles; later lookups
        // by id and by row use these.
        const QScopedValueRollback filling(m_filling, true);
        list->clear();
        for (const NoteSheets::Entry& e : entries) {
            auto* item = new QListWidgetItem(e.name, list);
            item->setData(SheetList::IdRole, e.id);
            item->setData(SheetList::PositionRole, e.position);
        }
    }
    // A negative position or one past the list's end falls back to 1: with 5 entries, position 7
    // becomes 1.
    if (m_sheet->position() < 0 || m_sheet->position() > int(entries.size()))
        m_sheet->setPosition(1);
    // A reload is forced too when no sheet is shown (id 0).
    if (reloadSheet || m_sheet->id() == 0) {
        loadSheet(m_sheet->position());
        return;
    }
    // The shown sheet stays; its place in the list may have changed.
    const int row = list->rowOfId(m_sheet->id());
    // The shown sheet is no longer in the list (removed elsewhere), so the sheet now at its
    // position is loaded instead.
    if (row < 0) {
        loadSheet(m_sheet->position());
        return;
    }
    // The shown sheet's position is taken from its row, since a re-sort may have moved it: renamed
    // from B to Z in alphabetical order, it moves from position 2 to the end, and the settings
    // remember that new position.
    m_sheet->setPosition(list->item(row)->data(SheetList::PositionRole).toInt());
    m_settings->lastSheet = m_sheet->position();
    {
        const QScopedValueRollback filling(m_filling, true);
        // Selecting the row under m_filling keeps chooseRow from leaving and reloading the sheet
        // that is already shown.
        list->setCurrentRow(row);
    }
    updateListLabel();
}

void NotesTab::loadSheet(int position) {
    if (!bookOpen())
        return;
    SheetList* list = m_listPanel->list();
    // loadAtPosition gives no sheet when nothing stands at that position.
    std::optional<NoteSheets::Sheet> sheet = NoteSheets::loadAtPosition(m_session->book(), position);
    // Positions from an older program may have gaps; the first entry stands in.
    if (!sheet && list->count() > 0)
        sheet = NoteSheets::load(m_session->book(), list->idAt(0));
    if (!sheet) {
        // The page is emptied only when the list is empty too; if the list has rows but nothing
        // could be loaded, the page stays as it was.
        if (list->count() == 0)
            m_sheet->showNone();
        return;
    }
    // The list row, label and toolbar follow through sheetDisplayed, which is connected to
    // ShownSheet::displayed.
    m_sheet->display(*sheet);
}

void NotesTab::loadSheetId(qint64 id) {
    if (!bookOpen())
        return;
    // An id the book does not know, such as 0 after a deletion, falls back to the first position.
    if (const std::optional<NoteSheets::Sheet> sheet = NoteSheets::load(m_session->book(), id))
        m_sheet->display(*sheet);
    else
        loadSheet(1);
}

void NotesTab::sheetDisplayed() {
    {
        const QScopedValueRollback filling(m_filling, true);
        // rowOfId gives -1 for a sheet not in the list, which clears the selection.
        m_listPanel->list()->setCurrentRow(m_listPanel->list()->rowOfId(m_sheet->id()));
    }
    updateListLabel();
    updateModifiedState();
    m_toolbar->sync();
}

void NotesTab::updateListLabel() {
    SheetList* list = m_listPanel->list();
    // The label gets the 1-based row and the row count: the third row of five gives 3 and 5; a
    // sheet not in the list gives 0 and 5.
    m_listPanel->label()->setText(NoteSheets::listLabel(list->rowOfId(m_sheet->id()) + 1, list->count()));
}

void NotesTab::updateModifiedState() {
    const bool modified = isModified();
    m_toolbar->showModified(modified);
    // The status text is only touched while a sheet is shown and this tab is current.
    if (m_context && m_sheet->id() && m_context->isCurrentTab(this))
        m_context->setStatusText(StatusPanel::Book, NoteSheets::statusText(m_sheet->name(), modified));
}

void NotesTab::leaveSheet() {
    // Declined edits go: the page shows the stored sheet again.
    if (m_sheet->leave(false) == ShownSheet::Left::Declined)
        loadSheetId(m_sheet->id());
}

void NotesTab::editorLeft() {
    QWidget* focus = QApplication::focusWidget();
    // The sheet is kept when the focus went back to the editor, into the toolbar (for example its
    // font box), or while a modal dialog such as the colour or name dialog is open.
    if (focus == m_editor || (focus && m_toolbar->isAncestorOf(focus)) || QApplication::activeModalWidget())
        return;
    leaveSheet();
}

void NotesTab::chooseRow(int row) {
    // Calls made while the tab fills the list, a cleared selection (-1) and a closed book are
    // ignored.
    if (m_filling || row < 0 || !bookOpen())
        return;
    SheetList* list = m_listPanel->list();
    // The id of the chosen row is read before the current sheet is left.
    const qint64 id = list->idAt(row);
    if (m_sheet->leave(false) == ShownSheet::Left::Failed) {
        // The sheet that could not be stored stays shown with its edits.
        const QScopedValueRollback filling(m_filling, true);
        // The list's selection returns to the sheet that is still shown, without running chooseRow
        // again.
        list->setCurrentRow(list->rowOfId(m_sheet->id()));
        return;
    }
    loadSheetId(id);
}

void NotesTab::saveSheet() {
    // Saving needs a selected row and a shown sheet.
    if (m_listPanel->list()->currentRow() < 0 || m_sheet->id() == 0)
        return;
    // When storing fails, the edits stay on the page and nothing is reloaded.
    if (isModified() && !m_sheet->store())
        return;
    // Reloading from the book shows the stored state and, through sheetDisplayed, refreshes label,
    // icon and toolbar.
    loadSheetId(m_sheet->id());
}

void NotesTab::newSheet() {
    if (!bookOpen())
        return;
    m_listPanel->untickDragging();
    // The current sheet is left before the dialog opens, so its edits are handled first.
    leaveSheet();
    const std::optional<QString> name = askName(NoteSheets::newNameTitle(), QString());
    if (!name) {
        // On cancel the current sheet is loaded again from the book; with id 0 that falls back to
        // the first position.
        loadSheetId(m_sheet->id());
        return;
    }
    Book& book = m_session->book();
    // A non-empty result is the refusal text shown to the user; nothing is created then.
    const QString refusal = NoteSheets::checkName(book, *name, 0, true);
    if (!refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    if (!Messages::confirm(NoteSheets::createQuestion(name->trimmed())))
        return;
    // The returned change carries ok, a message for failure, and the new sheet's id and position.
    const NoteSheets::Change c = NoteSheets::create(book, *name);
    if (!c.ok) {
        Messages::information(c.message);
        return;
    }
    m_sheet->setPosition(c.position);
    m_sheet->setId(c.id);
    // With position and id set to the new sheet, loadList(true) loads and selects it.
    loadList(true);
}

void NotesTab::renameSheet() {
    SheetList* list = m_listPanel->list();
    const int row = list->currentRow();
    if (!bookOpen() || row < 0)
        return;
    m_listPanel->untickDragging();
    leaveSheet();
    // Id and old name are read from the selected row after leaving the sheet and before the
    // dialog.
    const qint64 id = list->idAt(row);
    const QString oldName = list->item(row)->text();
    const std::optional<QString> name = askName(NoteSheets::renameTitle(), oldName);
    if (!name)
        return;
    const QString refusal = NoteSheets::checkName(m_session->book(), *name, id, false);
    if (!refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    if (!Messages::confirm(NoteSheets::renameQuestion(oldName, name->trimmed())))
        return;
    const NoteSheets::Change c = NoteSheets::rename(m_session->book(), id, *name);
    if (!c.ok) {
        Messages::information(c.message);
        return;
    }
    if (id == m_sheet->id())
        m_sheet->setName(name->trimmed());
    // loadList(false) keeps the page and finds its row again, since alphabetical order may move
    // the renamed sheet.
    loadList(false);
    // Refreshes the status text with the new name.
    updateModifiedState();
}

void NotesTab::deleteSheet() {
    SheetList* list = m_listPanel->list();
    const int row = list->currentRow();
    if (!bookOpen() || row < 0)
        return;
    m_listPanel->untickDragging();
    leaveSheet();
    Book& book = m_session->book();
    // The current sort order goes to both the refusal check and the removal.
    const bool alphabetical = !m_settings->sheetsManualOrder;
    const qint64 id = list->idAt(row);
    const QString refusal = NoteSheets::deleteRefusal(book, id, alphabetical);
    if (!refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    if (!Messages::confirm(NoteSheets::deleteQuestion(list->item(row)->text())))
        return;
    const NoteSheets::Change c = NoteSheets::remove(book, id, alphabetical);
    if (!c.ok) {
        Messages::information(c.message);
        return;
    }
    if (id == m_sheet->id())
        m_sheet->setId(0);
    // The position returned by the removal is loaded next by loadList(true).
    m_sheet->setPosition(c.position);
    loadList(true);
}

void NotesTab::afterMove(int from, int to) {
    if (!bookOpen() || !m_settings->sheetsManualOrder)
        return;
    // List rows count from 0 and book positions from 1: dragging row 2 to row 0 moves position 3
    // to position 1. The list is rebuilt only when the move succeeded.
    if (NoteSheets::move(m_session->book(), from + 1, to + 1))
        loadList(false);
}

void NotesTab::setManualOrder(bool manual) {
    m_settings->sheetsManualOrder = manual;
    m_listPanel->showSwitches(manual, m_settings->sheetsSaveAutomatically);
    // Dragging is switched off whenever the order turns alphabetical.
    if (!manual)
        m_listPanel->untickDragging();
    // loadList(false) re-sorts the list and reselects the shown sheet's row without reloading it.
    loadList(false);
}

void NotesTab::setAutoSave(bool on) {
    // Only the setting and the switches change here.
    m_settings->sheetsSaveAutomatically = on;
    m_listPanel->showSwitches(m_settings->sheetsManualOrder, on);
}

// ---- files and addresses ----------------------------------------------------------------

void NotesTab::importAsNewSheets() {
    if (!bookOpen())
        return;
    // The current sheet is left before new sheets are written to the book.
    leaveSheet();
    // The OnTopSuspend object lives until this method returns, so it covers the import's dialogs.
    OnTopSuspend guard;
    const SheetFiles::NewSheets made = m_files->importAsNewSheets(m_session->book());
    // lastId is 0 when no sheet was made; otherwise the last new sheet becomes the shown one.
    if (made.lastId != 0) {
        m_sheet->setId(made.lastId);
        // The list is rebuilt first so the new sheets have rows, then the last one is displayed.
        loadList(false);
        loadSheetId(made.lastId);
    }
    if (!made.problems.isEmpty())
        Messages::warning(made.problems.join(QStringLiteral("\r\n")));
}

void NotesTab::openChosenAddress() {
    const QString address = NoteLinks::openable(m_editor->chosenAddress());
    // Nothing openable is marked, so the user is told what to mark.
    if (address.isEmpty()) {
        Messages::information(QStringLiteral(
            "Bitte eine Internet-Adresse (http, https, www.) oder eine E-Mail-Adresse markieren."));
        return;
    }
    BrowserChoice::instance().open(address);
}

// The caller owns the returned menu. Cut and paste need an enabled editor, copy only a selection,
// so a disabled page can still be copied from.
std::unique_ptr<QMenu> NotesTab::editorMenu() {
    auto menu = std::make_unique<QMenu>();
    const bool editable = m_editor->isEnabled();
    const bool selection = m_editor->textCursor().hasSelection();
    menu->addAction(QStringLiteral("Ausschneiden"), m_editor, &QTextEdit::cut)
        ->setEnabled(editable && selection);
    menu->addAction(QStringLiteral("Kopieren"), m_editor, &QTextEdit::copy)->setEnabled(selection);
    menu->addAction(QStringLiteral("Einfügen"), m_editor, &QTextEdit::paste)
        ->setEnabled(editable && m_editor->canPaste());
    menu->addSeparator();
    menu->addAction(BrowserChoice::instance().openSelectionCaption(), this, &NotesTab::openChosenAddress)
        ->setEnabled(editable);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Import aus TXT/RTF"), m_files, &SheetFiles::importIntoSheet)
        ->setEnabled(editable);
    // Importing as new sheets and exporting need an open book, exporting one sheet also a shown
    // one.
    menu->addAction(QStringLiteral("Import als neue Merkzettel"), this, &NotesTab::importAsNewSheets)
        ->setEnabled(bookOpen());
    QMenu* exportMenu = menu->addMenu(QStringLiteral("Export als TXT/RTF"));
    exportMenu->setEnabled(bookOpen());
    exportMenu->addAction(NoteSheets::exportOneCaption(m_sheet->name()), m_files, &SheetFiles::exportSheet)
        ->setEnabled(m_sheet->id() != 0);
    QMenu* all = exportMenu->addMenu(
        NoteSheets::exportAllCaption(bookOpen() ? NoteSheets::count(m_session->book()) : 0));
    all->addAction(QStringLiteral("als RTF"), this, [this] { m_files->exportAll(SheetExport::Format::Rtf); });
    all->addAction(QStringLiteral("als TXT"), this,
                   [this] { m_files->exportAll(SheetExport::Format::Text); });
    return menu;
}
