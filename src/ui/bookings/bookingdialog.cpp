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

#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "bookings/bookingentry.h"
#include "bookings/bookingstore.h"
#include "categories/categories.h"
#include "store/periodclosing.h"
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
    QMenuBar* menuBar = buildMenuBar();
    outer->setMenuBar(menuBar);

    const Settings& s = Settings::instance();
    // Wide enough for the menu bar's German captions.
    resize(620, sizeHint().height());
    setMinimumWidth(620);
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
    connect(m_lists, &CategoryLists::manageRequested, this, [this] {
        Q_EMIT manageCategoriesRequested();
        // the lists and, in new mode, the entry start afresh
        if (m_edit)
            prepareEdit(m_editNr);
        else
            prepareNew(QString(), QString());
    });
    connect(m_lists, &CategoryLists::mainChosen, this, &BookingDialog::selectMainByClick);
    connect(m_lists, &CategoryLists::subChosen, this, &BookingDialog::selectSubByClick);
    connect(m_lists, &CategoryLists::returnPressed, this, &BookingDialog::leaveListForAmount);
    // The shop buttons beside the lists.
    m_shops = new ShopFavourites(this);
    m_lists->layout()->addWidget(m_shops->panel(), 0, 2, 2, 1);
    outer->addLayout(m_lists->layout());
    m_categoryEdit = new QLineEdit(this);
    m_categoryEdit->setObjectName(QStringLiteral("EditKategorie"));
    m_categoryEdit->setReadOnly(true);
    m_categoryEdit->setAlignment(Qt::AlignCenter);
    m_categoryEdit->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(m_categoryEdit);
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
    connect(m_amountBox, &AmountBox::totalled, this, [this] { m_bookButton->setFocus(); });
    // Typing the amount ends the fuel figures.
    connect(amountField(), &QLineEdit::textChanged, this, [this] {
        if (m_fuelLog->isOpen())
            m_fuelLog->close();
    });
    outer->addWidget(m_amountBox);

    auto addCheck = [this](const QString& text, QCheckBox*& box, QLabel*& label) {
        auto* row = new QHBoxLayout;
        box = new QCheckBox(this);
        label = new QLabel(text, this);
        label->setBuddy(box);
        label->setWordWrap(true);
        label->installEventFilter(this);
        row->addWidget(box);
        row->addWidget(label, 1);
        connect(box, &QCheckBox::toggled, this, [this] { paintCheckLabels(); });
        return row;
    };
    outer->addLayout(addCheck(QStringLiteral("&Kassenbon archiviert (nur für eimmalige Buchungen)"),
                              m_receiptBox, m_receiptLabel));
    outer->addLayout(
        addCheck(QStringLiteral("&Ohne Wertung (Buchungen sind nicht in der Auswertung einbezogen)"),
                 m_noEvaluationBox, m_noEvaluationLabel));
    m_receiptBox->setObjectName(QStringLiteral("CheckKassenbon"));
    m_noEvaluationBox->setObjectName(QStringLiteral("CheckOhneWertung"));

    m_fixedCost = new FixedCostEntry(this);
    connect(m_fixedCost, &FixedCostEntry::opened, this, [this](bool on) {
        m_payment->setReconcile(on ? false : m_payment->reconciledByPayment());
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
    m_fixedCost->setBook(book);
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
    if (m_fixedCost->isChosen() && !m_edit)
        m_bookButton->setText(QStringLiteral("Festkosten"));
    else
        m_bookButton->setText(m_payment->isCard() ? QStringLiteral("EC / Visa")
                                                  : QStringLiteral("Barzahlung"));
}

void BookingDialog::paymentChanged() {
    m_payment->setReconcile(m_payment->reconciledByPayment());
    refreshButtons();
    if (!m_choosingByKey)
        amountField()->setFocus();
}

void BookingDialog::setCard(bool on) {
    if (m_payment->isCard() == on) {
        refreshButtons();
        return;
    }
    m_payment->cardToggle()->setChecked(on);
    paymentChanged();
}

void BookingDialog::paintCheckLabels() {
    // The label of a checked option is drawn in the highlight colour.
    const QColor highlight = Appearance::captionColour(Appearance::highlight());
    for (auto [box, label] :
         {std::pair{m_receiptBox, m_receiptLabel}, std::pair{m_noEvaluationBox, m_noEvaluationLabel}})
        label->setStyleSheet(box->isChecked()
                                 ? QStringLiteral("color: %1; font-weight: bold;").arg(highlight.name())
                                 : QString());
}

qint64 BookingDialog::mainCategoryNumber(const QString& name) {
    return BookingEntry::mainNumber(*m_book, name);
}

void BookingDialog::commonPrepare() {
    const Settings& s = Settings::instance();
    m_payment->ecAutoBox()->setChecked(s.cardAutoReconcile);
    m_options->refresh();
    for (QWidget* w : std::initializer_list<QWidget*>{m_mainCategoryList, m_subCategoryList, m_remarkEdit})
        BookingColours::paintControl(w, fromColourNumber(s.backgroundColour));
    m_fixedCost->reset();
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
    m_payment->setReconcile(true);
    setCard(false);
    setWindowTitle(QStringLiteral("Ausgabe/Einnahme buchen"));
    m_remarkEdit->clear();
    m_dateEdit->setDate(Clock::today());
    m_categoryEdit->clear();
    amountField()->clear();
    m_amountBox->resetIncome(false);
    for (QCheckBox* c : {m_receiptBox, m_noEvaluationBox}) {
        c->setEnabled(true);
        c->setChecked(false);
    }
    m_receiptLabel->setEnabled(true);
    m_noEvaluationLabel->setEnabled(true);
    m_fixedCost->setUsable(true);
    presetCategory(treeMain, treeSub);
    refreshButtons();
    amountField()->setFocus();
}

void BookingDialog::presetCategory(const QString& treeMain, const QString& treeSub) {
    if (treeMain.isEmpty()) {
        if (m_mainCategoryList->count() > 0)
            m_lists->fillSubs(m_book, mainCategoryNumber(m_mainCategoryList->item(0)->text()));
        return;
    }
    const auto found = m_mainCategoryList->findItems(treeMain, Qt::MatchExactly);
    if (found.isEmpty())
        return;
    m_mainCategoryList->setCurrentItem(found.first());
    const bool hasSubs = m_lists->fillSubs(m_book, mainCategoryNumber(treeMain));
    QString sub;
    if (hasSubs) {
        const auto subs = m_subCategoryList->findItems(treeSub, Qt::MatchExactly);
        QListWidgetItem* pick =
            !treeSub.isEmpty() && !subs.isEmpty() ? subs.first() : m_subCategoryList->item(0);
        m_subCategoryList->setCurrentItem(pick);
        sub = pick->text();
    }
    m_categoryEdit->setText(hasSubs ? treeMain + QStringLiteral(" / ") + sub : treeMain);
}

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
    m_remarkEdit->setText(q.info);
    m_dateEdit->setDate(q.date);
    amountField()->setText(BookingEntry::plainText(q.amount));
    m_receiptBox->setChecked(q.receipt);
    m_noEvaluationBox->setChecked(q.excludedFromEvaluation);
    m_payment->cardToggle()->setChecked(q.card);
    m_payment->setReconcile(q.reconciled);
    const bool fixed = !q.single;
    for (QCheckBox* c : {m_receiptBox, m_noEvaluationBox}) {
        c->setEnabled(!fixed);
        if (fixed)
            c->setChecked(false);
    }
    m_receiptLabel->setEnabled(!fixed);
    m_noEvaluationLabel->setEnabled(!fixed);
    const QString main = q.main;
    const QString sub = q.sub;
    m_categoryEdit->setText(sub != QLatin1String("Ohne") ? main + QStringLiteral(" / ") + sub : main);
    m_amountBox->resetIncome(q.income);
    const auto found = m_mainCategoryList->findItems(main, Qt::MatchExactly);
    if (!found.isEmpty())
        m_mainCategoryList->setCurrentItem(found.first());
    if (m_lists->fillSubs(m_book, mainCategoryNumber(main))) {
        const auto subs = m_subCategoryList->findItems(sub, Qt::MatchExactly);
        if (!subs.isEmpty())
            m_subCategoryList->setCurrentItem(subs.first());
    }
    refreshButtons();
    amountField()->setFocus();
    amountField()->end(false);
    return true;
}

void BookingDialog::learnDefaults(const QString& main, const QString& sub) {
    const qint64 mainNr = Categories::mainNumberOf(*m_book, main);
    std::optional<qint64> subNr;
    if (!sub.isEmpty())
        subNr = Categories::subNumberOf(*m_book, sub, mainNr);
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

void BookingDialog::leaveListForAmount(QListWidget* list) {
    // A row the cursor stands on without being chosen yet (the list just got the focus)
    // is chosen now.
    if (QListWidgetItem* item = list->currentItem(); item && !item->isSelected()) {
        if (list == m_mainCategoryList)
            selectMainByClick(list->row(item), true, false);
        else
            selectSubByClick(list->row(item), true, false);
    }
    amountField()->setFocus(Qt::TabFocusReason);
}

void BookingDialog::selectMainByClick(int row, bool byUser, bool focusAmount) {
    if (!m_book || row < 0 || row >= m_mainCategoryList->count())
        return;
    const QScopedValueRollback byKey(m_choosingByKey, !focusAmount);
    m_mainCategoryList->setCurrentRow(row);
    if (byUser && !m_edit)
        m_remarkEdit->clear();
    const QString main = m_mainCategoryList->item(row)->text();
    if (!m_lists->fillSubs(m_book, mainCategoryNumber(main))) {
        m_categoryEdit->setText(main);
        learnDefaults(main, QString());
    } else {
        m_subCategoryList->setCurrentRow(0);
        m_categoryEdit->setText(main + QStringLiteral(" / ") + m_subCategoryList->item(0)->text());
        learnDefaults(main, m_subCategoryList->item(0)->text());
    }
    if (focusAmount)
        amountField()->setFocus();
    m_fuelLog->followCategory();
}

void BookingDialog::selectSubByClick(int row, bool byUser, bool focusAmount) {
    if (!m_book || row < 0 || row >= m_subCategoryList->count())
        return;
    const QScopedValueRollback byKey(m_choosingByKey, !focusAmount);
    m_subCategoryList->setCurrentRow(row);
    if (byUser && !m_edit)
        m_remarkEdit->clear();
    const QListWidgetItem* mainItem = m_mainCategoryList->currentItem();
    const bool realSubs = m_lists->hasRealSubs();
    if (!mainItem) {
        if (m_mainCategoryList->count() > 0)
            selectMainByClick(0, false, focusAmount);
        return;
    }
    const QString main = mainItem->text();
    if (realSubs) {
        m_categoryEdit->setText(main + QStringLiteral(" / ") + m_subCategoryList->item(row)->text());
        learnDefaults(main, m_subCategoryList->item(row)->text());
    } else {
        m_categoryEdit->setText(main);
    }
    if (focusAmount)
        amountField()->setFocus();
    m_fuelLog->followCategory();
}

void BookingDialog::chooseCategory(const QString& main, const QString& sub) {
    const auto mains = m_mainCategoryList->findItems(main, Qt::MatchExactly);
    if (mains.isEmpty())
        return;
    selectMainByClick(m_mainCategoryList->row(mains.first()), false);
    const auto subs =
        sub.isEmpty() ? QList<QListWidgetItem*>() : m_subCategoryList->findItems(sub, Qt::MatchExactly);
    if (!subs.isEmpty())
        selectSubByClick(m_subCategoryList->row(subs.first()), false);
}

std::optional<std::pair<QString, QString>> BookingDialog::chosenCategory() const {
    const QListWidgetItem* mainItem = m_mainCategoryList->currentItem();
    if (!mainItem || m_categoryEdit->text().isEmpty())
        return std::nullopt;
    QString sub;
    const QListWidgetItem* subItem = m_subCategoryList->currentItem();
    const bool realSubs = m_lists->hasRealSubs();
    if (realSubs && subItem && subItem->isSelected())
        sub = subItem->text();
    return std::pair{mainItem->text(), sub};
}

void BookingDialog::focusNextInput() {
    if (!m_fuelLog->focusReading())
        amountField()->setFocus();
}

bool BookingDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == m_receiptLabel && m_receiptBox->isEnabled())
            m_receiptBox->toggle();
        else if (watched == m_noEvaluationLabel && m_noEvaluationBox->isEnabled())
            m_noEvaluationBox->toggle();
    }
    return QDialog::eventFilter(watched, e);
}

void BookingDialog::saveBooking() {
    if (!m_book || !m_book->isOpen())
        return;
    const qint64 nr = m_editNr;
    const bool manualFixed = !m_edit && m_fixedCost->isChosen();
    // Refusals keep the window open and allow it to close only by a booking or cancel.
    auto refuse = [this](const QString& text) {
        Messages::information(text);
        m_closeAllowed = false;
    };
    if (!DateField::confirmDates(this)) {
        m_closeAllowed = false;
        return;
    }
    if (amountField()->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Es wurde noch keine Summe angegeben!"));
    if (const QString closed = PeriodClosing::dateRefusal(*m_book, m_dateEdit->date()); !closed.isEmpty())
        return refuse(closed);
    const auto cc = manualFixed
                        ? BookingEntry::costCentre(*m_book, m_fixedCost->costCentreList()->currentText())
                        : BookingEntry::CostCentre();
    if (manualFixed && !cc.found)
        return refuse(QStringLiteral("Bitte eine Kostenstelle für die Festkosten auswählen!"));
    if (!manualFixed && m_categoryEdit->text().isEmpty())
        return refuse(QStringLiteral("Es wurde noch keine Kategorie angegeben!"));
    QString error;
    const auto amount = BookingEntry::signedAmount(amountField()->text(), m_amountBox->isIncome(), &error);
    if (!amount)
        return refuse(error);
    // The names on screen become numbers once, here; the store takes only numbers.
    std::optional<CategoryPair> category;
    if (!manualFixed) {
        const QListWidgetItem* mainItem = m_mainCategoryList->currentItem();
        category = BookingStore::categoryByName(*m_book, mainItem ? mainItem->text() : QString(),
                                                m_lists->chosenSubName(), &error);
        if (!category)
            return refuse(error);
    }

    // The fill-up's summary becomes the remark.
    if (m_fuelLog->isOpen())
        m_fuelLog->close();
    BookingEntry::Row row;
    row.date = m_dateEdit->date();
    row.income = m_amountBox->isIncome();
    row.info = m_remarkEdit->text();
    row.reconciled = m_payment->isReconciled();
    row.card = m_payment->isCard();
    row.amount = *amount;
    bool written = true;
    if (manualFixed) {
        BookingEntry::insertFixedCost(*m_book, row, cc);
    } else {
        row.category = category->main;
        row.subcategory = category->sub;
        row.receipt = m_receiptBox->isChecked();
        row.excludedFromEvaluation = m_noEvaluationBox->isChecked();
        if (!m_edit)
            BookingEntry::insertBooking(*m_book, row);
        else if (Messages::confirm(QStringLiteral("Sollen die Änderungen übernommen werden ? ")))
            BookingEntry::updateBooking(*m_book, nr, row);
        else
            written = false;
    }
    if (written)
        m_fuelLog->appendToLog();
    m_fuelLog->panel()->clearFields();
    Q_EMIT booked(nr);
    m_closeAllowed = true;
    accept();
}

void BookingDialog::keyPressEvent(QKeyEvent* e) {
    // Escape is "Abbrechen", after a refusal too.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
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
    m_options->moveMainAside(mainWindow);
}

void BookingDialog::done(int result) {
    QDialog::done(result);
    m_options->restoreMain(mainWindow);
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
    if (isVisible()) {
        Settings::instance().bookingWindowLeft = x();
        Settings::instance().bookingWindowTop = y();
    }
}

void BookingDialog::showRemarkMenu(const QPoint& pos) {
    QMenu* menu = m_remarkEdit->createStandardContextMenu();
    QAction* first = menu->actions().value(0);
    m_shops->addToRemarkMenu(menu, first);
    menu->insertSeparator(first);
    menu->exec(m_remarkEdit->mapToGlobal(pos));
    delete menu;
}
