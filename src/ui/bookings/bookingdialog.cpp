/*
 * Runs the window for entering a new booking or changing a stored one. The window is assembled
 * from helper objects that each own a region, while the dialog wires their signals together and
 * forwards accessors to them. prepareNew or prepareEdit must run before showing; both reset the
 * shared parts through commonPrepare and then fill the fields. In new mode, choosing a category
 * learns the kind and payment from stored bookings. saveBooking gathers the fields into
 * BookingForm::Fields, has them checked, writes them one of four ways, emits booked and accepts.
 * m_closeAllowed gates reject and closeEvent, so a refused save keeps the window open.
 */
#include "bookingdialog.h"
#include "amountbox.h"
#include "bookingcolours.h"
#include "bookingoptions.h"
#include "categorylists.h"
#include "fixedcostentry.h"
#include "fuellogarea.h"
#include "fuelpanel.h"
#include "paymentswitches.h"
#include "shopfavourites.h"
#include "shoppanel.h"
#include "singlebookingoptions.h"
#include "splitentry.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "bookings/bookingentry.h"
#include "bookings/bookingform.h"
#include "categories/categories.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/datefield.h"
#include "ui/common/keyboard.h"
#include "ui/common/messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// Auto-default is off, so Return in the window never presses these buttons; only the book button
// is auto-default.
QPushButton* plainButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

BookingDialog::BookingDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAusgabeform"));
    setWindowTitle(QStringLiteral("Ausgabe/Einnahme buchen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 4, 8, 4);
    // Built in the order of the tab chain.
    buildCategoryLists(outer);
    buildRemarkAndDate(outer);
    buildAmountAndOptions(outer);
    buildPaymentAndButtons(outer);
    buildStatusLine(outer);
    // The menu bar comes last because it needs m_options from the status line as well as m_fuelLog
    // and m_shops.
    QMenuBar* menuBar = buildMenuBar();
    outer->setMenuBar(menuBar);

    const Settings& s = Settings::instance();
    // Wide enough for the menu bar's German captions.
    resize(620, sizeHint().height());
    setMinimumWidth(620);
    // The position comes from the settings. moveEvent keeps it current, and done writes it to the
    // settings file.
    move(s.bookingWindowLeft, s.bookingWindowTop);
    // The menu bar's letters avoid those of the window's labels and buttons.
    Keyboard::keepAcceleratorsUnique(menuBar);
}

QMenuBar* BookingDialog::buildMenuBar() {
    auto* menuBar = new QMenuBar(this);
    m_options->addCalculatorMenu(menuBar);
    m_fuelLog->addMenu(menuBar);
    m_options->addMainWindowMenu(menuBar);
    m_shops->addMenuEntries(menuBar);
    return menuBar;
}

void BookingDialog::buildCategoryLists(QVBoxLayout* outer) {
    m_lists = new CategoryLists(this);
    m_mainCategoryList = m_lists->mainList();
    m_subCategoryList = m_lists->subList();
    m_numbersLabel = m_lists->numbersLabel();
    // After category management the lists restart. In edit mode the booking is reloaded, and in
    // new mode the entry starts empty with no tree preset.
    connect(m_lists, &CategoryLists::manageRequested, this, [this] {
        Q_EMIT manageCategoriesRequested();
        // the lists and, in new mode, the entry start afresh
        if (m_edit)
            prepareEdit(m_editNr);
        else
            prepareNew(QString(), QString());
    });
    connect(m_lists, &CategoryLists::chosen, this, &BookingDialog::categoryChosen);
    // Leaving the lists moves focus to the amount with TabFocusReason, as a tab key would.
    connect(m_lists, &CategoryLists::leftForAmount, this, [this] { amountField()->setFocus(Qt::TabFocusReason); });
    // The shop buttons beside the lists.
    m_shops = new ShopFavourites(this);
    // The shop buttons sit in column 2 of the lists' grid and span both rows.
    m_lists->layout()->addWidget(m_shops->panel(), 0, 2, 2, 1);
    outer->addLayout(m_lists->layout());
    m_categoryEdit = m_lists->shownCategory();
    // "Aufteilen" beside the category line, the parts of a split booking under it.
    m_split = new SplitEntry(this);
    connect(m_split, &SplitEntry::requested, this, &BookingDialog::editParts);
    connect(m_split, &SplitEntry::splitChanged, this, &BookingDialog::splitChanged);
    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(m_categoryEdit, 1);
    categoryRow->addWidget(m_split->button());
    outer->addLayout(categoryRow);
    outer->addWidget(m_split->summary());
}

void BookingDialog::buildRemarkAndDate(QVBoxLayout* outer) {
    auto* remark = new QHBoxLayout;
    auto* remarkLabel = new QLabel(QStringLiteral("&Bemerkung:"), this);
    remark->addWidget(remarkLabel, 0, Qt::AlignTop);
    m_remarkEdit = new RemarkEdit(this);
    m_remarkEdit->setObjectName(QStringLiteral("EditBemerkung"));
    remarkLabel->setBuddy(m_remarkEdit);
    m_remarkEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_remarkEdit, &QWidget::customContextMenuRequested, this, &BookingDialog::showRemarkMenu);
    remark->addWidget(m_remarkEdit, 1);
    auto* clear = plainButton(QStringLiteral("&Clear"), this);
    connect(clear, &QPushButton::clicked, m_remarkEdit, &RemarkEdit::clear);
    remark->addWidget(clear, 0, Qt::AlignTop);
    outer->addLayout(remark);

    // The fuel area, open while the remark is collapsed.
    m_fuelLog = new FuelLogArea(this);
    // Fuel mode changes the options line and switches the shop panel between its two sets.
    connect(m_fuelLog, &FuelLogArea::modeChanged, this, [this](bool on) {
        m_options->refresh();
        m_shops->panel()->setFuelMode(on);
    });
    outer->addWidget(m_fuelLog->panel());

    auto* dateRow = new QHBoxLayout;
    auto* dateLabel = new QLabel(QStringLiteral("&Datum:"), this);
    dateRow->addWidget(dateLabel);
    m_dateEdit = new DateField(this);
    dateLabel->setBuddy(m_dateEdit);
    m_dateEdit->setObjectName(QStringLiteral("DateBuchungsdatum"));
    m_dateEdit->setCalendarPopup(true);
    dateRow->addWidget(m_dateEdit);
    auto* today = plainButton(QStringLiteral("T"), this);
    today->setToolTip(QStringLiteral("heute"));
    auto* back = plainButton(QStringLiteral("◀"), this);
    back->setToolTip(QStringLiteral("einen Tag zurück"));
    auto* forward = plainButton(QStringLiteral("▶"), this);
    forward->setToolTip(QStringLiteral("einen Tag vor"));
    for (QPushButton* b : {today, back, forward}) {
        b->setFixedWidth(30);
        dateRow->addWidget(b);
    }
    dateRow->addStretch();
    m_calculatorButton = plainButton(QStringLiteral("&Rechner"), this);
    m_calculatorButton->setObjectName(QStringLiteral("ButtonRechner"));
    connect(m_calculatorButton, &QPushButton::clicked, this, &BookingDialog::calculatorRequested);
    dateRow->addWidget(m_calculatorButton);
    connect(today, &QPushButton::clicked, this, [this] {
        m_dateEdit->setDate(Clock::today());
        amountField()->setFocus();
    });
    // Back and forward shift the date by one day only when the field holds one, so 31.01 forward
    // gives 01.02 through addDays. Focus returns to the amount either way.
    for (auto [button, days] : {std::pair{back, -1}, std::pair{forward, 1}})
        connect(button, &QPushButton::clicked, this, [this, days] {
            if (m_dateEdit->hasDate())
                m_dateEdit->setDate(m_dateEdit->date().addDays(days));
            amountField()->setFocus();
        });
    outer->addLayout(dateRow);
}

void BookingDialog::buildAmountAndOptions(QVBoxLayout* outer) {
    m_amountBox = new AmountBox(this);
    // After Return totals the sum, focus moves to the book button so the next Return books.
    connect(m_amountBox, &AmountBox::totalled, this, [this] { m_bookButton->setFocus(); });
    // Typing the amount ends the fuel figures.
    connect(amountField(), &QLineEdit::textChanged, this, [this] {
        if (m_fuelLog->isOpen())
            m_fuelLog->close();
    });
    outer->addWidget(m_amountBox);

    m_singleOptions = new SingleBookingOptions(this);
    outer->addLayout(m_singleOptions->receiptRow());
    outer->addLayout(m_singleOptions->noEvaluationRow());
    m_receiptBox = m_singleOptions->receiptBox();
    m_noEvaluationBox = m_singleOptions->noEvaluationBox();

    m_fixedCost = new FixedCostEntry(this);
    // An open fixed cost turns reconciling off. A closed one restores what the payment kind
    // implies. The split entry learns the choice, and the book button's caption is refreshed.
    connect(m_fixedCost, &FixedCostEntry::opened, this, [this](bool on) {
        m_payment->setReconcile(on ? false : m_payment->reconciledByPayment());
        m_split->setFixedCostChosen(on);
        refreshButtons();
    });
    outer->addWidget(m_fixedCost);
}

void BookingDialog::buildPaymentAndButtons(QVBoxLayout* outer) {
    m_payment = new PaymentSwitches(this);
    connect(m_payment, &PaymentSwitches::paymentClicked, this, [this] { paymentChanged(); });
    outer->addWidget(m_payment);

    auto* buttons = new QHBoxLayout;
    m_bookButton = new QPushButton(QStringLiteral("Barzahlung"), this);
    m_bookButton->setObjectName(QStringLiteral("ButtonBuchen"));
    m_bookButton->setAutoDefault(true);
    m_bookButton->setMinimumHeight(34);
    auto* cancel = plainButton(QStringLiteral("Abbrechen"), this);
    cancel->setMinimumHeight(34);
    connect(m_bookButton, &QPushButton::clicked, this, &BookingDialog::saveBooking);
    // Cancel allows closing first, because reject refuses while m_closeAllowed is false.
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_closeAllowed = true;
        reject();
    });
    buttons->addWidget(m_bookButton, 2);
    buttons->addWidget(cancel, 1);
    outer->addLayout(buttons);
}

void BookingDialog::buildStatusLine(QVBoxLayout* outer) {
    m_options = new BookingOptions(this);
    connect(m_options, &BookingOptions::calculatorAutostartOn, this, &BookingDialog::calculatorAutostartOn);
    connect(m_options, &BookingOptions::calculatorDockingOn, this, &BookingDialog::calculatorDockingOn);
    connect(m_options, &BookingOptions::calculatorMiddleLeftRequested, this,
            &BookingDialog::calculatorMiddleLeftRequested);
    outer->addWidget(m_options);
}

void BookingDialog::setBook(Book* book) {
    m_book = book;
    m_lists->setBook(book);
    m_fixedCost->setBook(book);
    m_split->setBook(book);
}

void BookingDialog::takeCalculatorValue(const QString& value) {
    m_amountBox->takeValue(value);
}

QLineEdit* BookingDialog::amountField() const {
    return m_amountBox->amountField();
}
QLineEdit* BookingDialog::sumLine() const {
    return m_amountBox->sumLine();
}
QRadioButton* BookingDialog::expenseButton() const {
    return m_amountBox->expenseButton();
}
QRadioButton* BookingDialog::incomeButton() const {
    return m_amountBox->incomeButton();
}
QCheckBox* BookingDialog::manualFixedBox() const {
    return m_fixedCost->checkBox();
}
QComboBox* BookingDialog::costCentreList() const {
    return m_fixedCost->costCentreList();
}
QCheckBox* BookingDialog::ecAutoBox() const {
    return m_payment->ecAutoBox();
}
QPushButton* BookingDialog::paymentSwitch() const {
    return m_payment->cardToggle();
}
QPushButton* BookingDialog::reconcileToggle() const {
    return m_payment->reconcileToggle();
}
QLineEdit* BookingDialog::reconcileField() const {
    return m_payment->reconcileField();
}

void BookingDialog::refreshButtons() {
    m_payment->refresh();
    // The caption is "Festkosten" only for a new booking with fixed cost chosen; otherwise it
    // names the payment kind.
    if (m_fixedCost->isChosen() && !m_edit)
        m_bookButton->setText(QStringLiteral("Festkosten"));
    else
        m_bookButton->setText(m_payment->isCard() ? QStringLiteral("EC / Visa")
                                                  : QStringLiteral("Barzahlung"));
}

void BookingDialog::paymentChanged() {
    // The reconcile switch follows the payment kind. Focus is pulled to the amount unless a
    // category is being chosen by keyboard, so arrow navigation in the lists is not interrupted.
    m_payment->setReconcile(m_payment->reconciledByPayment());
    refreshButtons();
    if (!m_choosingByKey)
        amountField()->setFocus();
}

void BookingDialog::setCard(bool on) {
    // With the kind already set, only the captions are refreshed and the reconcile switch keeps
    // its state.
    if (m_payment->isCard() == on) {
        refreshButtons();
        return;
    }
    m_payment->cardToggle()->setChecked(on);
    paymentChanged();
}

// Resets the parts shared by both modes. The lists and remark are painted in the user's background
// colour, the main list is refilled, and closing is allowed again.
void BookingDialog::commonPrepare() {
    const Settings& s = Settings::instance();
    m_payment->ecAutoBox()->setChecked(s.cardAutoReconcile);
    m_options->refresh();
    for (QWidget* w : std::initializer_list<QWidget*>{m_mainCategoryList, m_subCategoryList, m_remarkEdit})
        BookingColours::paintControl(w, fromColourNumber(s.backgroundColour));
    m_fixedCost->reset();
    m_split->reset();
    m_mainCategoryList->setEnabled(true);
    m_subCategoryList->setEnabled(true);
    m_amountBox->paintKind();
    m_lists->fillMain(m_book);
    m_amountBox->clearSum();
    m_numbersLabel->clear();
    m_closeAllowed = true;
    m_fuelLog->reset();
    m_shops->panel()->setFuelMode(s.fuelMode);
    m_shops->relabel();
}

void BookingDialog::prepareNew(const QString& treeMain, const QString& treeSub) {
    m_edit = false;
    m_editNr = 0;
    commonPrepare();
    // New bookings start reconciled and cash, then today's date and the kind "Ausgabe".
    m_payment->setReconcile(true);
    setCard(false);
    setWindowTitle(QStringLiteral("Ausgabe/Einnahme buchen"));
    m_remarkEdit->clear();
    m_dateEdit->setDate(Clock::today());
    amountField()->clear();
    m_amountBox->resetIncome(false);
    // Same argument order as in prepareEdit: no receipt, not excluded, single booking.
    m_singleOptions->reset(false, false, true);
    m_fixedCost->setUsable(true);
    m_lists->preset(treeMain, treeSub);
    refreshButtons();
    amountField()->setFocus();
}

// Returns false and leaves the window as it was when the book is closed or the booking is not
// found. The fixed-cost entry is unusable for changes.
bool BookingDialog::prepareEdit(qint64 nr) {
    if (!m_book || !m_book->isOpen())
        return false;
    const BookingEntry::Shown q = BookingEntry::loadShown(*m_book, nr);
    if (!q.found)
        return false;
    m_edit = true;
    m_editNr = nr;
    commonPrepare();
    m_fixedCost->setUsable(false);
    setWindowTitle(QStringLiteral("Buchung Ändern"));
    const BookingForm::Fields f = BookingForm::fromShown(q);
    m_remarkEdit->setText(f.remark);
    m_dateEdit->setDate(f.date);
    amountField()->setText(f.amount);
    m_singleOptions->reset(f.receipt, f.excludedFromEvaluation, q.single);
    m_payment->cardToggle()->setChecked(f.card);
    m_payment->setReconcile(f.reconciled);
    m_amountBox->resetIncome(f.income);
    m_lists->showStored(f.main, f.sub);
    m_split->load(nr, !q.single, q.info);
    // Enables or disables the lists according to whether the loaded booking has parts.
    splitChanged(m_split->isSplit());
    refreshButtons();
    amountField()->setFocus();
    // The cursor goes to the end of the amount without selecting it.
    amountField()->end(false);
    return true;
}

void BookingDialog::learnDefaults(const QString& main, const QString& sub) {
    const qint64 mainNr = Categories::mainNumberOf(*m_book, main);
    std::optional<qint64> subNr;
    if (!sub.isEmpty())
        subNr = Categories::subNumberOf(*m_book, sub, mainNr);
    // Shows the category numbers, with 1 standing in for a missing sub-category: main 12 without
    // sub shows "(12 - 1)".
    m_numbersLabel->setText(QStringLiteral("(%1 - %2)  ").arg(mainNr).arg(subNr.value_or(1)));
    // A changed booking keeps its own payment switches; defaults are for new ones.
    if (m_edit)
        return;
    const auto d = BookingEntry::learnDefaults(*m_book, mainNr, subNr, Clock::today().year());
    // The kind follows the category finally chosen, never one passed on the way: without
    // a reconciled booking of its own it is the kind the user chose (else "Ausgabe").
    m_amountBox->setIncome(d.income.value_or(m_amountBox->chosenIncome()));
    setCard(d.card);
    refreshButtons();
}

void BookingDialog::categoryChosen(const QString& main, const QString& sub, bool learn, bool byUser,
                                   bool focusAmount) {
    // Sets m_choosingByKey for this call and restores it on return, so setCard inside
    // learnDefaults leaves focus in the lists during keyboard selection.
    const QScopedValueRollback byKey(m_choosingByKey, !focusAmount);
    // A category chosen by the user in new mode empties the remark, since remarks belong to the
    // previous choice.
    if (byUser && !m_edit)
        m_remarkEdit->clear();
    if (learn)
        learnDefaults(main, sub);
    if (focusAmount)
        amountField()->setFocus();
    m_fuelLog->followCategory();
}

void BookingDialog::selectMainByClick(int row, bool byUser, bool focusAmount) {
    m_lists->selectMain(row, byUser, focusAmount);
}

void BookingDialog::selectSubByClick(int row, bool byUser, bool focusAmount) {
    m_lists->selectSub(row, byUser, focusAmount);
}

void BookingDialog::chooseCategory(const QString& main, const QString& sub) {
    m_lists->choose(main, sub);
}

std::optional<std::pair<QString, QString>> BookingDialog::chosenCategory() const {
    return m_lists->chosenCategory();
}

void BookingDialog::focusNextInput() {
    if (!m_fuelLog->focusReading())
        amountField()->setFocus();
}

void BookingDialog::saveBooking() {
    if (!m_book || !m_book->isOpen())
        return;
    // m_editNr is 0 for new bookings; booked carries it either way.
    const qint64 nr = m_editNr;
    // A refused date also blocks closing through the window frame until a booking or a cancel.
    if (!DateField::confirmDates(this)) {
        m_closeAllowed = false;
        return;
    }
    BookingForm::Fields f;
    f.date = m_dateEdit->date();
    f.amount = amountField()->text();
    f.income = m_amountBox->isIncome();
    f.remark = m_remarkEdit->text();
    f.reconciled = m_payment->isReconciled();
    f.card = m_payment->isCard();
    f.receipt = m_receiptBox->isChecked();
    f.excludedFromEvaluation = m_noEvaluationBox->isChecked();
    if (const auto category = m_lists->chosenCategory())
        std::tie(f.main, f.sub) = *category;
    f.parts = m_split->parts();
    // Manual fixed cost applies only to new bookings, matching the button caption.
    f.manualFixedCost = !m_edit && m_fixedCost->isChosen();
    f.costCentre = m_fixedCost->costCentreList()->currentText();
    BookingForm::Checked checked = BookingForm::check(*m_book, f);
    if (!checked.ok()) {
        // A refusal keeps the window open; it closes only by a booking or cancel.
        Messages::information(checked.refusal);
        m_closeAllowed = false;
        return;
    }

    // The fill-up's summary becomes the remark.
    if (m_fuelLog->isOpen()) {
        m_fuelLog->close();
        checked.row.info = m_remarkEdit->text();
    }
    bool written = true;
    // The write follows this order: fixed cost, new split booking, new plain booking, or a change
    // after confirmation. Declining the change writes nothing, but the window still emits booked
    // and closes.
    if (checked.fixedCost)
        BookingEntry::insertFixedCost(*m_book, checked.row, *checked.fixedCost);
    else if (!m_edit && !f.parts.isEmpty())
        BookingEntry::insertSplitBooking(*m_book, checked.row, f.parts);
    else if (!m_edit)
        BookingEntry::insertBooking(*m_book, checked.row);
    else if (Messages::confirm(QStringLiteral("Sollen die Änderungen übernommen werden ? ")))
        BookingEntry::changeBooking(*m_book, nr, checked.row, f.parts);
    else
        written = false;
    // The fuel figures go to the log only when something was written.
    if (written)
        m_fuelLog->appendToLog();
    m_fuelLog->panel()->clearFields();
    Q_EMIT booked(nr);
    m_closeAllowed = true;
    accept();
}

void BookingDialog::editParts() {
    const auto chosen = m_lists->chosenCategory();
    // When the parts editor returns false, focus goes back to the amount.
    if (m_book && m_book->isOpen() &&
        !m_split->edit(amountField()->text(), m_amountBox->isIncome(), m_dateEdit->date(), chosen))
        amountField()->setFocus();
}

void BookingDialog::splitChanged(bool split) {
    // A split booking takes its categories from its parts; unsplit, it keeps the first part's.
    m_mainCategoryList->setEnabled(!split);
    m_subCategoryList->setEnabled(!split);
    m_fixedCost->setUsable(!m_edit && !split);
    // Leaving split mode shows the first part's categories, but only while the split entry still
    // reports parts.
    if (!split && m_split->isSplit()) {
        const auto [main, sub] = m_split->firstCategoryNames();
        m_lists->showStored(main, sub);
    }
}

void BookingDialog::keyPressEvent(QKeyEvent* e) {
    // Escape is "Abbrechen", after a refusal too.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Escape always allows closing, even after a refusal set m_closeAllowed to false.
        m_closeAllowed = true;
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void BookingDialog::reject() {
    if (!m_closeAllowed)
        return;
    QDialog::reject();
}

void BookingDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The main window is moved aside while the dialog shows, and done puts it back.
    m_options->moveMainAside(mainWindow);
}

void BookingDialog::done(int result) {
    QDialog::done(result);
    m_options->restoreMain(mainWindow);
    // Position and the calculator setting are written at once, not at program end.
    Settings::instance().writeNow(
        Home::settingsFile(),
        {Settings::Key::bookingWindowLeft, Settings::Key::bookingWindowTop, Settings::Key::calculatorAuto});
}

void BookingDialog::closeEvent(QCloseEvent* e) {
    if (!m_closeAllowed) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void BookingDialog::moveEvent(QMoveEvent* e) {
    QDialog::moveEvent(e);
    // Only moves of the visible window count, so the constructor's initial move cannot overwrite
    // the stored position.
    if (isVisible()) {
        Settings::instance().bookingWindowLeft = x();
        Settings::instance().bookingWindowTop = y();
    }
}

void BookingDialog::showRemarkMenu(const QPoint& pos) {
    // createStandardContextMenu gives the menu to the caller, hence the delete after exec. Shop
    // entries and a separator go in before the standard entries.
    QMenu* menu = m_remarkEdit->createStandardContextMenu();
    QAction* first = menu->actions().value(0);
    m_shops->addToRemarkMenu(menu, first);
    menu->insertSeparator(first);
    menu->exec(m_remarkEdit->mapToGlobal(pos));
    delete menu;
}
