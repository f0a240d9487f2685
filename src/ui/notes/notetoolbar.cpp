/*
 * Builds the notes editor's tool row: file and clipboard buttons, a font family box and a size
 * box, colour, style, alignment and bullet buttons. Save, import and export only emit signals for
 * the owner, while clipboard, undo and format buttons act on the editor directly. sync reads the
 * format at the cursor, the document's default font, the alignment and any list, and sets every
 * control under m_syncing with signals blocked; the handlers check m_syncing so that mirroring
 * never writes back. A chosen family or size is also stored in the settings, so setSettings must
 * have been called before the user picks one.
 */
#include "notetoolbar.h"
#include "noteeditor.h"

#include "app/settings.h"
#include "ui/common/ontop.h"

#include <QButtonGroup>
#include <QCollator>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QToolButton>

namespace {

constexpr int kMinFontSize = 1; // a size of 0 would make the text vanish
constexpr int kMaxFontSize = 100;
// Shown initially, and whenever a remembered size lies outside 1 to 100.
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
    // A sunken vertical line, 8 pixels wide, between button groups.
    f->setFixedWidth(8);
    return f;
}

QStringList sortedFamilies() {
    QStringList families = QFontDatabase::families();
    // Removing duplicates keeps a family from appearing twice in the box.
    families.removeDuplicates();
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorted with German rules, ignoring case, so the order follows the collator rather than
    // Unicode code points.
    std::sort(families.begin(), families.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return families;
}

} // namespace

NoteToolbar::NoteToolbar(NoteEditor* editor, QWidget* parent) : QWidget(parent), m_editor(editor) {
    setObjectName(QStringLiteral("NotizLeiste"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(2);
    // The build calls run in this order because each adds its widgets to the row from left to
    // right.
    buildFileButtons();
    m_row->addWidget(separator(this));
    buildFontBoxes();
    m_row->addWidget(separator(this));
    buildFormatButtons();
    m_row->addStretch(1);
    connectFormatButtons();
    // Any change of format or cursor position redraws the controls.
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, [this] { sync(); });
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, [this] { sync(); });
    // The dialog stands over the whole tab, not over the bar.
    chooseColour = [this](const QColor& start, const QString& title) {
        // The colour dialog is reached only through this replaceable member.
        return QColorDialog::getColor(start, parentWidget() ? parentWidget() : this, title);
    };
}

QToolButton* NoteToolbar::addButton(NoteIcons::Kind kind, const QString& hint, const char* name,
                                    bool checkable) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setIcon(NoteIcons::icon(kind));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    // A click leaves the focus and the selection in the editor; Tab still reaches it.
    b->setFocusPolicy(Qt::TabFocus);
    // Buttons are appended to the row in the order they are added.
    m_row->addWidget(b);
    return b;
}

void NoteToolbar::buildFileButtons() {
    using K = NoteIcons::Kind;
    m_saveButton = addButton(K::Save, QStringLiteral("Merkzettel Speichern"), "ButtonSpeichern");
    QToolButton* import = addButton(K::Import, QStringLiteral("Import TXT/RTF"), "ButtonImport");
    QToolButton* exportButton = addButton(K::Export, QString(), "ButtonExport");
    m_row->addWidget(separator(this));
    QToolButton* cut = addButton(K::Cut, QStringLiteral("Ausschneiden"), "ButtonAusschneiden");
    QToolButton* copy = addButton(K::Copy, QStringLiteral("Kopieren"), "ButtonKopieren");
    QToolButton* paste = addButton(K::Paste, QStringLiteral("Einfügen"), "ButtonEinfuegen");
    QToolButton* undo = addButton(K::Undo, QStringLiteral("Rückgängig"), "ButtonRueckgaengig");
    // Save, import and export only emit signals; cut, copy, paste and undo call the editor's slots
    // directly.
    connect(m_saveButton, &QToolButton::clicked, this, &NoteToolbar::saveRequested);
    connect(import, &QToolButton::clicked, this, &NoteToolbar::importRequested);
    connect(exportButton, &QToolButton::clicked, this, &NoteToolbar::exportRequested);
    connect(cut, &QToolButton::clicked, m_editor, &QTextEdit::cut);
    connect(copy, &QToolButton::clicked, m_editor, &QTextEdit::copy);
    connect(paste, &QToolButton::clicked, m_editor, &QTextEdit::paste);
    connect(undo, &QToolButton::clicked, m_editor, &QTextEdit::undo);
}

void NoteToolbar::buildFontBoxes() {
    m_fontBox = new QComboBox(this);
    m_fontBox->setObjectName(QStringLiteral("SchriftName"));
    m_fontBox->setEditable(true);
    // NoInsert keeps a typed family name out of the list.
    m_fontBox->setInsertPolicy(QComboBox::NoInsert);
    m_fontBox->addItems(sortedFamilies());
    m_fontBox->setMinimumWidth(210);
    m_fontBox->setMaxVisibleItems(24);
    m_fontBox->setToolTip(QStringLiteral("Font Name"));
    m_fontBox->setStatusTip(QStringLiteral("Select font name"));
    m_row->addWidget(m_fontBox);
    m_sizeBox = new SizeBox(this);
    m_sizeBox->setObjectName(QStringLiteral("SchriftGroesse"));
    m_sizeBox->setRange(kMinFontSize, kMaxFontSize);
    m_sizeBox->setValue(kDefaultFontSize);
    m_sizeBox->setToolTip(QStringLiteral("Font Size"));
    m_sizeBox->setStatusTip(QStringLiteral("Select font size"));
    m_sizeBox->setMinimumWidth(56);
    m_row->addWidget(m_sizeBox);
    // textActivated fires when a family is picked or typed and confirmed.
    connect(m_fontBox, &QComboBox::textActivated, this, &NoteToolbar::setTypingFont);
    // Every value change of the size box becomes a typing size.
    connect(m_sizeBox, &QSpinBox::valueChanged, this, &NoteToolbar::setTypingSize);
}

void NoteToolbar::buildFormatButtons() {
    using K = NoteIcons::Kind;
    m_textColourButton = addButton(K::TextColour, QStringLiteral("Schriftfarbe"), "ButtonSchriftfarbe");
    m_pageColourButton =
        addButton(K::PageColour, QStringLiteral("Hintergundfarbe"), "ButtonHintergrundfarbe");
    m_row->addWidget(separator(this));
    m_bold = addButton(K::Bold, QStringLiteral("Fett"), "ButtonFett", true);
    m_italic = addButton(K::Italic, QStringLiteral("Italic"), "ButtonKursiv", true);
    m_underline = addButton(K::Underline, QStringLiteral("Unterstrichen"), "ButtonUnterstrichen", true);
    m_row->addWidget(separator(this));
    m_alignLeft = addButton(K::AlignLeft, QStringLiteral("Linksbündig"), "ButtonLinks", true);
    m_alignCentre = addButton(K::AlignCentre, QStringLiteral("Zentriert"), "ButtonZentriert", true);
    m_alignRight = addButton(K::AlignRight, QStringLiteral("Rechtsbündig"), "ButtonRechts", true);
    auto* alignment = new QButtonGroup(this);
    // Exclusive: checking one alignment button unchecks the other two.
    alignment->setExclusive(true);
    alignment->addButton(m_alignLeft);
    alignment->addButton(m_alignCentre);
    alignment->addButton(m_alignRight);
    m_row->addWidget(separator(this));
    m_bullets = addButton(K::Bullets, QStringLiteral("Kugeln (Absätze)"), "ButtonKugeln", true);
}

void NoteToolbar::connectFormatButtons() {
    connect(m_textColourButton, &QToolButton::clicked, this, &NoteToolbar::chooseTextColour);
    connect(m_pageColourButton, &QToolButton::clicked, this, &NoteToolbar::choosePageColour);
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
        // The alignment is not changed while sync sets the buttons.
        if (!m_syncing)
            m_editor->setAlignment(a);
    };
    // AlignAbsolute keeps left and right from swapping in a right-to-left layout.
    connect(m_alignLeft, &QToolButton::clicked, this, [align] { align(Qt::AlignLeft | Qt::AlignAbsolute); });
    connect(m_alignCentre, &QToolButton::clicked, this, [align] { align(Qt::AlignHCenter); });
    connect(m_alignRight, &QToolButton::clicked, this,
            [align] { align(Qt::AlignRight | Qt::AlignAbsolute); });
    connect(m_bullets, &QToolButton::clicked, this, &NoteToolbar::toggleBullets);
}

QToolButton* NoteToolbar::alignButton(Qt::Alignment align) const {
    // Centre is tested first; an alignment with neither the centre nor the right bit, such as
    // justified, shows the left button.
    if (align & Qt::AlignHCenter)
        return m_alignCentre;
    if (align & Qt::AlignRight)
        return m_alignRight;
    return m_alignLeft;
}

void NoteToolbar::showTypingDefaults(const QString& family, int size) {
    // Blocking the boxes' signals keeps these values from reaching setTypingFont or setTypingSize,
    // so neither the editor nor the settings change.
    const QSignalBlocker fontBlock(m_fontBox), sizeBlock(m_sizeBox);
    m_fontBox->setEditText(family);
    // An out-of-range size, such as 0 or 150, shows 11 instead.
    m_sizeBox->setValue(size >= kMinFontSize && size <= kMaxFontSize ? size : kDefaultFontSize);
}

void NoteToolbar::showModified(bool modified) {
    // The save button's icon marks whether the page holds unstored edits.
    m_saveButton->setIcon(NoteIcons::icon(modified ? NoteIcons::Kind::SaveModified : NoteIcons::Kind::Save));
}

void NoteToolbar::sync() {
    // m_syncing stays true until sync returns, so handlers reached from the set calls below do
    // nothing.
    const QScopedValueRollback syncing(m_syncing, true);
    const QTextCharFormat f = m_editor->currentCharFormat();
    const QFont base = m_editor->document()->defaultFont();
    QString family = f.fontFamilies().toStringList().value(0);
    if (family.isEmpty())
        family = base.family();
    const QSignalBlocker fontBlock(m_fontBox), sizeBlock(m_sizeBox);
    // MatchFixedString ignores case; a family missing from the list is still shown as the edit
    // text.
    const int index = m_fontBox->findText(family, Qt::MatchFixedString);
    if (index >= 0)
        m_fontBox->setCurrentIndex(index);
    m_fontBox->setEditText(family);
    // A point size of 0 means unset and falls back to the default font; the rounded size is
    // clamped: 10.5 shows 11, 0.4 would round to 0 and shows 1.
    const double size = f.fontPointSize() > 0 ? f.fontPointSize() : base.pointSizeF();
    m_sizeBox->setValue(std::clamp(int(std::lround(size)), kMinFontSize, kMaxFontSize));
    // Any weight from DemiBold up, semi-bold included, checks the bold button.
    m_bold->setChecked(f.fontWeight() >= QFont::DemiBold);
    m_italic->setChecked(f.fontItalic());
    m_underline->setChecked(f.fontUnderline());
    // Without a foreground brush the text colour counts as black; this colour is also the start
    // value of the colour dialog.
    m_textColour = f.foreground().style() != Qt::NoBrush ? f.foreground().color() : QColor(Qt::black);
    m_textColourButton->setIcon(NoteIcons::colourIcon(NoteIcons::Kind::TextColour, m_textColour));
    m_pageColourButton->setIcon(NoteIcons::colourIcon(NoteIcons::Kind::PageColour, m_editor->pageColour()));
    alignButton(m_editor->alignment())->setChecked(true);
    // The bullet button shows whether the cursor stands in a list.
    m_bullets->setChecked(m_editor->textCursor().currentList() != nullptr);
}

void NoteToolbar::mergeFormat(const QTextCharFormat& format) {
    // Format changes are dropped while syncing and while the editor is disabled.
    if (m_syncing || !m_editor->isEnabled())
        return;
    m_editor->mergeCurrentCharFormat(format);
}

void NoteToolbar::setTypingFont(const QString& family) {
    // Blank names are ignored; the name is used trimmed.
    if (m_syncing || family.trimmed().isEmpty())
        return;
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family.trimmed()});
    mergeFormat(f);
    // The chosen family is remembered in the settings as the typing default.
    m_settings->lastFontFamily = family.trimmed();
    // The focus returns to the editor so typing goes on in the new font.
    m_editor->setFocus();
}

void NoteToolbar::setTypingSize(int size) {
    // Sizes outside 1 to 100 are ignored; a valid one is remembered in the settings.
    if (m_syncing || size < kMinFontSize || size > kMaxFontSize)
        return;
    QTextCharFormat f;
    f.setFontPointSize(size);
    mergeFormat(f);
    m_settings->lastFontSize = size;
}

void NoteToolbar::chooseTextColour() {
    if (!m_editor->isEnabled())
        return;
    OnTopSuspend guard;
    const QColor c = chooseColour(m_textColour, QStringLiteral("Schriftfarbe"));
    // An invalid colour means the dialog was cancelled.
    if (!c.isValid())
        return;
    QTextCharFormat f;
    f.setForeground(c);
    mergeFormat(f);
    // sync redraws the colour button's icon in the new colour.
    sync();
}

void NoteToolbar::choosePageColour() {
    if (!m_editor->isEnabled())
        return;
    OnTopSuspend guard;
    const QColor c = chooseColour(m_editor->pageColour(), QStringLiteral("Hintergundfarbe"));
    if (!c.isValid())
        return;
    // The page colour is set on the editor, not merged as a character format.
    m_editor->setPageColour(c);
    // The colour is stored with the content.
    m_editor->document()->setModified(true);
    sync();
}

void NoteToolbar::toggleBullets() {
    if (m_syncing || !m_editor->isEnabled())
        return;
    QTextCursor c = m_editor->textCursor();
    // One edit block makes the whole toggle a single undo step.
    c.beginEditBlock();
    // Whether to add or remove is decided by the cursor's own paragraph, so a selection starting
    // in a list takes every selected paragraph out of its list.
    if (c.currentList()) {
        // Every paragraph of the selection leaves its list.
        QTextBlock block = m_editor->document()->findBlock(c.selectionStart());
        const QTextBlock last = m_editor->document()->findBlock(c.selectionEnd());
        // The walk runs from the paragraph of the selection's start to that of its end; the
        // validity check stops it at the end of the document.
        while (block.isValid()) {
            if (QTextList* list = block.textList()) {
                list->remove(block);
                QTextCursor at(block);
                QTextBlockFormat bf = block.blockFormat();
                // The indent is reset so a paragraph leaving the list is not left indented.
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
        // The cursor's paragraph, and with a selection those it covers, become items of one new
        // disc list with indent 1.
        c.createList(lf);
    }
    c.endEditBlock();
    // The bullet button is redrawn to match the new state.
    sync();
}
