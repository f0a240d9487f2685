#include "bookingdialog.h"
#include "bookingcolours.h"
#include "fuelpanel.h"
#include "shoppanel.h"
#include "shopsdialog.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "bookings/bookingentry.h"
#include "bookings/fuellog.h"
#include "bookings/shops.h"
#include "categories/categories.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/datefield.h"
#include "ui/common/keyboard.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

const QColor kExpense = BookingColours::kLightRed;
const QColor kIncome = BookingColours::kLightGreen;
const QColor kOn(0, 255, 128);
const QColor kOff(255, 89, 89);

void setBackground(QWidget* w, const QColor& c) {
    Appearance::paintBackground(w, c);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::WindowText, Appearance::textOn(c));
    w->setPalette(p);
}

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

    auto* menuBar = new QMenuBar(this);
    QMenu* calc = menuBar->addMenu(QStringLiteral("Memory-Rechner"));
    QAction* autostart = calc->addAction(QStringLiteral("Autostart"));
    autostart->setCheckable(true);
    QAction* dock = calc->addAction(QStringLiteral("Anheften"));
    dock->setCheckable(true);
    QAction* middleLeft = calc->addAction(QStringLiteral("Mitte-Links-Anheften"));
    connect(calc, &QMenu::aboutToShow, this, [autostart, dock] {
        autostart->setChecked(Settings::instance().rechnerauto);
        dock->setChecked(Settings::instance().rechnerAnheften);
    });
    connect(autostart, &QAction::triggered, this, [this](bool on) {
        Settings::instance().rechnerauto = on;
        updateIndicators();
        if (on)
            Q_EMIT calculatorAutostartOn();
    });
    connect(dock, &QAction::triggered, this, [this](bool on) {
        Settings::instance().rechnerAnheften = on;
        updateIndicators();
        if (!on)
            return;
        Messages::information(QStringLiteral("Im Modus  \"Anheften = Ein\"  kann im Menue des  "
                                             "\"Auto-Memory-Rechner\"  die Position des Rechners, "
                                             "unter  \"Einstellungen\"  gespeichert werden!"));
        Q_EMIT calculatorDockingOn();
    });
    connect(middleLeft, &QAction::triggered, this, &BookingDialog::calculatorMiddleLeftRequested);
    QMenu* plus = menuBar->addMenu(QStringLiteral("Auto-Plus"));
    m_fuelModeAction = plus->addAction(QStringLiteral("aktiv"));
    m_fuelModeAction->setCheckable(true);
    connect(plus, &QMenu::aboutToShow, this,
            [this] { m_fuelModeAction->setChecked(Settings::instance().autoplus); });
    connect(m_fuelModeAction, &QAction::triggered, this, &BookingDialog::setFuelMode);
    QMenu* mainMenu = menuBar->addMenu(QStringLiteral("Main-Fenster"));
    QAction* moveMain = mainMenu->addAction(QStringLiteral("Verschieben"));
    moveMain->setCheckable(true);
    connect(mainMenu, &QMenu::aboutToShow, this,
            [moveMain] { moveMain->setChecked(Settings::instance().mainVerschieben); });
    connect(moveMain, &QAction::triggered, this, [this](bool on) {
        Settings::instance().mainVerschieben = on;
        updateIndicators();
    });
    m_learnAction = menuBar->addAction(QStringLiteral("Kategorie lernen"));
    connect(m_learnAction, &QAction::triggered, this, &BookingDialog::toggleLearnMode);
    connect(menuBar->addAction(QStringLiteral("Geschäfte")), &QAction::triggered, this,
            &BookingDialog::openShopsDialog);
    outer->setMenuBar(menuBar);

    // Categories.
    auto* lists = new QGridLayout;
    auto* mainHead = new QLabel(QStringLiteral("&Hauptkategorie"), this);
    lists->addWidget(mainHead, 0, 0);
    auto* subHead = new QHBoxLayout;
    auto* subTitle = new QLabel(QStringLiteral("&Unterkategorie"), this);
    subHead->addWidget(subTitle);
    subHead->addStretch();
    m_numbersLabel = new QLabel(this);
    Appearance::instance().addHint(m_numbersLabel);
    subHead->addWidget(m_numbersLabel);
    lists->addLayout(subHead, 0, 1);
    m_mainCategoryList = new QListWidget(this);
    m_mainCategoryList->setObjectName(QStringLiteral("ListHauptkategorien"));
    m_subCategoryList = new QListWidget(this);
    m_subCategoryList->setObjectName(QStringLiteral("ListUnterkategorien"));
    mainHead->setBuddy(m_mainCategoryList);
    subTitle->setBuddy(m_subCategoryList);
    // "Kategorien Verwalten" (Ctrl+K) in the lists' popup and from anywhere in the window.
    auto* manage = new QAction(QStringLiteral("Kategorien Verwalten"), this);
    manage->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    manage->setShortcutContext(Qt::WindowShortcut);
    addAction(manage);
    connect(manage, &QAction::triggered, this, [this] {
        {
            Q_EMIT manageCategoriesRequested();
            // the lists and, in new mode, the entry start afresh
            if (m_edit)
                prepareEdit(m_editNr);
            else
                prepareNew(QString(), QString());
        }
    });
    for (QListWidget* l : {m_mainCategoryList, m_subCategoryList}) {
        l->setMinimumHeight(190);
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        // A right click only opens the popup; it must not move the chosen category.
        l->viewport()->installEventFilter(this);
        connect(l, &QWidget::customContextMenuRequested, this, [this, l, manage](const QPoint& p) {
            QMenu menu(this);
            menu.addAction(manage);
            menu.exec(l->viewport()->mapToGlobal(p));
        });
    }
    connect(m_mainCategoryList, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        selectMainByClick(m_mainCategoryList->row(i), m_mainCategoryList->hasFocus());
    });
    connect(m_subCategoryList, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        selectSubByClick(m_subCategoryList->row(i), m_subCategoryList->hasFocus());
    });
    // A key that moves through a list chooses as a click does, but the focus stays in the
    // list for the next key; Return goes on to the amount.
    Keyboard::chooseOnKeys(
        m_mainCategoryList, [this](int row) { selectMainByClick(row, true, false); },
        [this] { leaveListForAmount(m_mainCategoryList); });
    Keyboard::chooseOnKeys(
        m_subCategoryList, [this](int row) { selectSubByClick(row, true, false); },
        [this] { leaveListForAmount(m_subCategoryList); });
    lists->addWidget(m_mainCategoryList, 1, 0);
    lists->addWidget(m_subCategoryList, 1, 1);
    // The shop buttons beside the lists.
    m_shopPanel = new ShopPanel(this);
    connect(m_shopPanel, &ShopPanel::shopClicked, this, [this](qint64 id) { chooseShop(id); });
    connect(m_shopPanel, &ShopPanel::fuelClicked, this, &BookingDialog::chooseFuelCategory);
    lists->addWidget(m_shopPanel, 0, 2, 2, 1);
    m_shopsDialog = new ShopsDialog(this);
    outer->addLayout(lists);
    m_categoryEdit = new QLineEdit(this);
    m_categoryEdit->setObjectName(QStringLiteral("EditKategorie"));
    m_categoryEdit->setReadOnly(true);
    m_categoryEdit->setAlignment(Qt::AlignCenter);
    m_categoryEdit->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(m_categoryEdit);

    // Remark and date.
    auto* remark = new QHBoxLayout;
    auto* remarkLabel = new QLabel(QStringLiteral("&Bemerkung:"), this);
    remark->addWidget(remarkLabel, 0, Qt::AlignTop);
    m_remarkEdit = new RemarkEdit(this);
    m_remarkEdit->setObjectName(QStringLiteral("EditBemerkung"));
    remarkLabel->setBuddy(m_remarkEdit);
    m_remarkEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_remarkEdit, &QWidget::customContextMenuRequested, this, &BookingDialog::showRemarkMenu);
    m_remarkEdit->viewport()->installEventFilter(this);
    remark->addWidget(m_remarkEdit, 1);
    auto* clear = plainButton(QStringLiteral("&Clear"), this);
    connect(clear, &QPushButton::clicked, m_remarkEdit, &RemarkEdit::clear);
    remark->addWidget(clear, 0, Qt::AlignTop);
    outer->addLayout(remark);

    // The fuel area, open while the remark is collapsed.
    m_fuelPanel = new FuelPanel(this);
    m_fuelPanel->hide();
    connect(m_fuelPanel, &FuelPanel::closeRequested, this, &BookingDialog::closeFuelArea);
    connect(m_fuelPanel, &FuelPanel::done, this, [this] { m_amountEdit->setFocus(); });
    outer->addWidget(m_fuelPanel);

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
        m_amountEdit->setFocus();
    });
    for (auto [button, days] : {std::pair{back, -1}, std::pair{forward, 1}})
        connect(button, &QPushButton::clicked, this, [this, days] {
            if (m_dateEdit->hasDate())
                m_dateEdit->setDate(m_dateEdit->date().addDays(days));
            m_amountEdit->setFocus();
        });
    outer->addLayout(dateRow);

    // Amount block.
    auto* amountBox = new QGroupBox(this);
    auto* ag = new QGridLayout(amountBox);
    m_sumsLabel = new QLabel(QStringLiteral("Summen:"), amountBox);
    m_sumsEdit = new QLineEdit(amountBox);
    m_sumsEdit->setObjectName(QStringLiteral("EditSummen"));
    m_sumsEdit->setReadOnly(true);
    m_sumsEdit->setFocusPolicy(Qt::NoFocus);
    ag->addWidget(m_sumsLabel, 0, 0);
    ag->addWidget(m_sumsEdit, 0, 1, 1, 3);
    auto* amountLabel = new QLabel(QStringLiteral("Be&trag:"), amountBox);
    ag->addWidget(amountLabel, 1, 0);
    m_amountEdit = new QLineEdit(amountBox);
    amountLabel->setBuddy(m_amountEdit);
    m_amountEdit->setObjectName(QStringLiteral("EditBetrag"));
    m_amountEdit->setAlignment(Qt::AlignRight);
    m_amountEdit->setMaxLength(20);
    QFont f = m_amountEdit->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    m_amountEdit->setFont(f);
    m_amountEdit->installEventFilter(this);
    connect(m_amountEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.startsWith(QLatin1Char(','))) {
            m_amountEdit->setText(QLatin1Char('0') + t);
            m_amountEdit->end(false);
        }
    });
    // Typing the amount ends the fuel figures.
    connect(m_amountEdit, &QLineEdit::textChanged, this, [this] {
        if (fuelAreaOpen())
            closeFuelArea();
    });
    ag->addWidget(m_amountEdit, 1, 1);
    m_expenseRadio = new QRadioButton(QStringLiteral("&Ausgabe"), amountBox);
    m_incomeRadio = new QRadioButton(QStringLiteral("&Einnahme"), amountBox);
    m_expenseRadio->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(m_expenseRadio);
    group->addButton(m_incomeRadio);
    connect(m_incomeRadio, &QRadioButton::toggled, this, [this](bool on) {
        m_income = on;
        colourAmount();
    });
    ag->addWidget(m_expenseRadio, 1, 2);
    ag->addWidget(m_incomeRadio, 1, 3);
    outer->addWidget(amountBox);

    // Flags.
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

    auto* fixedRow = new QHBoxLayout;
    m_fixedCostBox = new QCheckBox(this);
    m_fixedCostBox->setObjectName(QStringLiteral("CheckFestkosten"));
    m_fixedCostBox->setToolTip(QStringLiteral("manuell als Festkosten"));
    m_fixedCostLabel = new QLabel(QStringLiteral("manuel als &Festkosten eintragen"), this);
    m_fixedCostLabel->setBuddy(m_fixedCostBox);
    m_fixedCostLabel->installEventFilter(this);
    fixedRow->addWidget(m_fixedCostBox);
    fixedRow->addWidget(m_fixedCostLabel, 1);
    outer->addLayout(fixedRow);
    auto* ccRow = new QHBoxLayout;
    m_costCentreCombo = new QComboBox(this);
    m_costCentreCombo->setObjectName(QStringLiteral("ComboKostenstelle"));
    m_cancelFixedCostButton = plainButton(QStringLiteral("Abbr.manuelle Festkosten"), this);
    ccRow->addWidget(m_costCentreCombo, 1);
    ccRow->addWidget(m_cancelFixedCostButton);
    outer->addLayout(ccRow);
    connect(m_fixedCostBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            showFixedCostEntry(true);
    });
    connect(m_cancelFixedCostButton, &QPushButton::clicked, this, [this] { showFixedCostEntry(false); });

    // Payment and reconciliation.
    auto* payRow = new QHBoxLayout;
    m_cardToggle = plainButton(QStringLiteral("Bargeld"), this);
    m_cardToggle->setObjectName(QStringLiteral("ToggleKarte"));
    m_cardToggle->setCheckable(true);
    m_cardToggle->setMinimumWidth(110);
    connect(m_cardToggle, &QPushButton::clicked, this, [this] { paymentChanged(); });
    m_ecAutoBox = new QCheckBox(QStringLiteral("EC >> a.A."), this);
    m_ecAutoBox->setObjectName(QStringLiteral("CheckEcAuto"));
    connect(m_ecAutoBox, &QCheckBox::toggled, this,
            [](bool on) { Settings::instance().ecAutoabgleich = on; });
    auto* reconcileBox = new QVBoxLayout;
    reconcileBox->setSpacing(1);
    m_reconcileToggle = plainButton(QStringLiteral("auto. Abgleich >> Ein / Aus"), this);
    m_reconcileToggle->setObjectName(QStringLiteral("ToggleAbgleich"));
    m_reconcileToggle->setCheckable(true);
    connect(m_reconcileToggle, &QPushButton::clicked, this, [this](bool on) { setReconcile(on); });
    m_reconcileMarker = new QFrame(this);
    m_reconcileMarker->setFixedHeight(3);
    m_reconcileMarker->setAutoFillBackground(true);
    setBackground(m_reconcileMarker, kIncome.darker(130));
    reconcileBox->addWidget(m_reconcileToggle);
    reconcileBox->addWidget(m_reconcileMarker);
    m_reconcileMarkEdit = new QLineEdit(this);
    m_reconcileMarkEdit->setObjectName(QStringLiteral("EditX"));
    m_reconcileMarkEdit->setReadOnly(true);
    m_reconcileMarkEdit->setFocusPolicy(Qt::NoFocus);
    m_reconcileMarkEdit->setFixedWidth(26);
    m_reconcileMarkEdit->setAlignment(Qt::AlignCenter);
    payRow->addWidget(m_cardToggle);
    payRow->addWidget(m_ecAutoBox);
    payRow->addStretch();
    payRow->addLayout(reconcileBox);
    payRow->addWidget(m_reconcileMarkEdit);
    outer->addLayout(payRow);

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

    // Status line: each option's caption with its indicator square.
    auto* status = new QHBoxLayout;
    status->setSpacing(4);
    status->addWidget(new QLabel(QStringLiteral("Rechner:"), this));
    const QStringList captions = {QStringLiteral("Autostart"), QStringLiteral("Anheften"),
                                  QStringLiteral("Auto-Plus"), QStringLiteral("Main Verschieben")};
    for (int i = 0; i < captions.size(); ++i) {
        if (i == 2)
            status->addSpacing(10);
        status->addWidget(new QLabel(captions.at(i), this));
        auto* sq = new QLabel(this);
        sq->setFixedSize(10, 10);
        sq->setAutoFillBackground(true);
        status->addWidget(sq);
        m_indicators[i] = sq;
        status->addSpacing(6);
    }
    status->addStretch();
    outer->addLayout(status);

    const Settings& s = Settings::instance();
    // Wide enough for the menu bar's German captions.
    resize(620, sizeHint().height());
    setMinimumWidth(620);
    move(s.mainleft2, s.maintop2);
    // The menu bar's letters avoid those of the window's labels and buttons.
    Keyboard::keepAcceleratorsUnique(menuBar);
}

void BookingDialog::takeCalculatorValue(const QString& value) {
    m_amountEdit->setText(value.trimmed());
    m_amountEdit->setFocus();
    m_amountEdit->end(false);
}

void BookingDialog::updateIndicators() {
    const Settings& s = Settings::instance();
    const bool states[4] = {s.rechnerauto, s.rechnerAnheften, s.autoplus, s.mainVerschieben};
    for (int i = 0; i < 4; ++i) {
        QPalette p = m_indicators[i]->palette();
        p.setColor(QPalette::Window, states[i] ? kOn : kOff);
        m_indicators[i]->setPalette(p);
    }
}

void BookingDialog::colourAmount() {
    setBackground(m_amountEdit, m_income ? kIncome : kExpense);
}

void BookingDialog::setIncome(bool income) {
    m_income = income;
    (income ? m_incomeRadio : m_expenseRadio)->setChecked(true);
    colourAmount();
}

void BookingDialog::setReconcile(bool on) {
    m_reconcileToggle->setChecked(on);
    m_reconcileMarkEdit->setText(on ? QStringLiteral("X") : QString());
    setBackground(m_reconcileMarkEdit, on ? kIncome : palette().color(QPalette::Base));
    m_reconcileMarker->setVisible(on);
}

void BookingDialog::refreshButtons() {
    setReconcile(m_reconcileToggle->isChecked());
    m_cardToggle->setText(m_cardToggle->isChecked() ? QStringLiteral("Karte / EC")
                                                    : QStringLiteral("Bargeld"));
    if (m_fixedCostBox->isChecked() && !m_edit)
        m_bookButton->setText(QStringLiteral("Festkosten"));
    else
        m_bookButton->setText(m_cardToggle->isChecked() ? QStringLiteral("EC / Visa")
                                                        : QStringLiteral("Barzahlung"));
}

void BookingDialog::paymentChanged() {
    setReconcile(!m_cardToggle->isChecked() || m_ecAutoBox->isChecked());
    refreshButtons();
    if (!m_choosingByKey)
        m_amountEdit->setFocus();
}

void BookingDialog::setCard(bool on) {
    if (m_cardToggle->isChecked() == on) {
        refreshButtons();
        return;
    }
    m_cardToggle->setChecked(on);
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

void BookingDialog::fillMainList() {
    m_mainCategoryList->clear();
    if (!m_book || !m_book->isOpen())
        return;
    m_mainCategoryList->addItems(Categories::mainNames(*m_book, true));
}

bool BookingDialog::fillSubCategories(qint64 mainNumber) {
    m_subCategoryList->clear();
    const QStringList subs = m_book ? BookingEntry::subcategories(*m_book, mainNumber) : QStringList();
    if (subs.isEmpty()) {
        m_subCategoryList->addItems(BookingEntry::placeholderLines());
        return false;
    }
    m_subCategoryList->addItems(subs);
    return true;
}

qint64 BookingDialog::mainCategoryNumber(const QString& name) {
    return BookingEntry::mainNumber(*m_book, name);
}

qint64 BookingDialog::subCategoryNumber(qint64 mainNumber) {
    if (m_subCategoryList->count() == 0 || m_subCategoryList->item(0)->text().isEmpty())
        return 1;
    const QListWidgetItem* item = m_subCategoryList->currentItem();
    if (!item || !item->isSelected() || BookingEntry::isPlaceholder(item->text()))
        return 1;
    return Categories::unterkatnamezunummer(*m_book, item->text(), mainNumber);
}

void BookingDialog::commonPrepare() {
    const Settings& s = Settings::instance();
    m_ecAutoBox->setChecked(s.ecAutoabgleich);
    updateIndicators();
    for (QWidget* w : std::initializer_list<QWidget*>{m_mainCategoryList, m_subCategoryList, m_remarkEdit})
        setBackground(w, fromColourNumber(s.hintergrundfarbe));
    m_costCentreCombo->hide();
    m_cancelFixedCostButton->hide();
    m_fixedCostBox->blockSignals(true);
    m_fixedCostBox->setChecked(false);
    m_fixedCostBox->blockSignals(false);
    colourAmount();
    fillMainList();
    m_sumsEdit->clear();
    m_sumsLabel->setEnabled(false);
    m_numbersLabel->clear();
    m_closeAllowed = true;
    resetFuelArea();
    relabelShops();
}

void BookingDialog::prepareNew(const QString& treeMain, const QString& treeSub) {
    m_edit = false;
    m_editNr = 0;
    commonPrepare();
    setReconcile(true);
    setCard(false);
    setWindowTitle(QStringLiteral("Ausgabe/Einnahme buchen"));
    m_remarkEdit->clear();
    m_dateEdit->setDate(Clock::today());
    m_categoryEdit->clear();
    m_amountEdit->clear();
    setIncome(false);
    for (QCheckBox* c : {m_receiptBox, m_noEvaluationBox}) {
        c->setEnabled(true);
        c->setChecked(false);
    }
    m_receiptLabel->setEnabled(true);
    m_noEvaluationLabel->setEnabled(true);
    m_fixedCostBox->setEnabled(true);
    m_fixedCostLabel->setEnabled(true);

    if (treeMain.isEmpty()) {
        if (m_mainCategoryList->count() > 0)
            fillSubCategories(mainCategoryNumber(m_mainCategoryList->item(0)->text()));
    } else {
        const auto found = m_mainCategoryList->findItems(treeMain, Qt::MatchExactly);
        if (!found.isEmpty()) {
            m_mainCategoryList->setCurrentItem(found.first());
            const bool hasSubs = fillSubCategories(mainCategoryNumber(treeMain));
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
    }
    refreshButtons();
    m_amountEdit->setFocus();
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
    m_fixedCostBox->setEnabled(false);
    m_fixedCostLabel->setEnabled(false);
    setWindowTitle(QStringLiteral("Buchung Ändern"));
    m_remarkEdit->setText(q.infos);
    m_dateEdit->setDate(q.date);
    m_amountEdit->setText(BookingEntry::plainText(q.amount));
    m_receiptBox->setChecked(q.kassenbon);
    m_noEvaluationBox->setChecked(q.ohnewertung);
    m_cardToggle->setChecked(q.karte);
    setReconcile(q.abgleich);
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
    setIncome(q.income);
    const auto found = m_mainCategoryList->findItems(main, Qt::MatchExactly);
    if (!found.isEmpty())
        m_mainCategoryList->setCurrentItem(found.first());
    if (fillSubCategories(mainCategoryNumber(main))) {
        const auto subs = m_subCategoryList->findItems(sub, Qt::MatchExactly);
        if (!subs.isEmpty())
            m_subCategoryList->setCurrentItem(subs.first());
    }
    refreshButtons();
    m_amountEdit->setFocus();
    m_amountEdit->end(false);
    return true;
}

void BookingDialog::learnDefaults(const QString& main, const QString& sub) {
    const qint64 mainNr = Categories::hauptkatnamezunummer(*m_book, main);
    std::optional<qint64> subNr;
    if (!sub.isEmpty())
        subNr = Categories::unterkatnamezunummer(*m_book, sub, mainNr);
    m_numbersLabel->setText(QStringLiteral("(%1 - %2)  ").arg(mainNr).arg(subNr.value_or(1)));
    // A changed booking keeps its own payment switches; defaults are for new ones.
    if (m_edit)
        return;
    const auto d = BookingEntry::learnDefaults(*m_book, mainNr, subNr, Clock::today().year());
    if (d.income)
        setIncome(*d.income);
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
    m_amountEdit->setFocus(Qt::TabFocusReason);
}

void BookingDialog::selectMainByClick(int row, bool byUser, bool focusAmount) {
    if (!m_book || row < 0 || row >= m_mainCategoryList->count())
        return;
    const QScopedValueRollback byKey(m_choosingByKey, !focusAmount);
    m_mainCategoryList->setCurrentRow(row);
    if (byUser && !m_edit)
        m_remarkEdit->clear();
    const QString main = m_mainCategoryList->item(row)->text();
    if (!fillSubCategories(mainCategoryNumber(main))) {
        m_categoryEdit->setText(main);
        learnDefaults(main, QString());
    } else {
        m_subCategoryList->setCurrentRow(0);
        m_categoryEdit->setText(main + QStringLiteral(" / ") + m_subCategoryList->item(0)->text());
        learnDefaults(main, m_subCategoryList->item(0)->text());
    }
    if (focusAmount)
        m_amountEdit->setFocus();
    followFuelCategory();
}

void BookingDialog::selectSubByClick(int row, bool byUser, bool focusAmount) {
    if (!m_book || row < 0 || row >= m_subCategoryList->count())
        return;
    const QScopedValueRollback byKey(m_choosingByKey, !focusAmount);
    m_subCategoryList->setCurrentRow(row);
    if (byUser && !m_edit)
        m_remarkEdit->clear();
    const QListWidgetItem* mainItem = m_mainCategoryList->currentItem();
    const bool realSubs = m_subCategoryList->item(0) && !m_subCategoryList->item(0)->text().isEmpty();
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
        m_amountEdit->setFocus();
    followFuelCategory();
}

void BookingDialog::showFixedCostEntry(bool on) {
    if (on) {
        m_costCentreCombo->clear();
        if (m_book)
            m_costCentreCombo->addItems(BookingEntry::fixedCostCentres(*m_book));
        m_costCentreCombo->setEnabled(true);
        m_costCentreCombo->setCurrentIndex(0);
        m_costCentreCombo->show();
        m_cancelFixedCostButton->show();
        setReconcile(false);
    } else {
        m_fixedCostBox->blockSignals(true);
        m_fixedCostBox->setChecked(false);
        m_fixedCostBox->blockSignals(false);
        m_costCentreCombo->hide();
        m_cancelFixedCostButton->hide();
        setReconcile(!m_cardToggle->isChecked() || m_ecAutoBox->isChecked());
    }
    refreshButtons();
}

bool BookingDialog::amountKey(int key, const QString& text) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_amountEdit->text().isEmpty())
            return true;
        const QString line = m_sumsEdit->text() + m_amountEdit->text();
        const auto total = BookingEntry::addUp(line);
        if (!total) {
            Messages::information(
                QStringLiteral("Die Summe \"%1\" kann nicht berechnet werden: bitte nur Zahlen mit "
                               "Komma eingeben.")
                    .arg(line));
            return true;
        }
        m_sumsEdit->setText(line);
        m_sumsLabel->setEnabled(m_sumsEdit->text().size() >= 2);
        m_amountEdit->setText(*total);
        m_bookButton->setFocus();
        return true;
    }
    if (text == QLatin1String("+")) {
        if (!m_amountEdit->text().isEmpty()) {
            QString value = m_amountEdit->text();
            if (m_sumsEdit->text().isEmpty() && m_expenseRadio->isChecked())
                value.remove(QLatin1Char('-'));
            m_sumsEdit->setText(m_sumsEdit->text() + value + QStringLiteral(" + "));
            m_amountEdit->clear();
        }
        m_sumsLabel->setEnabled(m_sumsEdit->text().size() >= 2);
        return true;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left || key == Qt::Key_Right ||
        key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
        key == Qt::Key_Escape) // Escape closes the window as from anywhere else
        return false;
    if (text.size() == 1 && (text.at(0).isDigit() || text == QLatin1String(",")))
        return false;
    return true; // every other key is dropped
}

bool BookingDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_remarkEdit->viewport()) {
        // A click into the remark opens or closes the fuel area on "Tanken".
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            toggleFuelAreaFromRemark();
        return false;
    }
    if (watched == m_mainCategoryList->viewport() || watched == m_subCategoryList->viewport()) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
            e->type() == QEvent::MouseButtonDblClick)
            return static_cast<QMouseEvent*>(e)->button() == Qt::RightButton;
        return false;
    }
    if (watched == m_amountEdit) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->modifiers() & Qt::ControlModifier)
                return false;
            return amountKey(k->key(), k->text());
        }
        if (e->type() == QEvent::MouseButtonPress) {
            m_amountEdit->clear();
            m_sumsEdit->clear();
            m_sumsLabel->setEnabled(false);
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == m_receiptLabel && m_receiptBox->isEnabled())
            m_receiptBox->toggle();
        else if (watched == m_noEvaluationLabel && m_noEvaluationBox->isEnabled())
            m_noEvaluationBox->toggle();
        else if (watched == m_fixedCostLabel && m_fixedCostBox->isEnabled())
            m_fixedCostBox->setChecked(!m_fixedCostBox->isChecked());
    }
    return QDialog::eventFilter(watched, e);
}

void BookingDialog::saveBooking() {
    if (!m_book || !m_book->isOpen())
        return;
    const qint64 nr = m_editNr;
    const bool manualFixed = !m_edit && m_fixedCostBox->isChecked();
    // Refusals keep the window open and allow it to close only by a booking or cancel.
    auto refuse = [this](const QString& text) {
        Messages::information(text);
        m_closeAllowed = false;
    };
    if (!DateField::confirmDates(this)) {
        m_closeAllowed = false;
        return;
    }
    if (m_amountEdit->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Es wurde noch keine Summe angegeben!"));
    const auto cc = manualFixed ? BookingEntry::costCentre(*m_book, m_costCentreCombo->currentText())
                                : BookingEntry::CostCentre();
    if (manualFixed && !cc.found)
        return refuse(QStringLiteral("Bitte eine Kostenstelle für die Festkosten auswählen!"));
    if (!manualFixed && m_categoryEdit->text().isEmpty())
        return refuse(QStringLiteral("Es wurde noch keine Kategorie angegeben!"));
    QString error;
    const auto amount = BookingEntry::signedAmount(m_amountEdit->text(), m_income, &error);
    if (!amount)
        return refuse(error);

    // The fill-up's summary becomes the remark.
    if (fuelAreaOpen())
        closeFuelArea();
    BookingEntry::Row row;
    row.date = m_dateEdit->date();
    row.income = m_income;
    row.infos = m_remarkEdit->text();
    row.abgleich = m_reconcileMarkEdit->text() == QLatin1String("X");
    row.karte = m_cardToggle->isChecked();
    row.amount = *amount;
    bool written = true;
    if (manualFixed) {
        BookingEntry::insertFixedCost(*m_book, row, cc);
    } else {
        const QListWidgetItem* mainItem = m_mainCategoryList->currentItem();
        row.kat = mainItem ? mainCategoryNumber(mainItem->text()) : 0;
        row.unterkat = subCategoryNumber(row.kat);
        row.kassenbon = m_receiptBox->isChecked();
        row.ohnewertung = m_noEvaluationBox->isChecked();
        if (!m_edit)
            BookingEntry::insertBooking(*m_book, row);
        else if (Messages::confirm(QStringLiteral("Sollen die Änderungen übernommen werden ? ")))
            BookingEntry::updateBooking(*m_book, nr, row);
        else
            written = false;
    }
    if (written)
        writeFuelLog();
    m_fuelPanel->clearFields();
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
    if (mainWindow && Settings::instance().mainVerschieben) {
        m_mainNormalPos = mainWindow->pos();
        mainWindow->move(Settings::instance().mainlinks2, Settings::instance().mainoben2);
    }
}

void BookingDialog::restoreMain() {
    if (mainWindow && Settings::instance().mainVerschieben && !m_mainNormalPos.isNull())
        mainWindow->move(m_mainNormalPos);
    m_mainNormalPos = QPoint();
}

void BookingDialog::done(int result) {
    QDialog::done(result);
    restoreMain();
    Settings::instance().writeNow(
        Home::settingsFile(),
        {QStringLiteral("mainleft2"), QStringLiteral("maintop2"), QStringLiteral("rechnerauto")});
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
        Settings::instance().mainleft2 = x();
        Settings::instance().maintop2 = y();
    }
}

// ---- shops -----------------------------------------------------------------------------

void BookingDialog::relabelShops() {
    if (!m_book || !m_book->isOpen())
        return;
    m_shopPanel->showShops(Shops::list(*m_book));
}

void BookingDialog::chooseShop(qint64 id, bool fromPopup) {
    if (!m_book || !m_book->isOpen())
        return;
    const auto shop = Shops::find(*m_book, id);
    if (!shop) {
        relabelShops();
        return;
    }
    const QString name = shop->name.trimmed();
    if (fromPopup)
        m_remarkEdit->setText(
            m_remarkEdit->text().isEmpty() ? name : m_remarkEdit->text() + QLatin1Char('\n') + name);
    else
        m_remarkEdit->setText(name);
    if (m_learnMode) {
        const QListWidgetItem* mainItem = m_mainCategoryList->currentItem();
        if (!mainItem || m_categoryEdit->text().isEmpty()) {
            Messages::information(QStringLiteral("Es wurde noch keine Kategorie angegeben!"));
            return;
        }
        const QString main = mainItem->text();
        QString sub;
        const QListWidgetItem* subItem = m_subCategoryList->currentItem();
        const bool realSubs = m_subCategoryList->count() > 0 && !m_subCategoryList->item(0)->text().isEmpty();
        if (realSubs && subItem && subItem->isSelected())
            sub = subItem->text();
        Shops::learn(*m_book, id, main, sub);
        setLearnMode(false);
        relabelShops();
        Messages::information(QStringLiteral("Die Kategorien \"") + main + QStringLiteral("\" + \"") + sub +
                              QStringLiteral("\" wurden für \"") + name + QStringLiteral("\" gespeichert!"));
    } else if (shop->learnt()) {
        // As a user would click them; names no longer found leave the lists as they are.
        const auto mains = m_mainCategoryList->findItems(shop->main, Qt::MatchExactly);
        if (!mains.isEmpty()) {
            selectMainByClick(m_mainCategoryList->row(mains.first()), false);
            const auto subs = shop->sub.isEmpty() ? QList<QListWidgetItem*>()
                                                  : m_subCategoryList->findItems(shop->sub, Qt::MatchExactly);
            if (!subs.isEmpty())
                selectSubByClick(m_subCategoryList->row(subs.first()), false);
        }
    }
    if (fuelAreaOpen())
        (m_remarkEdit->text() == FuelLog::noValuesText() ? m_fuelPanel->startEdit() : m_fuelPanel->endEdit())
            ->setFocus();
    else
        m_amountEdit->setFocus();
}

void BookingDialog::chooseFuelCategory() {
    if (m_learnMode) {
        Messages::information(QStringLiteral("Diese Zuordnung  \"Auto/Tanken\" kann nicht geändert werden!"));
        return;
    }
    const auto mains = m_mainCategoryList->findItems(QStringLiteral("Auto"), Qt::MatchExactly);
    if (mains.isEmpty())
        return;
    selectMainByClick(m_mainCategoryList->row(mains.first()), false);
    const auto subs = m_subCategoryList->findItems(QStringLiteral("Tanken"), Qt::MatchExactly);
    if (!subs.isEmpty())
        selectSubByClick(m_subCategoryList->row(subs.first()), false);
}

void BookingDialog::toggleLearnMode() {
    if (m_learnMode) {
        setLearnMode(false);
        return;
    }
    if (Messages::confirm(
            QStringLiteral(" 1. Kategorien Auswählen (Hauptkategorie/Unterkategorie)\n\r\n\r 2. "
                           "Geschäft auswählen (Taste Favoriten oder Popup im Memo)")))
        setLearnMode(true);
}

void BookingDialog::setLearnMode(bool on) {
    m_learnMode = on;
    m_learnAction->setText(on ? QStringLiteral("Zu Favoriten") : QStringLiteral("Kategorie lernen"));
    m_shopPanel->setLearnMode(on);
}

void BookingDialog::openShopsDialog() {
    if (!m_book || !m_book->isOpen())
        return;
    m_shopsDialog->setBook(m_book);
    m_shopsDialog->reload();
    m_shopsDialog->move(x() + 453, y() + 220);
    {
        OnTopSuspend guard;
        m_shopsDialog->exec();
    }
    relabelShops();
}

void BookingDialog::showRemarkMenu(const QPoint& pos) {
    QMenu* menu = m_remarkEdit->createStandardContextMenu();
    QAction* first = menu->actions().value(0);
    QAction* organise = new QAction(QStringLiteral("Geschäfte Organisieren"), menu);
    connect(organise, &QAction::triggered, this, &BookingDialog::openShopsDialog);
    menu->insertAction(first, organise);
    // The shops beyond the six buttons.
    if (m_book && m_book->isOpen()) {
        const QVector<Shops::Shop> shops = Shops::list(*m_book);
        for (int i = 6; i < shops.size(); ++i) {
            const Shops::Shop& s = shops.at(i);
            auto* a = new QAction(s.learnt() ? QStringLiteral("(+)   ") + s.name : s.name, menu);
            const qint64 id = s.id;
            connect(a, &QAction::triggered, this, [this, id] { chooseShop(id, true); });
            menu->insertAction(first, a);
        }
    }
    menu->insertSeparator(first);
    menu->exec(m_remarkEdit->mapToGlobal(pos));
    delete menu;
}

// ---- fuel log --------------------------------------------------------------------------

void BookingDialog::setFuelMode(bool on) {
    if (on)
        Messages::information(
            QStringLiteral("Einmalige Anzeige, Bei Aktivierung  \"Auto +\"  wird bei der Kategorie  "
                           "\"Auto/Tanken\"  ein Extra "
                           "Bereich geöffnet, zusätzlich gibt eis eine Taste \"Tanken\" !"));
    Settings::instance().autoplus = on;
    m_fuelModeAction->setChecked(on);
    updateIndicators();
    m_shopPanel->setFuelMode(on);
    if (!on && fuelAreaOpen()) {
        m_fuelPanel->hide();
        m_remarkEdit->setCollapsed(false);
    }
}

bool BookingDialog::fuelAreaOpen() const {
    return m_remarkEdit->isCollapsed();
}

bool BookingDialog::fuelCategoryChosen() const {
    return m_categoryEdit->text().contains(QLatin1String("Tanken"));
}

void BookingDialog::resetFuelArea() {
    m_fuelPanel->hide();
    m_fuelPanel->clearFields();
    m_remarkEdit->setCollapsed(false);
    m_shopPanel->setFuelMode(Settings::instance().autoplus);
}

void BookingDialog::followFuelCategory() {
    if (fuelCategoryChosen()) {
        if (Settings::instance().autoplus && !fuelAreaOpen())
            openFuelArea();
    } else if (fuelAreaOpen()) {
        // Another category: the remark gets its room back.
        m_fuelPanel->hide();
        m_remarkEdit->clear();
        m_remarkEdit->setCollapsed(false);
    }
}

void BookingDialog::toggleFuelAreaFromRemark() {
    if (!Settings::instance().autoplus || !fuelCategoryChosen())
        return;
    if (fuelAreaOpen())
        closeFuelArea();
    else
        openFuelArea();
}

void BookingDialog::openFuelArea() {
    if (!m_book || !m_book->isOpen())
        return;
    const QString path = FuelLog::path(m_book->fileName());
    const FuelLog::Log log = FuelLog::read(path);
    if (!log.ok)
        Messages::warning(QStringLiteral("Die Tankdaten \"") + path +
                          QStringLiteral("\" können nicht gelesen werden: ") + log.reason);
    const auto latest = FuelLog::lastReading(log.entries);
    // A summary put into the remark by closing gives its figures back.
    const QVector<FuelLog::Entry> summary =
        m_remarkEdit->text().trimmed().startsWith(QLatin1String("zuletzt getankt am:"))
            ? FuelLog::parse(m_remarkEdit->text().split(QLatin1Char('\n')))
            : QVector<FuelLog::Entry>();
    if (!summary.isEmpty())
        m_fuelPanel->setFields(summary.first().start, summary.first().end, summary.first().litres);
    else
        m_fuelPanel->setFields(latest ? latest->end : QString(), QString(), QString());
    m_fuelPanel->showHistory(log.entries);
    m_remarkEdit->setText(latest ? FuelLog::remarkLine(*latest) : FuelLog::noValuesText());
    m_remarkEdit->setCollapsed(true);
    m_fuelPanel->show();
    (latest ? m_fuelPanel->endEdit() : m_fuelPanel->startEdit())->setFocus();
}

void BookingDialog::closeFuelArea() {
    m_fuelPanel->hide();
    m_remarkEdit->setCollapsed(false);
    if (m_fuelPanel->isEmpty()) {
        m_remarkEdit->clear();
        return;
    }
    // The summary of the fill-up without the empty lines of the log file.
    QStringList lines = FuelLog::blockLines(m_dateEdit->date(), m_fuelPanel->start(), m_fuelPanel->end(),
                                            m_fuelPanel->litres());
    lines.removeAll(QString());
    m_remarkEdit->setText(lines.join(QLatin1Char('\n')));
}

void BookingDialog::writeFuelLog() {
    if (!Settings::instance().autoplus || !fuelCategoryChosen() || m_fuelPanel->isEmpty())
        return;
    const QString path = FuelLog::path(m_book->fileName());
    QString reason;
    if (!FuelLog::append(path, m_dateEdit->date(), m_fuelPanel->start(), m_fuelPanel->end(),
                         m_fuelPanel->litres(), &reason))
        Messages::warning(
            QStringLiteral("Die Buchung ist gespeichert, die Tankdaten konnten aber nicht in \"") + path +
            QStringLiteral("\" geschrieben werden: ") + reason);
}
