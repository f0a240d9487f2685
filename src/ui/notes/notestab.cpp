#include "notestab.h"

#include "app/settings.h"
#include "noteeditor.h"
#include "noteicons.h"
#include "notes/notelinks.h"
#include "notes/notesheets.h"
#include "notes/rtfreader.h"
#include "notes/rtfwriter.h"
#include "sheetlist.h"
#include "ui/calendar/timerpanel.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"
#include "ui/common/namedialog.h"
#include "ui/common/ontop.h"
#include "ui/contracts/costcentrestab.h"
#include "ui/utilities/browserchoice.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCollator>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kRtfFilterOpen = QStringLiteral("Rich Text Files (*.RTF *.rtf)");
const QString kTextFilterOpen = QStringLiteral("Text Files (*.TXT *.txt)");
const QString kRtfFilterSave = QStringLiteral("Rich Text Files (*.rtf)");
const QString kTextFilterSave = QStringLiteral("Text Files(*.txt)");

constexpr int kMinFontSize = 1; // a size of 0 would make the text vanish
constexpr int kMaxFontSize = 100;
constexpr int kDefaultFontSize = 11;

// The size is chosen with the arrows only.
class SizeBox : public QSpinBox {
public:
    explicit SizeBox(QWidget* parent) : QSpinBox(parent) { lineEdit()->setReadOnly(true); }
};

QFrame* separator(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setFixedWidth(8);
    return f;
}

// A switch that names its state, as wide as its longer caption so it does not jump.
void captionSwitch(QPushButton* b, const QString& on, const QString& off) {
    int w = 0;
    for (const QString& t : {on, off})
        w = qMax(w, b->fontMetrics().horizontalAdvance(t) + 28);
    b->setMinimumWidth(w);
    b->setText(b->isChecked() ? on : off);
}

QStringList sortedFamilies() {
    QStringList families = QFontDatabase::families();
    families.removeDuplicates();
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(families.begin(), families.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return families;
}

QString fileNameOf(const QString& sheetName) {
    QString name = sheetName.trimmed();
    for (const QChar c : NameDialog::forbiddenCharacters())
        name.replace(c, QLatin1Char('_'));
    return name.isEmpty() ? QStringLiteral("Merkzettel") : name;
}

} // namespace

NotesTab::NotesTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("TabMerkzettel"));
    m_lastFolder = QDir::homePath();

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("NotizLeiste"));
    m_editor = new NoteEditor(this);
    m_editor->setObjectName(QStringLiteral("NotizEditor"));
    buildToolbar(m_toolbar);
    auto* lower = new QWidget(this);
    buildLowerPart(lower);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_editor, 1);
    layout->addWidget(lower);

    // The editor's events.
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, [this] { syncToolbar(); });
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, [this] { syncToolbar(); });
    connect(m_editor->document(), &QTextDocument::modificationChanged, this,
            [this] { updateModifiedState(); });
    connect(m_editor, &NoteEditor::focusEntered, this, [this] {
        // Before the user types, the page catches up with another program's writes.
        if (m_session)
            m_session->checkExternalChanges();
        untickDragging();
        if (m_context && m_currentId)
            m_context->setStatusText(StatusPanel::Book, NoteSheets::statusText(m_currentName, isModified()));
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
        if (!address.isEmpty())
            BrowserChoice::instance().open(address);
    });
    connect(m_editor, &NoteEditor::menuRequested, this, [this](const QPoint& globalPos) {
        const std::unique_ptr<QMenu> menu = editorMenu();
        menu->exec(globalPos);
    });

    // The standard dialogs.
    askName = [this](const QString& title, const QString& preset) {
        return NameDialog::getName(this, title, preset);
    };
    chooseColour = [this](const QColor& start, const QString& title) {
        return QColorDialog::getColor(start, this, title);
    };
    chooseOpenFile = [this](const QString& title, const QString& filter, int* filterIndex) {
        QString chosenFilter;
        const QString path = QFileDialog::getOpenFileName(this, title, m_lastFolder, filter, &chosenFilter);
        *filterIndex = int(filter.split(QStringLiteral(";;")).indexOf(chosenFilter));
        return path;
    };
    chooseOpenFiles = [this](const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileNames(this, title, m_lastFolder, filter);
    };
    chooseSaveFile = [this](const QString& title, const QString& suggested, const QString& filter,
                            int* filterIndex) {
        QFileDialog dialog(this, title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const QStringList filters = filter.split(QStringLiteral(";;"));
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(QStringLiteral("rtf"));
        // The question about an existing file is the tab's own.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setDirectory(QFileInfo(suggested).absolutePath());
        dialog.selectFile(QFileInfo(suggested).fileName());
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& f) {
            dialog.setDefaultSuffix(filters.indexOf(f) == 1 ? QStringLiteral("txt") : QStringLiteral("rtf"));
        });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        *filterIndex = int(filters.indexOf(dialog.selectedNameFilter()));
        return dialog.selectedFiles().first();
    };
    chooseFolder = [this](const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(this, title, start);
    };

    m_editor->setEnabled(false);
    applySettings();
    updateModifiedState();
}

NotesTab::~NotesTab() = default;

QString NotesTab::caption() const {
    return QStringLiteral("Merkzettel / Timer");
}

QString NotesTab::exitQuestion() {
    return QStringLiteral("Der Merkzettel wurde nicht gespeichert, jetzt speichern?");
}

// ---- building ---------------------------------------------------------------------------

void NotesTab::buildToolbar(QWidget* bar) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const auto button = [bar, row](NoteIcons::Kind kind, const QString& hint, const char* name,
                                   bool checkable = false) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setIcon(NoteIcons::icon(kind));
        b->setIconSize(QSize(20, 20));
        b->setToolTip(hint);
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        // A click leaves the focus and the selection in the editor; Tab still reaches it.
        b->setFocusPolicy(Qt::TabFocus);
        row->addWidget(b);
        return b;
    };
    m_saveButton = button(NoteIcons::Kind::Save, QStringLiteral("Merkzettel Speichern"), "ButtonSpeichern");
    m_importButton = button(NoteIcons::Kind::Import, QStringLiteral("Import TXT/RTF"), "ButtonImport");
    m_exportButton = button(NoteIcons::Kind::Export, QString(), "ButtonExport");
    row->addWidget(separator(bar));
    QToolButton* cut = button(NoteIcons::Kind::Cut, QStringLiteral("Ausschneiden"), "ButtonAusschneiden");
    QToolButton* copy = button(NoteIcons::Kind::Copy, QStringLiteral("Kopieren"), "ButtonKopieren");
    QToolButton* paste = button(NoteIcons::Kind::Paste, QStringLiteral("Einfügen"), "ButtonEinfuegen");
    QToolButton* undo = button(NoteIcons::Kind::Undo, QStringLiteral("Rückgängig"), "ButtonRueckgaengig");
    row->addWidget(separator(bar));

    m_fontBox = new QComboBox(bar);
    m_fontBox->setObjectName(QStringLiteral("SchriftName"));
    m_fontBox->setEditable(true);
    m_fontBox->setInsertPolicy(QComboBox::NoInsert);
    m_fontBox->addItems(sortedFamilies());
    m_fontBox->setMinimumWidth(210);
    m_fontBox->setMaxVisibleItems(24);
    m_fontBox->setToolTip(QStringLiteral("Font Name"));
    m_fontBox->setStatusTip(QStringLiteral("Select font name"));
    row->addWidget(m_fontBox);
    m_sizeBox = new SizeBox(bar);
    m_sizeBox->setObjectName(QStringLiteral("SchriftGroesse"));
    m_sizeBox->setRange(kMinFontSize, kMaxFontSize);
    m_sizeBox->setValue(kDefaultFontSize);
    m_sizeBox->setToolTip(QStringLiteral("Font Size"));
    m_sizeBox->setStatusTip(QStringLiteral("Select font size"));
    m_sizeBox->setMinimumWidth(56);
    row->addWidget(m_sizeBox);
    row->addWidget(separator(bar));

    m_textColourButton =
        button(NoteIcons::Kind::TextColour, QStringLiteral("Schriftfarbe"), "ButtonSchriftfarbe");
    m_pageColourButton =
        button(NoteIcons::Kind::PageColour, QStringLiteral("Hintergundfarbe"), "ButtonHintergrundfarbe");
    row->addWidget(separator(bar));
    m_bold = button(NoteIcons::Kind::Bold, QStringLiteral("Fett"), "ButtonFett", true);
    m_italic = button(NoteIcons::Kind::Italic, QStringLiteral("Italic"), "ButtonKursiv", true);
    m_underline =
        button(NoteIcons::Kind::Underline, QStringLiteral("Unterstrichen"), "ButtonUnterstrichen", true);
    row->addWidget(separator(bar));
    m_alignLeft = button(NoteIcons::Kind::AlignLeft, QStringLiteral("Linksbündig"), "ButtonLinks", true);
    m_alignCentre =
        button(NoteIcons::Kind::AlignCentre, QStringLiteral("Zentriert"), "ButtonZentriert", true);
    m_alignRight = button(NoteIcons::Kind::AlignRight, QStringLiteral("Rechtsbündig"), "ButtonRechts", true);
    auto* alignment = new QButtonGroup(bar);
    alignment->setExclusive(true);
    alignment->addButton(m_alignLeft);
    alignment->addButton(m_alignCentre);
    alignment->addButton(m_alignRight);
    row->addWidget(separator(bar));
    m_bullets = button(NoteIcons::Kind::Bullets, QStringLiteral("Kugeln (Absätze)"), "ButtonKugeln", true);
    row->addStretch(1);

    connect(m_saveButton, &QToolButton::clicked, this, &NotesTab::saveSheet);
    connect(m_importButton, &QToolButton::clicked, this, &NotesTab::importIntoSheet);
    connect(m_exportButton, &QToolButton::clicked, this, &NotesTab::exportSheet);
    connect(cut, &QToolButton::clicked, m_editor, &QTextEdit::cut);
    connect(copy, &QToolButton::clicked, m_editor, &QTextEdit::copy);
    connect(paste, &QToolButton::clicked, m_editor, &QTextEdit::paste);
    connect(undo, &QToolButton::clicked, m_editor, &QTextEdit::undo);
    connect(m_fontBox, &QComboBox::textActivated, this, &NotesTab::setTypingFont);
    connect(m_sizeBox, &QSpinBox::valueChanged, this, &NotesTab::setTypingSize);
    connect(m_textColourButton, &QToolButton::clicked, this, &NotesTab::chooseTextColour);
    connect(m_pageColourButton, &QToolButton::clicked, this, &NotesTab::choosePageColour);
    connect(m_bold, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    connect(m_italic, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f);
    });
    connect(m_underline, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f);
    });
    const auto align = [this](Qt::Alignment a) {
        if (!m_syncing)
            m_editor->setAlignment(a);
    };
    connect(m_alignLeft, &QToolButton::clicked, this, [align] { align(Qt::AlignLeft | Qt::AlignAbsolute); });
    connect(m_alignCentre, &QToolButton::clicked, this, [align] { align(Qt::AlignHCenter); });
    connect(m_alignRight, &QToolButton::clicked, this,
            [align] { align(Qt::AlignRight | Qt::AlignAbsolute); });
    connect(m_bullets, &QToolButton::clicked, this, &NotesTab::toggleBullets);
}

void NotesTab::buildLowerPart(QWidget* lower) {
    // Left: the sheet list with its buttons.
    m_listLabel = new QLabel(lower);
    m_listLabel->setObjectName(QStringLiteral("MerkzettelAuswahl"));
    m_list = new SheetList(lower);
    m_list->setObjectName(QStringLiteral("MerkzettelListe"));
    m_list->setFixedHeight(18 * 9 + 4);
    m_newButton = new QPushButton(QStringLiteral("Neuer Merkzettel"), lower);
    m_newButton->setObjectName(QStringLiteral("ButtonNeuerMerkzettel"));
    m_renameButton = new QPushButton(QStringLiteral("Ändern"), lower);
    m_renameButton->setObjectName(QStringLiteral("ButtonMerkzettelAendern"));
    m_deleteButton = new QPushButton(QStringLiteral("Löschen"), lower);
    m_deleteButton->setObjectName(QStringLiteral("ButtonMerkzettelLoeschen"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(m_newButton);
    buttons->addWidget(m_renameButton);
    buttons->addWidget(m_deleteButton);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(m_listLabel);
    left->addWidget(m_list);
    left->addLayout(buttons);
    auto* leftBox = new QWidget(lower);
    leftBox->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftBox->setFixedWidth(330);

    // Middle: order and saving.
    m_orderSwitch = new QPushButton(lower);
    m_orderSwitch->setObjectName(QStringLiteral("SchalterReihenfolge"));
    m_orderSwitch->setCheckable(true);
    m_dragBox = new QCheckBox(QStringLiteral("Sortierung per Drag / Drop "), lower);
    m_dragBox->setObjectName(QStringLiteral("SortierungDragDrop"));
    auto* hint = new QLabel(
        QStringLiteral("(bei Aktivierung kann die Reihenfolge durch klicken, halten und verschieben geändert "
                       "werden)"),
        lower);
    hint->setWordWrap(true);
    QFont small = hint->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    hint->setFont(small);
    m_saveSwitch = new QPushButton(lower);
    m_saveSwitch->setObjectName(QStringLiteral("SchalterSpeichern"));
    m_saveSwitch->setCheckable(true);
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(6);
    middle->addSpacing(m_listLabel->sizeHint().height() + 4);
    middle->addWidget(m_orderSwitch, 0, Qt::AlignLeft);
    middle->addWidget(m_dragBox);
    middle->addWidget(hint);
    middle->addSpacing(10);
    middle->addWidget(m_saveSwitch, 0, Qt::AlignLeft);
    middle->addSpacing(10);
    middle->addWidget(
        BrowserChoice::instance().createSwitchButton(lower, QStringLiteral("ButtonBrowserNotiz")), 0,
        Qt::AlignLeft);
    middle->addStretch(1);
    auto* middleBox = new QWidget(lower);
    middleBox->setLayout(middle);
    middleBox->setFixedWidth(270);

    // Right: the timers, once they are put there.
    m_timerArea = new QWidget(lower);
    m_timerArea->setObjectName(QStringLiteral("TimerBereich"));
    m_timerLayout = new QVBoxLayout(m_timerArea);
    m_timerLayout->setContentsMargins(0, 0, 0, 0);
    m_timerArea->hide();

    auto* row = new QHBoxLayout(lower);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(leftBox, 0, Qt::AlignTop);
    row->addWidget(middleBox, 0, Qt::AlignTop);
    row->addWidget(m_timerArea, 1);
    row->addStretch(0);

    connect(m_list, &QListWidget::currentRowChanged, this, &NotesTab::chooseRow);
    connect(m_list, &SheetList::moveRequested, this, &NotesTab::afterMove);
    connect(m_list, &SheetList::focusLeft, this, &NotesTab::untickDragging);
    connect(m_dragBox, &QCheckBox::toggled, this,
            [this](bool on) { m_list->setDragging(on && Settings::instance().manuellefolge); });
    connect(m_orderSwitch, &QPushButton::clicked, this, &NotesTab::setManualOrder);
    connect(m_saveSwitch, &QPushButton::clicked, this, &NotesTab::setAutoSave);
    connect(m_newButton, &QPushButton::clicked, this, &NotesTab::newSheet);
    connect(m_renameButton, &QPushButton::clicked, this, &NotesTab::renameSheet);
    connect(m_deleteButton, &QPushButton::clicked, this, &NotesTab::deleteSheet);
}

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
    m_timerArea->setVisible(panel != nullptr);
}

QToolButton* NotesTab::alignButton(Qt::Alignment align) const {
    if (align & Qt::AlignHCenter)
        return m_alignCentre;
    if (align & Qt::AlignRight)
        return m_alignRight;
    return m_alignLeft;
}

// ---- the main window --------------------------------------------------------------------

TreeUse NotesTab::treeUse() const {
    TreeUse use;
    use.mode = CategoryTreeOptions::Mode::CostCentres;
    use.untouched = true;
    return use;
}

void NotesTab::build(MainWindowContext& context) {
    m_context = &context;
    m_session = &context.session();
    if (auto* timers = context.find<TimerPanel>())
        setTimerPanel(timers);
    if (auto* costCentres = context.find<CostCentresTab>())
        connect(costCentres, &CostCentresTab::noteSheetRequested, this, [this](qint64 id) { showSheet(id); });
    context.addExitStep(kExitOrderLeave, [this] {
        if (isModified())
            leave(false);
    });
    context.addExitStep(kExitOrderQuestion, [this] { askAtExit(); });
    // Another program wrote the book: the list and the page show what it holds; a page
    // with edits not stored yet stays (storing then finds the other text and asks).
    connect(m_session, &BookSession::changedExternally, this, [this] {
        if (bookOpen() && m_context && m_context->isCurrentTab(this))
            loadList(!isModified());
    });
    // "Standard Wiederherstellen" with presets: the two switches follow at once.
    connect(&Appearance::instance(), &Appearance::presetsRestored, this, [this] {
        const Settings& s = Settings::instance();
        m_orderSwitch->setChecked(s.manuellefolge);
        m_saveSwitch->setChecked(s.autozettelsichern);
        m_dragBox->setEnabled(s.manuellefolge);
    });
}

void NotesTab::applySettings() {
    const Settings& s = Settings::instance();
    m_current = s.letztesblatt > 0 ? s.letztesblatt : 1;
    m_orderSwitch->setChecked(s.manuellefolge);
    m_saveSwitch->setChecked(s.autozettelsichern);
    m_dragBox->setEnabled(s.manuellefolge);
    captionSwitches();
    const QSignalBlocker fontBlock(m_fontBox), sizeBlock(m_sizeBox);
    m_fontBox->setEditText(s.letzteschrift);
    const int size = s.letzteschriftgr;
    m_sizeBox->setValue(size >= kMinFontSize && size <= kMaxFontSize ? size : kDefaultFontSize);
}

void NotesTab::bookOpened() {
    // The settings are read after the window is built; the tab takes them here.
    applySettings();
    loadList(true);
}

void NotesTab::bookClosing() {
    if (isModified())
        leave(false);
    {
        const QScopedValueRollback filling(m_filling, true);
        m_list->clear();
    }
    showNoSheet();
}

void NotesTab::shown() {
    if (!bookOpen())
        return;
    m_session->checkExternalChanges();
    // Edits not stored yet (a store that failed) stay on the page.
    loadList(!isModified());
    // Typing goes on in the page's own font.
    if (!m_editor->textCursor().hasSelection()) {
        const bool modified = isModified();
        const QFont f = m_editor->document()->defaultFont();
        QTextCharFormat typing;
        typing.setFontFamilies(QStringList{f.family()});
        typing.setFontPointSize(f.pointSizeF());
        m_editor->mergeCurrentCharFormat(typing);
        m_editor->document()->setModified(modified);
    }
    syncToolbar();
}

void NotesTab::showSheet(qint64 id) {
    if (!bookOpen())
        return;
    if (id != 0 && id != m_currentId) {
        if (const std::optional<NoteSheets::Sheet> sheet = NoteSheets::load(m_session->book(), id)) {
            leaveSheet();
            m_current = sheet->position;
            Settings::instance().letztesblatt = m_current;
            loadList(true);
        }
    }
    if (m_context)
        m_context->showTab(objectName());
}

void NotesTab::showSheet(const QString& name) {
    if (!bookOpen())
        return;
    showSheet(name == NoteSheets::noSheetName() ? 0 : NoteSheets::idOfName(m_session->book(), name));
}

bool NotesTab::bookOpen() const {
    return m_session && m_session->isOpen();
}

QString NotesTab::styleName() const {
    const QString style = Settings::instance().fdefaultStyleName;
    return style.isEmpty() ? QStringLiteral("Amakrits") : style;
}

// ---- list and sheets --------------------------------------------------------------------

void NotesTab::loadList(bool reloadSheet) {
    if (!bookOpen()) {
        showNoSheet();
        return;
    }
    const QVector<NoteSheets::Entry> entries =
        NoteSheets::list(m_session->book(), !Settings::instance().manuellefolge);
    {
        const QScopedValueRollback filling(m_filling, true);
        m_list->clear();
        for (const NoteSheets::Entry& e : entries) {
            auto* item = new QListWidgetItem(e.name, m_list);
            item->setData(SheetList::IdRole, e.id);
            item->setData(SheetList::PositionRole, e.position);
        }
    }
    if (m_current < 0 || m_current > int(entries.size()))
        m_current = 1;
    if (reloadSheet || m_currentId == 0) {
        loadSheet(m_current);
        return;
    }
    // The shown sheet stays; its place in the list may have changed.
    const int row = m_list->rowOfId(m_currentId);
    if (row < 0) {
        loadSheet(m_current);
        return;
    }
    m_current = m_list->item(row)->data(SheetList::PositionRole).toInt();
    Settings::instance().letztesblatt = m_current;
    {
        const QScopedValueRollback filling(m_filling, true);
        m_list->setCurrentRow(row);
    }
    updateListLabel();
}

void NotesTab::loadSheet(int position) {
    if (!bookOpen())
        return;
    std::optional<NoteSheets::Sheet> sheet = NoteSheets::loadAtPosition(m_session->book(), position);
    // Positions from an older program may have gaps; the first entry stands in.
    if (!sheet && m_list->count() > 0)
        sheet = NoteSheets::load(m_session->book(), m_list->idAt(0));
    if (!sheet) {
        if (m_list->count() == 0)
            showNoSheet();
        return;
    }
    display(*sheet);
}

void NotesTab::loadSheetId(qint64 id) {
    if (!bookOpen())
        return;
    if (const std::optional<NoteSheets::Sheet> sheet = NoteSheets::load(m_session->book(), id))
        display(*sheet);
    else
        loadSheet(1);
}

void NotesTab::display(const NoteSheets::Sheet& sheet) {
    m_current = sheet.position;
    Settings::instance().letztesblatt = m_current;
    m_currentId = sheet.id;
    m_currentName = sheet.name;
    m_base = sheet;
    m_editor->setPageColour(fromColourNumber(sheet.colour));
    {
        const QScopedValueRollback filling(m_filling, true);
        m_list->setCurrentRow(m_list->rowOfId(sheet.id));
    }
    updateListLabel();
    QString warning;
    if (sheet.content.isEmpty())
        m_editor->document()->clear();
    else
        RtfReader::readRtf(sheet.content, m_editor->document(), &warning);
    m_editor->setEnabled(true);
    m_editor->document()->setModified(false);
    updateModifiedState();
    syncToolbar();
    if (!warning.isEmpty())
        Messages::warning(
            QStringLiteral("Der Merkzettel \"%1\" ist beschädigt und wird nur teilweise gezeigt.\r\n")
                .arg(sheet.name) +
            warning);
}

void NotesTab::showNoSheet() {
    m_currentId = 0;
    m_currentName.clear();
    m_editor->document()->clear();
    m_editor->document()->setModified(false);
    m_editor->setPageColour(Qt::white);
    m_editor->setEnabled(false);
    m_listLabel->setText(NoteSheets::listLabel(0, 0));
    updateModifiedState();
}

void NotesTab::updateListLabel() {
    m_listLabel->setText(NoteSheets::listLabel(m_list->rowOfId(m_currentId) + 1, m_list->count()));
}

bool NotesTab::isModified() const {
    return m_currentId != 0 && m_editor->document()->isModified();
}

void NotesTab::updateModifiedState() {
    const bool modified = isModified();
    m_saveButton->setIcon(NoteIcons::icon(modified ? NoteIcons::Kind::SaveModified : NoteIcons::Kind::Save));
    if (m_context && m_currentId && m_context->isCurrentTab(this))
        m_context->setStatusText(StatusPanel::Book, NoteSheets::statusText(m_currentName, modified));
}

bool NotesTab::storeShown() {
    if (!bookOpen() || m_currentId == 0)
        return false;
    bool stored = false;
    QByteArray rtf = RtfWriter::writeRtf(*m_editor->document());
    const int colour = toColourNumber(m_editor->pageColour());
    bool replaced = false; // the book now holds another page than the editor shows
    try {
        // The page is written over the text it was read as; another program's page
        // written meanwhile is never replaced unasked.
        for (;;) {
            NoteSheets::Sheet theirs;
            const NoteSheets::StoreOutcome outcome =
                NoteSheets::storeContentOver(m_session->book(), m_currentId, m_base, rtf, colour, &theirs);
            if (outcome != NoteSheets::StoreOutcome::Changed) {
                stored = outcome == NoteSheets::StoreOutcome::Stored;
                break;
            }
            const int choice = Messages::current().choose(NoteSheets::conflictChoice(m_currentName));
            m_base = theirs;
            if (choice == 2) {
                display(theirs);
                return true;
            }
            if (choice != 1) {
                // Both: the other page, below it this one's.
                QTextDocument both;
                RtfReader::readRtf(theirs.content, &both);
                QTextCursor end(&both);
                end.movePosition(QTextCursor::End);
                if (!both.isEmpty())
                    end.insertBlock();
                end.insertFragment(QTextDocumentFragment(m_editor->document()));
                rtf = RtfWriter::writeRtf(both);
                replaced = true;
            }
        }
    } catch (const DbError& e) {
        // The sheet stays shown with its edits.
        Messages::error(
            QStringLiteral("Der Merkzettel \"%1\" konnte nicht gespeichert werden.\r\n").arg(m_currentName) +
            e.message());
        return false;
    }
    if (!stored) {
        // The sheet is gone from the book.
        m_current = 1;
        Messages::information(NoteSheets::lostSaveMessage());
        return false;
    }
    m_base.content = rtf;
    m_base.colour = colour;
    if (replaced) {
        NoteSheets::Sheet shown = m_base;
        display(shown);
    }
    m_editor->document()->setModified(false);
    return true;
}

NotesTab::Left NotesTab::leave(bool keepDeclined) {
    if (!isModified())
        return Left::Unchanged;
    if (Settings::instance().autozettelsichern)
        return storeShown() ? Left::Stored : Left::Failed;
    const QString name = m_currentName;
    if (Messages::confirm(NoteSheets::saveQuestion(name))) {
        if (!storeShown())
            return Left::Failed;
        Messages::information(NoteSheets::savedMessage(name));
        return Left::Stored;
    }
    if (!keepDeclined)
        m_editor->document()->setModified(false);
    return Left::Declined;
}

void NotesTab::leaveSheet() {
    // Declined edits go: the page shows the stored sheet again.
    if (leave(false) == Left::Declined)
        loadSheetId(m_currentId);
}

void NotesTab::editorLeft() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == m_editor || (focus && m_toolbar->isAncestorOf(focus)) || QApplication::activeModalWidget())
        return;
    leaveSheet();
}

void NotesTab::chooseRow(int row) {
    if (m_filling || row < 0 || !bookOpen())
        return;
    const qint64 id = m_list->idAt(row);
    if (leave(false) == Left::Failed) {
        // The sheet that could not be stored stays shown with its edits.
        const QScopedValueRollback filling(m_filling, true);
        m_list->setCurrentRow(m_list->rowOfId(m_currentId));
        return;
    }
    loadSheetId(id);
}

void NotesTab::saveSheet() {
    if (m_list->currentRow() < 0 || m_currentId == 0)
        return;
    if (isModified() && !storeShown())
        return;
    loadSheetId(m_currentId);
}

void NotesTab::untickDragging() {
    m_dragBox->setChecked(false);
}

void NotesTab::newSheet() {
    if (!bookOpen())
        return;
    untickDragging();
    leaveSheet();
    const std::optional<QString> name = askName(NoteSheets::newNameTitle(), QString());
    if (!name) {
        loadSheetId(m_currentId);
        return;
    }
    Book& book = m_session->book();
    const QString refusal = NoteSheets::checkName(book, *name, 0, true);
    if (!refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    if (!Messages::confirm(NoteSheets::createQuestion(name->trimmed())))
        return;
    const NoteSheets::Change c = NoteSheets::create(book, *name);
    if (!c.ok) {
        Messages::information(c.message);
        return;
    }
    m_current = c.position;
    m_currentId = c.id;
    loadList(true);
}

void NotesTab::renameSheet() {
    const int row = m_list->currentRow();
    if (!bookOpen() || row < 0)
        return;
    untickDragging();
    leaveSheet();
    const qint64 id = m_list->idAt(row);
    const QString oldName = m_list->item(row)->text();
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
    if (id == m_currentId)
        m_currentName = name->trimmed();
    loadList(false);
    updateModifiedState();
}

void NotesTab::deleteSheet() {
    const int row = m_list->currentRow();
    if (!bookOpen() || row < 0)
        return;
    untickDragging();
    leaveSheet();
    Book& book = m_session->book();
    const bool alphabetical = !Settings::instance().manuellefolge;
    const qint64 id = m_list->idAt(row);
    const QString refusal = NoteSheets::deleteRefusal(book, id, alphabetical);
    if (!refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    if (!Messages::confirm(NoteSheets::deleteQuestion(m_list->item(row)->text())))
        return;
    const NoteSheets::Change c = NoteSheets::remove(book, id, alphabetical);
    if (!c.ok) {
        Messages::information(c.message);
        return;
    }
    if (id == m_currentId)
        m_currentId = 0;
    m_current = c.position;
    loadList(true);
}

void NotesTab::afterMove(int from, int to) {
    if (!bookOpen() || !Settings::instance().manuellefolge)
        return;
    if (NoteSheets::move(m_session->book(), from + 1, to + 1))
        loadList(false);
}

void NotesTab::setManualOrder(bool manual) {
    Settings::instance().manuellefolge = manual;
    m_orderSwitch->setChecked(manual);
    m_dragBox->setEnabled(manual);
    if (!manual)
        untickDragging();
    captionSwitches();
    loadList(false);
}

void NotesTab::setAutoSave(bool on) {
    Settings::instance().autozettelsichern = on;
    m_saveSwitch->setChecked(on);
    captionSwitches();
}

void NotesTab::captionSwitches() {
    captionSwitch(m_orderSwitch, QStringLiteral("manuelle Reihenfolge"),
                  QStringLiteral("alphabetische Reihenfolge"));
    captionSwitch(m_saveSwitch, QStringLiteral("automatisch Speichern"), QStringLiteral("manuell Speichern"));
}

void NotesTab::askAtExit() {
    if (!isModified())
        return;
    if (Messages::confirm(exitQuestion()))
        storeShown();
    else
        m_editor->document()->setModified(false);
}

// ---- the toolbar ------------------------------------------------------------------------

void NotesTab::syncToolbar() {
    const QScopedValueRollback syncing(m_syncing, true);
    const QTextCharFormat f = m_editor->currentCharFormat();
    const QFont base = m_editor->document()->defaultFont();
    QString family = f.fontFamilies().toStringList().value(0);
    if (family.isEmpty())
        family = base.family();
    const QSignalBlocker fontBlock(m_fontBox), sizeBlock(m_sizeBox);
    const int index = m_fontBox->findText(family, Qt::MatchFixedString);
    if (index >= 0)
        m_fontBox->setCurrentIndex(index);
    m_fontBox->setEditText(family);
    const double size = f.fontPointSize() > 0 ? f.fontPointSize() : base.pointSizeF();
    m_sizeBox->setValue(std::clamp(int(std::lround(size)), kMinFontSize, kMaxFontSize));
    m_bold->setChecked(f.fontWeight() >= QFont::DemiBold);
    m_italic->setChecked(f.fontItalic());
    m_underline->setChecked(f.fontUnderline());
    m_textColour = f.foreground().style() != Qt::NoBrush ? f.foreground().color() : QColor(Qt::black);
    m_textColourButton->setIcon(NoteIcons::colourIcon(NoteIcons::Kind::TextColour, m_textColour));
    m_pageColourButton->setIcon(NoteIcons::colourIcon(NoteIcons::Kind::PageColour, m_editor->pageColour()));
    alignButton(m_editor->alignment())->setChecked(true);
    m_bullets->setChecked(m_editor->textCursor().currentList() != nullptr);
}

void NotesTab::mergeFormat(const QTextCharFormat& format) {
    if (m_syncing || !m_editor->isEnabled())
        return;
    m_editor->mergeCurrentCharFormat(format);
}

void NotesTab::setTypingFont(const QString& family) {
    if (m_syncing || family.trimmed().isEmpty())
        return;
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family.trimmed()});
    mergeFormat(f);
    Settings::instance().letzteschrift = family.trimmed();
    m_editor->setFocus();
}

void NotesTab::setTypingSize(int size) {
    if (m_syncing || size < kMinFontSize || size > kMaxFontSize)
        return;
    QTextCharFormat f;
    f.setFontPointSize(size);
    mergeFormat(f);
    Settings::instance().letzteschriftgr = size;
}

void NotesTab::chooseTextColour() {
    if (!m_editor->isEnabled())
        return;
    OnTopSuspend guard;
    const QColor c = chooseColour(m_textColour, QStringLiteral("Schriftfarbe"));
    if (!c.isValid())
        return;
    QTextCharFormat f;
    f.setForeground(c);
    mergeFormat(f);
    syncToolbar();
}

void NotesTab::choosePageColour() {
    if (!m_editor->isEnabled())
        return;
    OnTopSuspend guard;
    const QColor c = chooseColour(m_editor->pageColour(), QStringLiteral("Hintergundfarbe"));
    if (!c.isValid())
        return;
    m_editor->setPageColour(c);
    // The colour is stored with the content.
    m_editor->document()->setModified(true);
    syncToolbar();
}

void NotesTab::toggleBullets() {
    if (m_syncing || !m_editor->isEnabled())
        return;
    QTextCursor c = m_editor->textCursor();
    c.beginEditBlock();
    if (c.currentList()) {
        // Every paragraph of the selection leaves its list.
        QTextBlock block = m_editor->document()->findBlock(c.selectionStart());
        const QTextBlock last = m_editor->document()->findBlock(c.selectionEnd());
        while (block.isValid()) {
            if (QTextList* list = block.textList()) {
                list->remove(block);
                QTextCursor at(block);
                QTextBlockFormat bf = block.blockFormat();
                bf.setIndent(0);
                at.setBlockFormat(bf);
            }
            if (block == last)
                break;
            block = block.next();
        }
    } else {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        lf.setIndent(1);
        c.createList(lf);
    }
    c.endEditBlock();
    syncToolbar();
}

// ---- import, export, addresses ----------------------------------------------------------

void NotesTab::importIntoSheet() {
    if (!bookOpen() || m_currentId == 0)
        return;
    if (!m_editor->document()->isEmpty() && !Messages::confirm(NoteSheets::importOverwriteQuestion()))
        return;
    if (isModified() && !storeShown())
        return;
    OnTopSuspend guard;
    int filter = 0;
    const QString path = chooseOpenFile(QStringLiteral("Import TXT/RTF"),
                                        kRtfFilterOpen + QStringLiteral(";;") + kTextFilterOpen, &filter);
    if (path.isEmpty())
        return;
    m_lastFolder = QFileInfo(path).absolutePath();
    const SheetExport::ReadResult r = SheetExport::readFile(
        path, filter == 1 ? SheetExport::Format::Text : SheetExport::Format::Rtf, m_editor->document());
    if (!r.ok) {
        Messages::error(r.message);
        return;
    }
    // The page holds the file now; it is stored when the sheet is left or saved.
    m_editor->document()->setModified(true);
    m_editor->moveCursor(QTextCursor::Start);
    m_editor->setFocus();
    syncToolbar();
    if (!r.message.isEmpty())
        Messages::warning(r.message);
}

void NotesTab::importAsNewSheets() {
    if (!bookOpen())
        return;
    leaveSheet();
    OnTopSuspend guard;
    const QStringList paths = chooseOpenFiles(QStringLiteral("Import als neue Merkzettel"),
                                              kRtfFilterOpen + QStringLiteral(";;") + kTextFilterOpen);
    if (paths.isEmpty())
        return;
    m_lastFolder = QFileInfo(paths.first()).absolutePath();
    QStringList problems;
    qint64 lastId = 0;
    for (const QString& path : paths) {
        const NoteSheets::Change c = SheetExport::importAsNewSheet(m_session->book(), path);
        if (c.ok)
            lastId = c.id;
        if (!c.message.isEmpty())
            problems << QFileInfo(path).fileName() + QStringLiteral(": ") + c.message;
    }
    if (lastId != 0) {
        m_currentId = lastId;
        loadList(false);
        loadSheetId(lastId);
    }
    if (!problems.isEmpty())
        Messages::warning(problems.join(QStringLiteral("\r\n")));
}

void NotesTab::exportSheet() {
    if (!bookOpen() || m_currentId == 0)
        return;
    OnTopSuspend guard;
    int filter = 0;
    QString path =
        chooseSaveFile(QStringLiteral("Merkzettel exportieren"),
                       QDir(m_lastFolder).filePath(fileNameOf(m_currentName) + QStringLiteral(".rtf")),
                       kRtfFilterSave + QStringLiteral(";;") + kTextFilterSave, &filter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += filter == 1 ? QStringLiteral(".txt") : QStringLiteral(".rtf");
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The file's ending decides; without a known one, the chosen filter.
    SheetExport::Format format = filter == 1 ? SheetExport::Format::Text : SheetExport::Format::Rtf;
    if (suffix == QLatin1String("txt"))
        format = SheetExport::Format::Text;
    else if (suffix == QLatin1String("rtf"))
        format = SheetExport::Format::Rtf;
    if (QFileInfo::exists(path) &&
        !Messages::question(QStringLiteral("OK to overwrite %1").arg(QFileInfo(path).fileName())))
        return;
    m_lastFolder = QFileInfo(path).absolutePath();
    // The page as shown is written; edits not stored yet stay pending for the book.
    QString error;
    if (!SheetExport::writeDocument(*m_editor->document(), path, format, &error))
        Messages::error(error);
}

void NotesTab::exportAll(SheetExport::Format format) {
    if (!bookOpen())
        return;
    // The export writes what is stored: the shown sheet's edits go to the book first.
    // Declined edits stay on the page, the stored sheet is exported.
    if (leave(true) == Left::Failed)
        return;
    OnTopSuspend guard;
    const QString folder = chooseFolder(SheetExport::folderDialogTitle(), m_lastFolder);
    if (folder.isEmpty())
        return;
    m_lastFolder = folder;
    const auto decide = [&folder](const QStringList& existing) {
        QStringList names;
        for (const QString& path : existing.mid(0, 10))
            names << QStringLiteral("    ") + QFileInfo(path).fileName();
        if (existing.size() > 10)
            names << QStringLiteral("    ... und %1 weitere").arg(existing.size() - 10);
        Messages::Choice choice;
        choice.caption = QStringLiteral("Export der Merkzettel");
        choice.text = QStringLiteral("Im Ordner \"%1\" gibt es schon %2 der Dateien:\r\n")
                          .arg(QDir::toNativeSeparators(folder))
                          .arg(existing.size()) +
                      names.join(QStringLiteral("\r\n")) +
                      QStringLiteral("\r\n\r\nSollen sie überschrieben werden?");
        choice.captions = {QStringLiteral("  Alle überschreiben  "),
                           QStringLiteral("  Vorhandene behalten  "), QStringLiteral("  Abbrechen  ")};
        choice.defaultButton = 3;
        choice.escapeButton = 3;
        switch (Messages::current().choose(choice)) {
        case 1:
            return SheetExport::Overwrite::All;
        case 2:
            return SheetExport::Overwrite::SkipExisting;
        default:
            return SheetExport::Overwrite::Cancel;
        }
    };
    const SheetExport::ExportAllResult r = SheetExport::exportAll(m_session->book(), folder, format, decide);
    if (!r.failures.isEmpty())
        Messages::error(r.failures.join(QStringLiteral("\r\n")));
    if (r.cancelled)
        return;
    Messages::information(r.summary());
}

void NotesTab::openChosenAddress() {
    const QString address = NoteLinks::openable(m_editor->chosenAddress());
    if (address.isEmpty()) {
        Messages::information(QStringLiteral(
            "Bitte eine Internet-Adresse (http, https, www.) oder eine E-Mail-Adresse markieren."));
        return;
    }
    BrowserChoice::instance().open(address);
}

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
    menu->addAction(QStringLiteral("Import aus TXT/RTF"), this, &NotesTab::importIntoSheet)
        ->setEnabled(editable);
    menu->addAction(QStringLiteral("Import als neue Merkzettel"), this, &NotesTab::importAsNewSheets)
        ->setEnabled(bookOpen());
    QMenu* exportMenu = menu->addMenu(QStringLiteral("Export als TXT/RTF"));
    exportMenu->setEnabled(bookOpen());
    exportMenu->addAction(NoteSheets::exportOneCaption(m_currentName), this, &NotesTab::exportSheet)
        ->setEnabled(m_currentId != 0);
    QMenu* all = exportMenu->addMenu(
        NoteSheets::exportAllCaption(bookOpen() ? NoteSheets::count(m_session->book()) : 0));
    all->addAction(QStringLiteral("als RTF"), this, [this] { exportAll(SheetExport::Format::Rtf); });
    all->addAction(QStringLiteral("als TXT"), this, [this] { exportAll(SheetExport::Format::Text); });
    return menu;
}
