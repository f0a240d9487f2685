#include "calculatorwindow.h"
#include "calculatorplace.h"

#include "app/home.h"
#include "app/settings.h"
#include "ui/common/appearance.h"
#include "ui/common/calendarview.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"
#include "ui/utilities/netgrossconverter.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

constexpr int kHeight = 440;

QPushButton* quietButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

bool isNavigation(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

CalculatorWindow::CalculatorWindow(QWidget* parent) : MainPart(parent, Qt::Tool), m_home(parent) {
    setObjectName(QStringLiteral("TRechnerform"));
    setWindowTitle(QStringLiteral("Auto-Memory-Rechner (+,-,*,/)"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 4, 8, 8);
    outer->setSpacing(6);
    buildMenu();

    auto* columns = new QHBoxLayout;
    columns->setSpacing(8);
    columns->addLayout(buildTape(), 1);
    columns->addLayout(buildMemoryButtons());
    m_converter = new NetGrossConverter(this);
    m_converter->setFixedWidth(kExtendedWidth - kSimpleWidth - 8);
    m_converter->hide();
    connect(m_converter, &NetGrossConverter::messageChanged, this, &CalculatorWindow::showMessage);
    columns->addWidget(m_converter);
    outer->addLayout(columns, 1);
    buildFooter(outer);

    setDecimals(Settings::instance().calculatorDecimals);
    applyWidth();
}

QVBoxLayout* CalculatorWindow::buildTape() {
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    m_tape = new QPlainTextEdit(this);
    m_tape->setObjectName(QStringLiteral("MemoStreifen"));
    m_tape->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_tape->setTabChangesFocus(true);
    m_tape->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont tapeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    tapeFont.setPointSizeF(tapeFont.pointSizeF() * 1.1);
    m_tape->setFont(tapeFont);
    Appearance::instance().addData(m_tape);
    m_tape->installEventFilter(this);
    left->addWidget(m_tape, 1);
    connect(m_tape, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_rendering)
            m_calc.setCurrentLine(m_tape->textCursor().blockNumber());
    });
    connect(m_tape, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addActions(m_memoryActions);
        menu.exec(m_tape->viewport()->mapToGlobal(pos));
    });

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("LabelMeldung"));
    m_message->setWordWrap(true);
    m_message->hide();
    left->addWidget(m_message);
    return left;
}

// The nine memory buttons, recalled also by F1 to F9 and the tape's context menu.
QVBoxLayout* CalculatorWindow::buildMemoryButtons() {
    auto* memory = new QVBoxLayout;
    memory->setSpacing(3);
    for (int i = 0; i < TapeCalculator::kMemoryCount; ++i) {
        auto* b = quietButton(m_calc.memoryCaption(i), this);
        b->setObjectName(QStringLiteral("Mem%1").arg(i + 1));
        b->setFixedWidth(96);
        connect(b, &QPushButton::clicked, this, [this, i] { recallMemory(i); });
        memory->addWidget(b);
        m_memoryButtons << b;
        auto* a = new QAction(QStringLiteral("Mem %1").arg(i + 1), this);
        a->setShortcut(QKeySequence(Qt::Key_F1 + i));
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [this, i] { recallMemory(i); });
        addAction(a);
        m_memoryActions << a;
    }
    memory->addStretch();
    return memory;
}

// The rows under the tape: the note with "C", the decimal places with the view switch, and
// "Eintragen".
void CalculatorWindow::buildFooter(QVBoxLayout* outer) {
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(new QLabel(QStringLiteral("p = %   (Eingabe -  * 19p  =>  19%) "), this), 1);
    auto* clear = quietButton(QStringLiteral("C"), this);
    clear->setObjectName(QStringLiteral("ButtonC"));
    clear->setToolTip(QStringLiteral("Clear Rechner (F12)"));
    clear->setFixedWidth(32);
    connect(clear, &QPushButton::clicked, this, &CalculatorWindow::clearTape);
    noteRow->addWidget(clear);
    outer->addLayout(noteRow);

    auto* settingsRow = new QHBoxLayout;
    settingsRow->addWidget(new QLabel(QStringLiteral("Kommastellen:"), this));
    m_decimalsList = new QComboBox(this);
    m_decimalsList->setObjectName(QStringLiteral("ComboKommastellen"));
    for (int d = TapeCalculator::kMinDecimals; d <= TapeCalculator::kMaxDecimals; ++d)
        m_decimalsList->addItem(QStringLiteral(" %1").arg(d), d);
    connect(m_decimalsList, &QComboBox::activated, this,
            [this](int index) { setDecimals(m_decimalsList->itemData(index).toInt()); });
    settingsRow->addWidget(m_decimalsList);
    settingsRow->addStretch();
    m_extendButton = quietButton(QStringLiteral("erweitert  >>>"), this);
    m_extendButton->setObjectName(QStringLiteral("ButtonErweitert"));
    connect(m_extendButton, &QPushButton::clicked, this, [this] { setExtended(!m_extended); });
    settingsRow->addWidget(m_extendButton);
    outer->addLayout(settingsRow);

    m_transferButton = quietButton(m_calc.transferCaption(), this);
    m_transferButton->setObjectName(QStringLiteral("ButtonEintragen"));
    m_transferButton->setToolTip(QStringLiteral("In die Buchung eintragen (F11)"));
    m_transferButton->setMinimumHeight(32);
    QFont bold = m_transferButton->font();
    bold.setBold(true);
    m_transferButton->setFont(bold);
    connect(m_transferButton, &QPushButton::clicked, this, &CalculatorWindow::transfer);
    outer->addWidget(m_transferButton);
}

void CalculatorWindow::buildMenu() {
    auto* bar = new QMenuBar(this);
    QMenu* settings = bar->addMenu(QStringLiteral("Einstellungen"));
    QMenu* decimals = settings->addMenu(QStringLiteral("Kommastellen"));
    m_decimalsGroup = new QActionGroup(this);
    for (int d = TapeCalculator::kMinDecimals; d <= TapeCalculator::kMaxDecimals; ++d) {
        QAction* a = decimals->addAction(QString::number(d));
        a->setCheckable(true);
        a->setData(d);
        m_decimalsGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, d] { setDecimals(d); });
    }
    settings->addSeparator();
    m_saveDocking = settings->addAction(QStringLiteral("Position zum Anheften Speichern"));
    connect(m_saveDocking, &QAction::triggered, this, &CalculatorWindow::saveDockingOffset);
    connect(settings, &QMenu::aboutToShow, this, [this] { m_saveDocking->setEnabled(bookingWindowOpen()); });
    m_saveDocking->setEnabled(false);

    QAction* clearMemory = bar->addAction(QStringLiteral("Clear Mem"));
    clearMemory->setShortcut(QKeySequence(Qt::Key_F10));
    connect(clearMemory, &QAction::triggered, this, &CalculatorWindow::clearMemory);
    QAction* clearTape = bar->addAction(QStringLiteral("Clear Rechner"));
    clearTape->setShortcut(QKeySequence(Qt::Key_F12));
    connect(clearTape, &QAction::triggered, this, &CalculatorWindow::clearTape);
    QAction* end = bar->addAction(QStringLiteral("Beenden"));
    connect(end, &QAction::triggered, this, &QWidget::close);
    auto* transferKey = new QAction(QStringLiteral("Eintragen"), this);
    transferKey->setShortcut(QKeySequence(Qt::Key_F11));
    transferKey->setShortcutContext(Qt::WindowShortcut);
    connect(transferKey, &QAction::triggered, this, &CalculatorWindow::transfer);
    addAction(transferKey);
    static_cast<QVBoxLayout*>(layout())->setMenuBar(bar);
}

QAction* CalculatorWindow::decimalsAction(int decimals) const {
    for (QAction* a : m_decimalsGroup->actions())
        if (a->data().toInt() == decimals)
            return a;
    return nullptr;
}

// ---- the booking window -------------------------------------------------------------------

void CalculatorWindow::build(MainWindowContext& context) {
    if (QWidget* window = context.window()) {
        m_home = window;
        if (parentWidget() != window)
            setParent(window, windowFlags());
        if (auto* button = window->findChild<QPushButton*>(QStringLiteral("ButtonRechner")))
            connect(button, &QPushButton::clicked, this, &CalculatorWindow::toggle);
    }
    if (auto* calendar = context.find<CalendarView>()) {
        calendar->setCalculatorAvailable(true);
        connect(calendar, &CalendarView::calculatorRequested, this, &CalculatorWindow::toggle);
    }
    PartLinks& links = context.links();
    connect(&links, &PartLinks::bookingAmountClicked, this, &CalculatorWindow::appendAmount);
    setBookingWindow(links.bookingWindow());
    connect(&links, &PartLinks::bookingWindowChanged, this, &CalculatorWindow::setBookingWindow);
    connect(&links, &PartLinks::calculatorButtonClicked, this, &CalculatorWindow::bookingButtonClicked);
    connect(&links, &PartLinks::calculatorAutostartOn, this, &CalculatorWindow::autostartSwitchedOn);
    connect(&links, &PartLinks::calculatorDockingOn, this, &CalculatorWindow::dockingSwitchedOn);
    connect(&links, &PartLinks::calculatorMiddleLeftRequested, this, &CalculatorWindow::placeMiddleLeft);
    connect(this, &CalculatorWindow::transferRequested, &links, &PartLinks::calculatorValueTaken);
    // A calculator still open at the end keeps its place for the next start.
    context.addExitStep(0, [this] { close(); });
}

void CalculatorWindow::setBookingWindow(QWidget* window) {
    if (m_bookingWindow)
        m_bookingWindow->removeEventFilter(this);
    m_bookingWindow = window;
    if (m_bookingWindow)
        m_bookingWindow->installEventFilter(this);
}

bool CalculatorWindow::bookingWindowOpen() const {
    return m_bookingWindow && m_bookingWindow->isVisible();
}

// A modal booking window blocks every window but its own: while it is open the calculator
// becomes one of them.
void CalculatorWindow::belongTo(QWidget* parent) {
    if (parentWidget() == parent)
        return;
    const bool shown = isVisible();
    const QPoint at = pos();
    setParent(parent, windowFlags());
    move(at);
    if (shown)
        show();
}

void CalculatorWindow::bookingWindowShown() {
    belongTo(m_bookingWindow);
    const Settings& s = Settings::instance();
    if (!isVisible()) {
        if (s.calculatorAuto)
            showCalculator();
    } else if (s.calculatorPinned) {
        placeAt(dockedPosition());
    }
}

void CalculatorWindow::bookingWindowHidden() {
    if (isVisible())
        close();
    belongTo(m_home);
}

QPoint CalculatorWindow::dockedPosition() const {
    if (!m_bookingWindow)
        return pos();
    const Settings& s = Settings::instance();
    return m_bookingWindow->pos() -
           QPoint(s.calculatorPinnedLeft + (m_extended ? kExtendedShift : 0), s.calculatorPinnedTop);
}

// A calculator the user has never placed would start where the booking window starts too,
// over the very fields it serves: it opens beside the booking window instead. A place the
// user chose is kept as it is.
QPoint CalculatorWindow::clearOfBookingWindow(const QPoint& at) const {
    const Settings defaults;
    if (!bookingWindowOpen() || at != QPoint(defaults.calculatorLeft, defaults.calculatorTop))
        return at;
    return CalculatorPlace::besideWindow(QRect(at, frameSize()), m_bookingWindow->frameGeometry(),
                                         m_bookingWindow->screen()->availableGeometry());
}

// The frame is known once the window has been shown; before, allow for a title bar.
QSize CalculatorWindow::frameSize() const {
    const QSize frame = frameGeometry().size();
    return frame == size() ? frame + QSize(0, 30) : frame;
}

void CalculatorWindow::toggle() {
    if (isVisible())
        close();
    else
        showCalculator();
}

void CalculatorWindow::showCalculator() {
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    if (bookingWindowOpen())
        belongTo(m_bookingWindow);
    const Settings& s = Settings::instance();
    setDecimals(s.calculatorDecimals);
    m_extended = s.calculatorExtended;
    applyWidth();
    if (bookingWindowOpen() && s.calculatorPinned)
        placeAt(dockedPosition());
    else
        placeAt(clearOfBookingWindow(QPoint(s.calculatorLeft, s.calculatorTop)));
    show();
    raise();
    activateWindow();
    (m_extended ? static_cast<QWidget*>(m_converter->netEdit()) : m_tape)->setFocus();
}

void CalculatorWindow::bookingButtonClicked() {
    if (!isVisible()) {
        showCalculator();
        return;
    }
    if (Settings::instance().calculatorPinned && bookingWindowOpen()) {
        const QPoint before = pos();
        placeAt(dockedPosition());
        if (pos() != before)
            return;
    }
    close();
}

void CalculatorWindow::dockingSwitchedOn() {
    if (isVisible() && bookingWindowOpen())
        placeAt(dockedPosition());
}

void CalculatorWindow::autostartSwitchedOn() {
    showCalculator();
}

void CalculatorWindow::placeMiddleLeft() {
    if (!bookingWindowOpen())
        return;
    const QPoint at = m_bookingWindow->pos() + QPoint(-355, 123);
    if (!isVisible())
        showCalculator();
    placeAt(at);
}

void CalculatorWindow::saveDockingOffset() {
    if (!bookingWindowOpen())
        return;
    Settings& s = Settings::instance();
    // Kept for the simple view, so that docking the wider view goes to the same right edge.
    s.calculatorPinnedLeft = m_bookingWindow->x() - x() - (m_extended ? kExtendedShift : 0);
    s.calculatorPinnedTop = m_bookingWindow->y() - y();
    s.writeNow(Home::settingsFile(),
               {Settings::Key::calculatorPinnedLeft, Settings::Key::calculatorPinnedTop});
    Messages::information(QStringLiteral("Links: %1 / Oben: %2 gespeichert!")
                              .arg(s.calculatorPinnedLeft)
                              .arg(s.calculatorPinnedTop));
}

// ---- placing ------------------------------------------------------------------------------

void CalculatorWindow::placeAt(const QPoint& pos) {
    QList<QRect> screens;
    for (QScreen* s : QGuiApplication::screens())
        screens << s->availableGeometry();
    move(CalculatorPlace::keptOnScreen(QRect(pos, frameSize()), screens));
}

void CalculatorWindow::applyWidth() {
    m_converter->setVisible(m_extended);
    m_extendButton->setText(m_extended ? QStringLiteral("einfach  >>>") : QStringLiteral("erweitert  >>>"));
    setFixedSize(m_extended ? kExtendedWidth : kSimpleWidth, kHeight);
}

void CalculatorWindow::setExtended(bool on) {
    m_extended = on;
    applyWidth();
    if (on) {
        m_converter->resetRate();
        m_converter->netEdit()->setFocus();
    } else {
        m_tape->setFocus();
    }
    if (!isVisible())
        return;
    placeAt(bookingWindowOpen() && Settings::instance().calculatorPinned ? dockedPosition() : pos());
}

void CalculatorWindow::setDecimals(int decimals) {
    m_calc.setDecimals(decimals);
    const int d = m_calc.decimals();
    m_decimalsList->setCurrentIndex(d - TapeCalculator::kMinDecimals);
    if (QAction* a = decimalsAction(d))
        a->setChecked(true);
    m_converter->setDecimals(d);
}

void CalculatorWindow::closeEvent(QCloseEvent* e) {
    if (isVisible()) {
        Settings& s = Settings::instance();
        s.calculatorLeft = x();
        s.calculatorTop = y();
        s.calculatorDecimals = m_calc.decimals();
        s.calculatorExtended = m_extended;
        s.writeNow(Home::settingsFile(),
                   {Settings::Key::calculatorLeft, Settings::Key::calculatorTop,
                    Settings::Key::calculatorDecimals, Settings::Key::calculatorExtended});
    }
    QWidget::closeEvent(e);
}

// ---- the tape -----------------------------------------------------------------------------

void CalculatorWindow::render() {
    m_rendering = true;
    m_tape->setPlainText(m_calc.text());
    QTextCursor c(m_tape->document()->findBlockByNumber(m_calc.currentLine()));
    c.movePosition(QTextCursor::EndOfBlock);
    m_tape->setTextCursor(c);
    m_tape->ensureCursorVisible();
    m_rendering = false;
    for (int i = 0; i < m_memoryButtons.size(); ++i)
        m_memoryButtons.at(i)->setText(m_calc.memoryCaption(i));
    m_transferButton->setText(m_calc.transferCaption());
    showMessage(m_calc.error());
}

void CalculatorWindow::showMessage(const QString& text) {
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

void CalculatorWindow::typeOnTape(const QString& keys) {
    for (QChar k : keys) {
        if (k == QLatin1Char('\n'))
            m_calc.enter();
        else if (k == QLatin1Char('\b'))
            m_calc.backspace();
        else
            m_calc.type(k);
    }
    render();
}

bool CalculatorWindow::tapeKey(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        typeOnTape(QStringLiteral("\n"));
        return true;
    }
    if (key == Qt::Key_Backspace) {
        typeOnTape(QStringLiteral("\b"));
        return true;
    }
    if (isNavigation(key) || e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll) ||
        key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    if (e->matches(QKeySequence::Paste)) {
        // Pasted text is typed, so it follows the tape's rules.
        QString text = QGuiApplication::clipboard()->text();
        text.remove(QLatin1Char('\r'));
        typeOnTape(text);
        return true;
    }
    const QString text = e->text();
    if (text.size() == 1 && text.at(0).isPrint())
        typeOnTape(text);
    // Everything else (letters, blanks, Delete, cutting) would spoil the tape's lines.
    return !text.isEmpty() || key == Qt::Key_Delete;
}

void CalculatorWindow::recallMemory(int index) {
    if (m_calc.recallMemory(index))
        render();
    m_tape->setFocus();
}

void CalculatorWindow::clearMemory() {
    m_calc.clearMemory();
    render();
}

void CalculatorWindow::clearTape() {
    m_calc.clearTape();
    render();
    m_tape->setFocus();
}

void CalculatorWindow::appendAmount(const QString& amount) {
    if (!isVisible())
        return;
    m_calc.appendValue(amount.trimmed());
    render();
}

void CalculatorWindow::transfer() {
    if (!m_calc.transferCaption().contains(QLatin1Char('/')) || !bookingWindowOpen())
        return;
    Q_EMIT transferRequested(m_calc.transferValue());
}

bool CalculatorWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_bookingWindow) {
        if (e->type() == QEvent::Show)
            bookingWindowShown();
        else if (e->type() == QEvent::Hide)
            bookingWindowHidden();
        // Shown with the booking window, the calculator is mapped before it; a window
        // manager that then raises the booking window with the main window can leave the
        // calculator under both. Once the booking window is active it comes up again.
        else if (e->type() == QEvent::WindowActivate && isVisible())
            raise();
        else if (e->type() == QEvent::Move && isVisible() && Settings::instance().calculatorPinned)
            placeAt(dockedPosition());
        return false;
    }
    if (watched == m_tape && e->type() == QEvent::KeyPress)
        return tapeKey(static_cast<QKeyEvent*>(e));
    return QWidget::eventFilter(watched, e);
}
