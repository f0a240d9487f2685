#include "registerstab.h"

#include "app/clock.h"
#include "app/settings.h"
#include "contracts/costcentre.h"
#include "contracts/registers.h"
#include "registerdialog.h"
#include "registermodels.h"
#include "registerreports.h"
#include "session/booksession.h"
#include "spinelabeldialog.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/gridfooter.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A heading in the highlight colour while "Einzelne Faerben" is on.
QLabel* heading(const QString& text, QWidget* parent) {
    QLabel* l = boldLabel(text, parent);
    Appearance::instance().addHeading(l);
    return l;
}

QTableView* grid(QAbstractItemModel* model, const char* name, QWidget* parent) {
    auto* v = new QTableView(parent);
    v->setObjectName(QLatin1String(name));
    v->setTabKeyNavigation(false);
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 8);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    Appearance::instance().addStriped(v);
    return v;
}

} // namespace

RegistersTab::RegistersTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("TabRegister"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(12);

    outer->addWidget(buildRegisterLists());

    // Right: the register's contracts above, the receipt folders below.
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(heading(QStringLiteral("zugeordnete Verträge der Register"), this));
    m_entriesModel = new RegisterEntriesModel(this);
    m_entries = grid(m_entriesModel, "GridRegister", this);
    QHeaderView* h = m_entries->horizontalHeader();
    const int widths[] = {44, 70, 0, 170, 120, 110, 110};
    for (int c = 0; c < RegisterEntriesModel::ColCount; ++c)
        if (widths[c] > 0)
            m_entries->setColumnWidth(c, widths[c]);
    h->setSectionResizeMode(RegisterEntriesModel::ColName, QHeaderView::Stretch);
    right->addWidget(m_entries, 3);
    m_onlyActive = new QCheckBox(QStringLiteral("nur aktive zeigen"), this);
    m_onlyActive->setObjectName(QStringLiteral("CheckNurAktive"));
    m_onlyActive->setChecked(true);
    right->addWidget(m_onlyActive);
    right->addSpacing(10);

    right->addLayout(buildFolders(), 2);
    outer->addLayout(right, 1);

    m_registerDialog = new RegisterDialog(this);
    m_labelDialog = new SpineLabelDialog(this);

    connect(m_registers, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_filling || m_noRegisters || row < 0)
            return;
        chooseRegister(m_registers->item(row)->text());
    });
    connect(m_onlyActive, &QCheckBox::toggled, this, &RegistersTab::setOnlyActive);
    connect(m_registers, &QWidget::customContextMenuRequested, this, &RegistersTab::showRegisterMenu);
    connect(m_unfiled, &QWidget::customContextMenuRequested, this, &RegistersTab::showUnfiledMenu);
    connect(m_entries, &QWidget::customContextMenuRequested, this, &RegistersTab::showEntriesMenu);
    connect(m_folders, &QWidget::customContextMenuRequested, this, &RegistersTab::showFoldersMenu);

    execDialog = [](QDialog& dialog) {
        OnTopSuspend guard;
        return dialog.exec();
    };
    output = [this](const Report& report) { ReportPrinter::run(report, window()); };
    m_registerDialog->store = [this](RegisterDialog::Mode mode, const QString& name) {
        Book* b = book();
        if (!b)
            return QString();
        try {
            const QString refusal = mode == RegisterDialog::Mode::New
                                        ? Registers::create(*b, name)
                                        : Registers::rename(*b, currentRegister(), name);
            if (refusal.isEmpty())
                Settings::instance().aktuellesregister = name.trimmed();
            return refusal;
        } catch (const DbError& e) {
            return QStringLiteral("Das Register konnte nicht gespeichert werden: ") + e.message();
        }
    };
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

// The receipt folders with their footer, and how they are filled.
QHBoxLayout* RegistersTab::buildFolders() {
    auto* folders = new QHBoxLayout;
    folders->setSpacing(16);
    auto* folderColumn = new QVBoxLayout;
    folderColumn->setSpacing(0);
    folderColumn->addWidget(boldLabel(QStringLiteral("Kassenzettel-Kategorien:"), this));
    folderColumn->addSpacing(4);
    m_foldersModel = new ReceiptFoldersModel(this);
    m_folders = grid(m_foldersModel, "GridKassenzettel", this);
    m_folders->setColumnWidth(0, 60);
    m_folders->horizontalHeader()->setStretchLastSection(true);
    folderColumn->addWidget(m_folders, 1);
    m_foldersFooter = new GridFooter(m_folders, this, GridFooter::Look{});
    m_foldersFooter->setAlignment(0, Qt::AlignHCenter);
    m_foldersFooter->setText(1, QStringLiteral("Kassenzettel Kategorien"));
    folderColumn->addWidget(m_foldersFooter);
    auto* folderHost = new QWidget(this);
    folderHost->setLayout(folderColumn);
    folderColumn->setContentsMargins(0, 0, 0, 0);
    folderHost->setFixedWidth(440);
    folders->addWidget(folderHost);
    auto* notes = new QVBoxLayout;
    notes->addSpacing(24);
    for (const QString& t :
         {QStringLiteral("Hinzufügen der Inhalte, über das PopUp der Linken Kategorieanzeige."),
          QStringLiteral("Gelöschte Inhalte, bleiben mit \" - \" als Platzhalter erhalten."),
          QStringLiteral("Neue Kassenzettel-Kategorien werden, wenn vorhanden, in diesen Lücken, "
                         "andernfalls am Ende plaziert.")}) {
        auto* l = new QLabel(t, this);
        l->setWordWrap(true);
        notes->addWidget(l);
        notes->addSpacing(6);
    }
    notes->addStretch(1);
    folders->addLayout(notes, 1);
    return folders;
}

void RegistersTab::build(MainWindowContext& context) {
    m_context = &context;
    setSession(&context.session());
    m_previewAction = context.menuAction(QStringLiteral("MenuDruckvorschau"));
    // The tree's entry "als Kassenzettel-Kategorie festlegen" belongs to this tab.
    if (CategoryPanel* panel = context.categoryPanel()) {
        QAction* entry = panel->receiptCategoryAction();
        entry->setEnabled(true);
        connect(panel->popupMenu(), &QMenu::aboutToShow, this, [this, entry] {
            const QString name = selectedCategory();
            const bool here = m_context && m_context->isCurrentTab(this) && book();
            entry->setVisible(here && !name.isEmpty());
            if (entry->isVisible())
                entry->setText(ReceiptFolders::menuText(name));
        });
        connect(entry, &QAction::triggered, this, &RegistersTab::addReceiptFolder);
    }
}

void RegistersTab::setSession(BookSession* session) {
    m_session = session;
    connect(session, &BookSession::changed, this, [this](BookChanges what) {
        const BookChanges shown = BookChange::Registers | BookChange::CostCentres | BookChange::Companies |
                                  BookChange::Intervals | BookChange::Bookings;
        if (what.testAnyFlags(shown) && isVisible() && !m_filling) {
            const qint64 entry = currentEntry();
            const qint64 folder = currentFolder();
            fillView();
            setCurrentEntry(entry);
            readFolders(folder);
        }
    });
    connect(session, &BookSession::closed, this, [this] {
        m_registers->clear();
        m_unfiled->clear();
        m_entriesModel->setRows({});
        m_foldersModel->setRows({});
    });
}

Book* RegistersTab::book() const {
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
    readFolders();
}

void RegistersTab::bookClosing() {
    m_entriesModel->setRows({});
}

void RegistersTab::applyColours() {
    // The lists show the chosen entry in the active colours and the rest on the background.
    const QString text = Appearance::textOn(Appearance::background()).name();
    setStyleSheet(QStringLiteral("QListWidget { background: %1; color: %4; }"
                                 "QListWidget::item { padding-left: 5px; color: %4; }"
                                 "QListWidget::item:selected { background: %2; color: %3; }")
                      .arg(Appearance::background().name(), Appearance::activeBackground().name(),
                           Appearance::activeText().name(), text));
}

QString RegistersTab::currentRegister() const {
    return Settings::instance().aktuellesregister;
}

std::optional<qint64> RegistersTab::registerNumber() const {
    Book* b = book();
    if (!b)
        return std::nullopt;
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
        if (m_noRegisters) {
            m_registers->addItem(Registers::noRegisterEntry());
            m_registers->setCurrentRow(-1);
        } else {
            m_registers->addItems(names);
            m_registers->setCurrentRow(int(names.indexOf(currentRegister())));
        }
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Register konnten nicht gelesen werden: ") + e.message());
    }
    m_filling = false;
    refreshEntries();
}

void RegistersTab::refreshEntries(qint64 select) {
    Book* b = book();
    QVector<Registers::Entry> rows;
    if (b && !m_noRegisters) {
        try {
            if (const auto nr = Registers::numberOf(*b, currentRegister()))
                rows = Registers::entries(*b, *nr, m_onlyActive->isChecked(), Clock::today());
        } catch (const DbError& e) {
            Messages::error(QStringLiteral("Die Register konnten nicht gelesen werden: ") + e.message());
        }
    }
    m_entriesModel->setRows(rows);
    if (select)
        setCurrentEntry(select);
    else if (!rows.isEmpty())
        m_entries->selectRow(0);
}

void RegistersTab::chooseRegister(const QString& name) {
    Settings::instance().aktuellesregister = name;
    refreshEntries();
}

void RegistersTab::setOnlyActive(bool on) {
    if (m_onlyActive->isChecked() != on)
        m_onlyActive->setChecked(on); // refills through its signal
    else
        refreshEntries(currentEntry());
}

qint64 RegistersTab::currentEntry() const {
    const int row = m_entries->currentIndex().row();
    return row >= 0 && row < m_entriesModel->rows().size() ? m_entriesModel->rows()[row].costCentreNr : 0;
}

void RegistersTab::setCurrentEntry(qint64 costCentreNr) {
    const auto& rows = m_entriesModel->rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].costCentreNr == costCentreNr)
            m_entries->selectRow(i);
}

qint64 RegistersTab::currentFolder() const {
    const int row = m_folders->currentIndex().row();
    return row >= 0 && row < m_foldersModel->rows().size() ? m_foldersModel->rows()[row].nr : 0;
}

void RegistersTab::setCurrentFolder(qint64 nr) {
    const auto& rows = m_foldersModel->rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].nr == nr)
            m_folders->selectRow(i);
}

// --- registers ----------------------------------------------------------------------------

void RegistersTab::newRegister() {
    if (!book())
        return;
    m_registerDialog->prepare(RegisterDialog::Mode::New);
    execDialog(*m_registerDialog);
    fillView();
}

void RegistersTab::renameRegister() {
    if (!book())
        return;
    // After the current register was deleted its name stays current, but there is
    // nothing to rename.
    if (!registerNumber()) {
        Messages::information(Registers::noActiveRegister());
        return;
    }
    m_registerDialog->prepare(RegisterDialog::Mode::Rename, currentRegister());
    execDialog(*m_registerDialog);
    fillView();
}

void RegistersTab::deleteRegister() {
    Book* b = book();
    if (!b)
        return;
    if (!registerNumber()) {
        Messages::information(Registers::noActiveRegister());
        return;
    }
    if (!Messages::confirm(Registers::deleteQuestion(currentRegister())))
        return;
    try {
        const QString refusal = Registers::remove(*b, currentRegister());
        if (!refusal.isEmpty())
            Messages::information(refusal);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Das Register konnte nicht gelöscht werden: ") + e.message());
    }
    fillView();
}

void RegistersTab::fileSelected() {
    Book* b = book();
    if (!b)
        return;
    if (m_noRegisters || !registerNumber()) {
        Messages::information(Registers::noActiveRegister());
        return;
    }
    QListWidgetItem* item = m_unfiled->currentItem();
    if (!item || !item->isSelected()) {
        Messages::information(CostCentres::noCostCentreSelected());
        return;
    }
    const qint64 costCentreNr = item->data(Qt::UserRole).toLongLong();
    try {
        const QString refusal = Registers::file(*b, currentRegister(), costCentreNr);
        if (!refusal.isEmpty())
            Messages::information(refusal);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Kostenstelle konnte nicht eingeordnet werden: ") + e.message());
    }
    fillView();
    setCurrentEntry(costCentreNr);
}

void RegistersTab::unfileCurrent() {
    Book* b = book();
    const int row = m_entries->currentIndex().row();
    if (!b || row < 0 || row >= m_entriesModel->rows().size())
        return;
    const Registers::Entry e = m_entriesModel->rows()[row];
    if (!Messages::confirm(Registers::unfileQuestion(e.name)))
        return;
    try {
        Registers::unfile(*b, e.costCentreNr);
    } catch (const DbError& err) {
        Messages::error(QStringLiteral("Die Kostenstelle konnte nicht entfernt werden: ") + err.message());
    }
    fillView();
}

void RegistersTab::moveCurrent(bool up) {
    Book* b = book();
    const qint64 costCentreNr = currentEntry();
    if (!b || !costCentreNr)
        return;
    try {
        Registers::move(*b, costCentreNr, up, m_onlyActive->isChecked());
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Reihenfolge konnte nicht gespeichert werden: ") + e.message());
    }
    refreshEntries(costCentreNr);
}

void RegistersTab::repairOrder() {
    Book* b = book();
    const auto nr = registerNumber();
    if (!b || !nr)
        return;
    const qint64 costCentreNr = currentEntry();
    try {
        Registers::renumber(*b, *nr);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Reihenfolge konnte nicht gespeichert werden: ") + e.message());
        return;
    }
    refreshEntries(costCentreNr);
    Messages::information(Registers::repairedText());
}

void RegistersTab::printRegisterSheet() {
    Book* b = book();
    const auto nr = registerNumber();
    if (!b || !nr) {
        Messages::information(Registers::noActiveRegister());
        return;
    }
    QVector<Registers::Entry> lines;
    try {
        lines = Registers::entries(*b, *nr, m_onlyActive->isChecked(), Clock::today());
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Das Register konnte nicht gelesen werden: ") + e.message());
        return;
    }
    output(RegisterReports::registerSheet(currentRegister(), lines, Clock::today()));
}

void RegistersTab::printRegisterLabel() {
    if (!registerNumber()) {
        Messages::information(Registers::noActiveRegister());
        return;
    }
    printSpineLabel(currentRegister());
}

void RegistersTab::printSpineLabel(const QString& text) {
    m_labelDialog->prepare(Settings::instance().druckvorschau);
    if (execDialog(*m_labelDialog) != QDialog::Accepted)
        return;
    setPreviewOption(m_labelDialog->previewChecked());
    output(RegisterReports::spineLabel(text, m_labelDialog->labelFont(), m_labelDialog->labelColour()));
}

void RegistersTab::setPreviewOption(bool on) {
    Settings::instance().druckvorschau = on;
    // Through the menu entry, so its check mark and the indicator follow.
    if (m_previewAction) {
        m_previewAction->setChecked(!on);
        m_previewAction->trigger();
    }
}

// --- receipt folders -----------------------------------------------------------------------

void RegistersTab::readFolders(qint64 select) {
    Book* b = book();
    QVector<ReceiptFolders::Folder> rows;
    if (b) {
        try {
            rows = ReceiptFolders::list(*b);
        } catch (const DbError& e) {
            Messages::error(QStringLiteral("Die Kassenzettel-Kategorien konnten nicht gelesen werden: ") +
                            e.message());
        }
    }
    m_foldersModel->setRows(rows);
    m_foldersFooter->setText(0, QString::number(rows.size()));
    if (select)
        setCurrentFolder(select);
    else if (!rows.isEmpty())
        m_folders->selectRow(0);
}

QString RegistersTab::selectedCategory() const {
    if (!m_session)
        return QString();
    const CategorySelection& s = m_session->view().selection;
    if (s.level == 0 || s.all)
        return QString();
    return s.level == 3 && !s.sub.isEmpty() ? s.sub : s.main;
}

void RegistersTab::addReceiptFolder() {
    Book* b = book();
    const QString name = selectedCategory();
    if (!b || name.isEmpty())
        return;
    ReceiptFolders::AddResult r;
    try {
        r = ReceiptFolders::add(*b, name);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Kassenzettel-Kategorie konnte nicht gespeichert werden: ") +
                        e.message());
        return;
    }
    if (r.error)
        Messages::error(r.message);
    else
        Messages::information(r.message);
    readFolders(r.nr);
}

void RegistersTab::clearFolder() {
    Book* b = book();
    const int row = m_folders->currentIndex().row();
    if (!b || row < 0 || row >= m_foldersModel->rows().size())
        return;
    const ReceiptFolders::Folder f = m_foldersModel->rows()[row];
    if (!Messages::confirm(ReceiptFolders::clearQuestion(f.name)))
        return;
    try {
        ReceiptFolders::clear(*b, f.nr);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Kassenzettel-Kategorie konnte nicht gelöscht werden: ") +
                        e.message());
    }
    readFolders(f.nr);
}

void RegistersTab::moveFolder(bool up) {
    Book* b = book();
    const qint64 nr = currentFolder();
    if (!b || !nr)
        return;
    std::optional<qint64> to;
    try {
        to = ReceiptFolders::move(*b, nr, up);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Reihenfolge konnte nicht gespeichert werden: ") + e.message());
    }
    readFolders(to.value_or(nr));
}

void RegistersTab::printFolderRegister() {
    Book* b = book();
    if (!b)
        return;
    try {
        output(RegisterReports::folderRegister(ReceiptFolders::list(*b)));
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Kassenzettel-Kategorien konnten nicht gelesen werden: ") +
                        e.message());
    }
}

void RegistersTab::printFolderLabel() {
    printSpineLabel(QStringLiteral("Kassenzettel"));
}

// --- popups ------------------------------------------------------------------------------

void RegistersTab::showRegisterMenu(const QPoint& pos) {
    if (!book())
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Neues Register anlegen"), this, &RegistersTab::newRegister);
    const bool any = !m_noRegisters;
    menu.addAction(QStringLiteral("Register Name ändern"), this, &RegistersTab::renameRegister)
        ->setEnabled(any);
    menu.addAction(QStringLiteral("Register löschen"), this, &RegistersTab::deleteRegister)->setEnabled(any);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Register Detail-Blätter"), this, &RegistersTab::printRegisterSheet)
        ->setEnabled(any);
    menu.addAction(QStringLiteral("Register Ordner Beschriftung"), this, &RegistersTab::printRegisterLabel)
        ->setEnabled(any);
    menu.exec(m_registers->viewport()->mapToGlobal(pos));
}

void RegistersTab::showUnfiledMenu(const QPoint& pos) {
    if (!book())
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("in Register verschieben"), this, &RegistersTab::fileSelected)
        ->setEnabled(m_unfiled->count() > 0);
    menu.exec(m_unfiled->viewport()->mapToGlobal(pos));
}

void RegistersTab::showEntriesMenu(const QPoint& pos) {
    if (!book())
        return;
    const bool row = currentEntry() != 0;
    QMenu menu(this);
    menu.addAction(QStringLiteral("aus Register entfernen"), this, &RegistersTab::unfileCurrent)
        ->setEnabled(row);
    menu.addSeparator();
    menu.addAction(QStringLiteral("nach oben verschieben"), this, [this] { moveCurrent(true); })
        ->setEnabled(row);
    menu.addAction(QStringLiteral("nach unten verschieben"), this, [this] { moveCurrent(false); })
        ->setEnabled(row);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Repair Sortierung"), this, &RegistersTab::repairOrder)->setEnabled(row);
    menu.exec(m_entries->viewport()->mapToGlobal(pos));
}

void RegistersTab::showFoldersMenu(const QPoint& pos) {
    if (!book())
        return;
    const bool row = currentFolder() != 0;
    QMenu menu(this);
    menu.addAction(QStringLiteral("nach oben verschieben"), this, [this] { moveFolder(true); })
        ->setEnabled(row);
    menu.addAction(QStringLiteral("nach unten verschieben"), this, [this] { moveFolder(false); })
        ->setEnabled(row);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Kassenzettel-Kategorie löschen"), this, &RegistersTab::clearFolder)
        ->setEnabled(row);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Kassenzettel-Register"), this, &RegistersTab::printFolderRegister)
        ->setEnabled(row);
    menu.addAction(QStringLiteral("Kassenzettel Ordner Beschriftung"), this, &RegistersTab::printFolderLabel)
        ->setEnabled(row);
    menu.exec(m_folders->viewport()->mapToGlobal(pos));
}
