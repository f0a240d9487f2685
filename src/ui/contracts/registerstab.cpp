/*
 * Builds and drives the register tab. On the left, at a fixed width, are the registers and the
 * cost centres in none; on the right are the grid of the current register's cost centres, an
 * only-active box and the receipt-folder panel. The current register is stored by name in
 * Settings. fillView reads both lists, and refreshEntries then reads the grid for that name.
 * RegisterCommands handles the context menus and SpineLabelPrint the labels, and both share the
 * execDialog and output seams. Once a session is set, relevant book changes refill the view and
 * restore the selected cost centre and folder.
 */
#include "registerstab.h"
#include "contractwidgets.h"
#include "receiptfolderspanel.h"
#include "registercommands.h"
#include "registermodels.h"
#include "spinelabelprint.h"

#include "app/clock.h"
#include "app/settings.h"
#include "session/booksession.h"
#include "ui/common/appearance.h"
#include "ui/common/categorytreeaccess.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

using ContractWidgets::heading;

RegistersTab::RegistersTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("TabRegister"));
    // Runs the dialog modally with an OnTopSuspend alive for the whole exec() and returns its
    // result code.
    execDialog = [](QDialog& dialog) {
        OnTopSuspend guard;
        return dialog.exec();
    };
    // Reports go to ReportPrinter with the top-level window as parent.
    output = [this](const Report& report) { ReportPrinter::run(report, window()); };
    // Made first because the folder panel and RegisterCommands both take it.
    m_labels = new SpineLabelPrint(execDialog, output, this);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(12);
    outer->addWidget(buildRegisterLists());

    // Right: the register's contracts above, the receipt folders below.
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(heading(QStringLiteral("zugeordnete Verträge der Register"), this));
    m_entriesModel = new RegisterEntriesModel(this);
    m_entries = ContractWidgets::rowGrid(m_entriesModel, QStringLiteral("GridRegister"), this);
    // One width per grid column in model order; 0 leaves that column at its default, and the name
    // column stretches instead.
    const int widths[] = {44, 70, 0, 170, 120, 110, 110};
    for (int c = 0; c < RegisterEntriesModel::ColCount; ++c)
        if (widths[c] > 0)
            m_entries->setColumnWidth(c, widths[c]);
    m_entries->horizontalHeader()->setSectionResizeMode(RegisterEntriesModel::ColName, QHeaderView::Stretch);
    right->addWidget(m_entries, 3);
    m_onlyActive = new QCheckBox(QStringLiteral("nur aktive zeigen"), this);
    m_onlyActive->setObjectName(QStringLiteral("CheckNurAktive"));
    m_onlyActive->setChecked(true);
    right->addWidget(m_onlyActive);
    right->addSpacing(10);
    m_folders = new ReceiptFoldersPanel(output, *m_labels, this);
    right->addWidget(m_folders, 2);
    outer->addLayout(right, 1);

    // Made after the lists and grid exist, because the connections below hand their context menus
    // to it.
    m_commands = new RegisterCommands(*this, *m_labels);
    connect(m_registers, &QListWidget::currentRowChanged, this, [this](int row) {
        // Ignores row changes caused by fillView clearing and refilling the list, by the
        // placeholder shown when there are no registers, and the -1 of an emptied list.
        if (m_filling || m_noRegisters || row < 0)
            return;
        chooseRegister(m_registers->item(row)->text());
    });
    connect(m_onlyActive, &QCheckBox::toggled, this, &RegistersTab::setOnlyActive);
    connect(m_registers, &QWidget::customContextMenuRequested, m_commands,
            &RegisterCommands::showRegisterMenu);
    connect(m_unfiled, &QWidget::customContextMenuRequested, m_commands, &RegisterCommands::showUnfiledMenu);
    connect(m_entries, &QWidget::customContextMenuRequested, m_commands, &RegisterCommands::showEntriesMenu);
    applyColours();
    connect(&Appearance::instance(), &Appearance::coloursChanged, this, &RegistersTab::applyColours);
}

// The registers and the cost centres in none.
QWidget* RegistersTab::buildRegisterLists() {
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(heading(QStringLiteral("Register / Aktenordner:"), this));
    m_registers = new QListWidget(this);
    m_registers->setObjectName(QStringLiteral("ListRegister"));
    m_registers->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(m_registers, 1);
    left->addSpacing(6);
    left->addWidget(heading(QStringLiteral("registerlose Kostenstellen:"), this));
    m_unfiled = new QListWidget(this);
    m_unfiled->setObjectName(QStringLiteral("ListRegisterlos"));
    m_unfiled->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(m_unfiled, 1);
    auto* leftHost = new QWidget(this);
    leftHost->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftHost->setFixedWidth(300);
    return leftHost;
}

// Settings come before anything reads the current register; setSession needs m_folders, which the
// constructor has already made.
void RegistersTab::build(MainWindowContext& context) {
    m_context = &context;
    setSettings(context.settings());
    setSession(&context.session());
    m_labels->setPreviewAction(context.menuAction(QStringLiteral("MenuDruckvorschau")));
    // The tree's entry "als Kassenzettel-Kategorie festlegen" belongs to this tab.
    if (CategoryTreeAccess* panel = context.categoryPanel()) {
        QAction* entry = panel->receiptCategoryAction();
        entry->setEnabled(true);
        // The tree entry is visible only while this tab is current, a book is open and the folder
        // panel has a category selected; its text is updated only then.
        connect(panel->popupMenu(), &QMenu::aboutToShow, this, [this, entry] {
            const QString name = m_folders->selectedCategory();
            const bool here = m_context && m_context->isCurrentTab(this) && book();
            entry->setVisible(here && !name.isEmpty());
            if (entry->isVisible())
                entry->setText(ReceiptFolders::menuText(name));
        });
        connect(entry, &QAction::triggered, m_folders, &ReceiptFoldersPanel::addReceiptFolder);
    }
}

void RegistersTab::setSession(BookSession* session) {
    m_session = session;
    m_folders->setSession(session);
    connect(session, &BookSession::changed, this, [this](BookChanges what) {
        const BookChanges shown = BookChange::Registers | BookChange::CostCentres | BookChange::Companies |
                                  BookChange::Intervals | BookChange::Bookings;
        // Only changes of registers, cost centres, companies, intervals and bookings count, and
        // only while visible and not filling; shown() refills anyway on return.
        if (what.testAnyFlags(shown) && isVisible() && !m_filling) {
            // fillView ends by selecting the first row, so the current cost centre and folder are
            // noted first and restored afterwards.
            const qint64 entry = currentEntry();
            const qint64 folder = m_folders->currentFolder();
            fillView();
            setCurrentEntry(entry);
            m_folders->readFolders(folder);
        }
    });
    connect(session, &BookSession::closed, this, [this] {
        // Empties the lists, the grid and the folder panel, so nothing of the closed book stays
        // shown.
        m_registers->clear();
        m_unfiled->clear();
        m_entriesModel->setRows({});
        m_folders->clear();
    });
}

Book* RegistersTab::book() const {
    // Null while no session is set or its book is not open; the methods that read the book check
    // for this first.
    return m_session && m_session->isOpen() ? &m_session->book() : nullptr;
}

void RegistersTab::shown() {
    if (!book())
        return;
    // The tree's root: all categories.
    if (m_session->view().selection.level != 0)
        m_session->setSelection(CategorySelection());
    applyColours();
    fillView();
    m_folders->readFolders();
}

void RegistersTab::bookClosing() {
    // Only the grid is emptied here; the lists are cleared by the session's closed signal.
    m_entriesModel->setRows({});
}

void RegistersTab::applyColours() {
    // The lists show the chosen entry in the active colours and the rest on the background.
    const QString text = Appearance::textOn(Appearance::background()).name();
    // %4 is the text colour computed for the background, used for both the list and its items; arg
    // with four strings fills %1 to %4 in one pass.
    setStyleSheet(QStringLiteral("QListWidget { background: %1; color: %4; }"
                                 "QListWidget::item { padding-left: 5px; color: %4; }"
                                 "QListWidget::item:selected { background: %2; color: %3; }")
                      .arg(Appearance::background().name(), Appearance::activeBackground().name(),
                           Appearance::activeText().name(), text));
}

void RegistersTab::setSettings(Settings& settings) {
    m_settings = &settings;
    m_labels->setSettings(settings);
}

QString RegistersTab::currentRegister() const {
    return m_settings->currentRegister;
}

void RegistersTab::rememberRegister(const QString& name) {
    m_settings->currentRegister = name;
}

std::optional<qint64> RegistersTab::registerNumber() const {
    Book* b = book();
    if (!b)
        return std::nullopt;
    // A database error counts as a register that does not exist.
    try {
        return Registers::numberOf(*b, currentRegister());
    } catch (const DbError&) {
        return std::nullopt;
    }
}

void RegistersTab::fillView() {
    Book* b = book();
    if (!b)
        return;
    // While this is true, the currentRowChanged handler does nothing, so clearing and refilling
    // the list cannot overwrite the remembered register. The flag is reset even after a DbError.
    m_filling = true;
    try {
        m_unfiled->clear();
        for (const Registers::CostCentreName& c : Registers::unfiled(*b)) {
            auto* item = new QListWidgetItem(c.name, m_unfiled);
            item->setData(Qt::UserRole, c.costCentreNr);
        }
        m_registers->clear();
        const QStringList names = Registers::names(*b);
        m_noRegisters = names.isEmpty();
        // With no registers, a placeholder item is listed but not selected, and m_noRegisters
        // makes refreshEntries show nothing.
        if (m_noRegisters) {
            m_registers->addItem(Registers::noRegisterEntry());
            m_registers->setCurrentRow(-1);
        } else {
            m_registers->addItems(names);
            // A remembered name that is not in the list gives -1, so no row is selected; the name
            // stays in the settings.
            m_registers->setCurrentRow(int(names.indexOf(currentRegister())));
        }
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Register konnten nicht gelesen werden: ") + e.message());
    }
    m_filling = false;
    // The grid is reread every time, also after a read error.
    refreshEntries();
}

void RegistersTab::refreshEntries(qint64 select) {
    Book* b = book();
    QVector<Registers::Entry> rows;
    // The rows stay empty without a book, without registers, or when the current name has no
    // number. A read error leaves them empty after the message.
    if (b && !m_noRegisters) {
        try {
            if (const auto nr = Registers::numberOf(*b, currentRegister()))
                rows = Registers::entries(*b, *nr, m_onlyActive->isChecked(), Clock::today());
        } catch (const DbError& e) {
            Messages::error(QStringLiteral("Die Register konnten nicht gelesen werden: ") + e.message());
        }
    }
    m_entriesModel->setRows(rows);
    // A nonzero select picks that cost centre if it is among the new rows; 0 picks the first row
    // when there is one.
    if (select)
        setCurrentEntry(select);
    else if (!rows.isEmpty())
        m_entries->selectRow(0);
}

void RegistersTab::chooseRegister(const QString& name) {
    rememberRegister(name);
    refreshEntries();
}

void RegistersTab::setOnlyActive(bool on) {
    // setChecked makes toggled call this method again with the box now matching; that second call
    // refreshes and keeps the current cost centre.
    if (m_onlyActive->isChecked() != on)
        m_onlyActive->setChecked(on); // refills through its signal
    else
        refreshEntries(currentEntry());
}

const Registers::Entry* RegistersTab::currentEntryRow() const {
    const int row = m_entries->currentIndex().row();
    // Null without a current index or when it lies outside the model's rows.
    return row >= 0 && row < m_entriesModel->rows().size() ? &m_entriesModel->rows()[row] : nullptr;
}

qint64 RegistersTab::currentEntry() const {
    const Registers::Entry* e = currentEntryRow();
    return e ? e->costCentreNr : 0;
}

void RegistersTab::setCurrentEntry(qint64 costCentreNr) {
    const auto& rows = m_entriesModel->rows();
    // Each matching row is selected in turn, so with duplicates the last one stays; with no match
    // the selection is left as it was.
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].costCentreNr == costCentreNr)
            m_entries->selectRow(i);
}
