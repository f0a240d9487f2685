#include "bookingdialog.h"
#include "bookingcolours.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/messages.h"
#include "app/settings.h"
#include "bookings/bookingentry.h"
#include "categories/categories.h"
#include "ui/common/colours.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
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
#include <QVBoxLayout>

namespace {

const QColor kExpense = BookingColours::kLightRed;
const QColor kIncome = BookingColours::kLightGreen;
const QColor kOn(0, 255, 128);
const QColor kOff(255, 89, 89);

void setBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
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
    for (const char* t : {"Autostart", "Anheften", "Mitte-Links-Anheften"})
        calc->addAction(QLatin1String(t))->setEnabled(false);
    QMenu* plus = menuBar->addMenu(QStringLiteral("Auto-Plus"));
    plus->addAction(QStringLiteral("aktiv"))->setEnabled(false);
    QMenu* mainMenu = menuBar->addMenu(QStringLiteral("Main-Fenster"));
    QAction* moveMain = mainMenu->addAction(QStringLiteral("Verschieben"));
    moveMain->setCheckable(true);
    connect(mainMenu, &QMenu::aboutToShow, this,
            [moveMain] { moveMain->setChecked(Settings::instance().mainVerschieben); });
    connect(moveMain, &QAction::triggered, this, [this](bool on) {
        Settings::instance().mainVerschieben = on;
        updateIndicators();
    });
    menuBar->addAction(QStringLiteral("Kategorie lernen"))->setEnabled(false);
    menuBar->addAction(QStringLiteral("Geschäfte"))->setEnabled(false);
    outer->setMenuBar(menuBar);

    // Categories.
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Hauptkategorie"), this), 0, 0);
    auto* subHead = new QHBoxLayout;
    subHead->addWidget(new QLabel(QStringLiteral("Unterkategorie"), this));
    subHead->addStretch();
    LabelNummern = new QLabel(this);
    LabelNummern->setStyleSheet(QStringLiteral("color: grey;"));
    subHead->addWidget(LabelNummern);
    lists->addLayout(subHead, 0, 1);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    // "Kategorien Verwalten" (Ctrl+K) in the lists' popup and from anywhere in the window.
    auto* manage = new QAction(QStringLiteral("Kategorien Verwalten"), this);
    manage->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    manage->setShortcutContext(Qt::WindowShortcut);
    addAction(manage);
    connect(manage, &QAction::triggered, this, [this] {
        if (onManageCategories) {
            onManageCategories();
            // the lists and, in new mode, the entry start afresh
            if (m_edit)
                prepareEdit(m_editNr);
            else
                prepareNew(QString(), QString());
        }
    });
    for (QListWidget* l : {ListBox1, ListBox2}) {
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
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { selectMainByClick(ListBox1->row(i), ListBox1->hasFocus()); });
    connect(ListBox2, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { selectSubByClick(ListBox2->row(i), ListBox2->hasFocus()); });
    lists->addWidget(ListBox1, 1, 0);
    lists->addWidget(ListBox2, 1, 1);
    outer->addLayout(lists);
    EditKategorie = new QLineEdit(this);
    EditKategorie->setObjectName(QStringLiteral("EditKategorie"));
    EditKategorie->setReadOnly(true);
    EditKategorie->setAlignment(Qt::AlignCenter);
    EditKategorie->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(EditKategorie);

    // Remark and date.
    auto* remark = new QHBoxLayout;
    remark->addWidget(new QLabel(QStringLiteral("Bemerkung:"), this));
    EditBemerkung = new QLineEdit(this);
    EditBemerkung->setObjectName(QStringLiteral("EditBemerkung"));
    remark->addWidget(EditBemerkung, 1);
    auto* clear = plainButton(QStringLiteral("Clear"), this);
    connect(clear, &QPushButton::clicked, EditBemerkung, &QLineEdit::clear);
    remark->addWidget(clear);
    outer->addLayout(remark);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Datum:"), this));
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dateRow->addWidget(DateTimePicker1);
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
    connect(today, &QPushButton::clicked, this, [this] {
        DateTimePicker1->setDate(Clock::today());
        EditBetrag->setFocus();
    });
    connect(back, &QPushButton::clicked, this, [this] {
        DateTimePicker1->setDate(DateTimePicker1->date().addDays(-1));
        EditBetrag->setFocus();
    });
    connect(forward, &QPushButton::clicked, this, [this] {
        DateTimePicker1->setDate(DateTimePicker1->date().addDays(1));
        EditBetrag->setFocus();
    });
    outer->addLayout(dateRow);

    // Amount block.
    auto* amountBox = new QGroupBox(this);
    auto* ag = new QGridLayout(amountBox);
    LabelSummen = new QLabel(QStringLiteral("Summen:"), amountBox);
    EditSummen = new QLineEdit(amountBox);
    EditSummen->setObjectName(QStringLiteral("EditSummen"));
    EditSummen->setReadOnly(true);
    EditSummen->setFocusPolicy(Qt::NoFocus);
    ag->addWidget(LabelSummen, 0, 0);
    ag->addWidget(EditSummen, 0, 1, 1, 3);
    ag->addWidget(new QLabel(QStringLiteral("Betrag:"), amountBox), 1, 0);
    EditBetrag = new QLineEdit(amountBox);
    EditBetrag->setObjectName(QStringLiteral("EditBetrag"));
    EditBetrag->setAlignment(Qt::AlignRight);
    EditBetrag->setMaxLength(20);
    QFont f = EditBetrag->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    EditBetrag->setFont(f);
    EditBetrag->installEventFilter(this);
    connect(EditBetrag, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.startsWith(QLatin1Char(','))) {
            EditBetrag->setText(QLatin1Char('0') + t);
            EditBetrag->end(false);
        }
    });
    ag->addWidget(EditBetrag, 1, 1);
    RadioAusgabe = new QRadioButton(QStringLiteral("Ausgabe"), amountBox);
    RadioEinnahme = new QRadioButton(QStringLiteral("Einnahme"), amountBox);
    RadioAusgabe->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(RadioAusgabe);
    group->addButton(RadioEinnahme);
    connect(RadioEinnahme, &QRadioButton::toggled, this, [this](bool on) {
        m_income = on;
        colourAmount();
    });
    ag->addWidget(RadioAusgabe, 1, 2);
    ag->addWidget(RadioEinnahme, 1, 3);
    outer->addWidget(amountBox);

    // Flags.
    auto addCheck = [this](const QString& text, QCheckBox*& box, QLabel*& label) {
        auto* row = new QHBoxLayout;
        box = new QCheckBox(this);
        label = new QLabel(text, this);
        label->setWordWrap(true);
        label->installEventFilter(this);
        row->addWidget(box);
        row->addWidget(label, 1);
        connect(box, &QCheckBox::toggled, this, [this] { paintCheckLabels(); });
        return row;
    };
    outer->addLayout(addCheck(QStringLiteral("Kassenbon archiviert (nur für eimmalige Buchungen)"),
                              CheckKassenbon, LabelKassenbon));
    outer->addLayout(
        addCheck(QStringLiteral("Ohne Wertung (Buchungen sind nicht in der Auswertung einbezogen)"),
                 CheckOhneWertung, LabelOhneWertung));
    CheckKassenbon->setObjectName(QStringLiteral("CheckKassenbon"));
    CheckOhneWertung->setObjectName(QStringLiteral("CheckOhneWertung"));

    auto* fixedRow = new QHBoxLayout;
    CheckFestkosten = new QCheckBox(this);
    CheckFestkosten->setObjectName(QStringLiteral("CheckFestkosten"));
    CheckFestkosten->setToolTip(QStringLiteral("manuell als Festkosten"));
    LabelFestkosten = new QLabel(QStringLiteral("manuel als Festkosten eintragen"), this);
    LabelFestkosten->installEventFilter(this);
    fixedRow->addWidget(CheckFestkosten);
    fixedRow->addWidget(LabelFestkosten, 1);
    outer->addLayout(fixedRow);
    auto* ccRow = new QHBoxLayout;
    ComboKostenstelle = new QComboBox(this);
    ComboKostenstelle->setObjectName(QStringLiteral("ComboKostenstelle"));
    ButtonAbbrFest = plainButton(QStringLiteral("Abbr.manuelle Festkosten"), this);
    ccRow->addWidget(ComboKostenstelle, 1);
    ccRow->addWidget(ButtonAbbrFest);
    outer->addLayout(ccRow);
    connect(CheckFestkosten, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            manualFixed(true);
    });
    connect(ButtonAbbrFest, &QPushButton::clicked, this, [this] { manualFixed(false); });

    // Payment and reconciliation.
    auto* payRow = new QHBoxLayout;
    ToggleKarte = plainButton(QStringLiteral("Bargeld"), this);
    ToggleKarte->setObjectName(QStringLiteral("ToggleKarte"));
    ToggleKarte->setCheckable(true);
    ToggleKarte->setMinimumWidth(110);
    connect(ToggleKarte, &QPushButton::clicked, this, [this] { paymentChanged(); });
    CheckEcAuto = new QCheckBox(QStringLiteral("EC >> a.A."), this);
    CheckEcAuto->setObjectName(QStringLiteral("CheckEcAuto"));
    connect(CheckEcAuto, &QCheckBox::toggled, this,
            [](bool on) { Settings::instance().ecAutoabgleich = on; });
    auto* reconcileBox = new QVBoxLayout;
    reconcileBox->setSpacing(1);
    ToggleAbgleich = plainButton(QStringLiteral("auto. Abgleich >> Ein / Aus"), this);
    ToggleAbgleich->setObjectName(QStringLiteral("ToggleAbgleich"));
    ToggleAbgleich->setCheckable(true);
    connect(ToggleAbgleich, &QPushButton::clicked, this, [this](bool on) { setReconcile(on); });
    MarkerAbgleich = new QFrame(this);
    MarkerAbgleich->setFixedHeight(3);
    MarkerAbgleich->setAutoFillBackground(true);
    setBackground(MarkerAbgleich, kIncome.darker(130));
    reconcileBox->addWidget(ToggleAbgleich);
    reconcileBox->addWidget(MarkerAbgleich);
    EditX = new QLineEdit(this);
    EditX->setObjectName(QStringLiteral("EditX"));
    EditX->setReadOnly(true);
    EditX->setFocusPolicy(Qt::NoFocus);
    EditX->setFixedWidth(26);
    EditX->setAlignment(Qt::AlignCenter);
    payRow->addWidget(ToggleKarte);
    payRow->addWidget(CheckEcAuto);
    payRow->addStretch();
    payRow->addLayout(reconcileBox);
    payRow->addWidget(EditX);
    outer->addLayout(payRow);

    auto* buttons = new QHBoxLayout;
    ButtonBuchen = new QPushButton(QStringLiteral("Barzahlung"), this);
    ButtonBuchen->setObjectName(QStringLiteral("ButtonBuchen"));
    ButtonBuchen->setAutoDefault(true);
    ButtonBuchen->setMinimumHeight(34);
    auto* cancel = plainButton(QStringLiteral("Abbrechen"), this);
    cancel->setMinimumHeight(34);
    connect(ButtonBuchen, &QPushButton::clicked, this, &BookingDialog::buchen);
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_closeAllowed = true;
        reject();
    });
    buttons->addWidget(ButtonBuchen, 2);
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
    resize(520, sizeHint().height());
    setMinimumWidth(520);
    move(s.mainleft2, s.maintop2);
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
    setBackground(EditBetrag, m_income ? kIncome : kExpense);
}

void BookingDialog::setIncome(bool income) {
    m_income = income;
    (income ? RadioEinnahme : RadioAusgabe)->setChecked(true);
    colourAmount();
}

void BookingDialog::setReconcile(bool on) {
    ToggleAbgleich->setChecked(on);
    EditX->setText(on ? QStringLiteral("X") : QString());
    setBackground(EditX, on ? kIncome : palette().color(QPalette::Base));
    MarkerAbgleich->setVisible(on);
}

void BookingDialog::refreshButtons() {
    setReconcile(ToggleAbgleich->isChecked());
    ToggleKarte->setText(ToggleKarte->isChecked() ? QStringLiteral("Karte / EC") : QStringLiteral("Bargeld"));
    if (CheckFestkosten->isChecked() && !m_edit)
        ButtonBuchen->setText(QStringLiteral("Festkosten"));
    else
        ButtonBuchen->setText(ToggleKarte->isChecked() ? QStringLiteral("EC / Visa")
                                                       : QStringLiteral("Barzahlung"));
}

void BookingDialog::paymentChanged() {
    setReconcile(!ToggleKarte->isChecked() || CheckEcAuto->isChecked());
    refreshButtons();
    EditBetrag->setFocus();
}

void BookingDialog::setCard(bool on) {
    if (ToggleKarte->isChecked() == on) {
        refreshButtons();
        return;
    }
    ToggleKarte->setChecked(on);
    paymentChanged();
}

void BookingDialog::paintCheckLabels() {
    const QColor highlight = fromColourNumber(Settings::instance().aktivFarbe);
    for (auto [box, label] :
         {std::pair{CheckKassenbon, LabelKassenbon}, std::pair{CheckOhneWertung, LabelOhneWertung}})
        label->setStyleSheet(box->isChecked()
                                 ? QStringLiteral("color: %1; font-weight: bold;").arg(highlight.name())
                                 : QString());
}

void BookingDialog::fillMainList() {
    ListBox1->clear();
    if (!m_book || !m_book->isOpen())
        return;
    ListBox1->addItems(Categories::mainNames(*m_book, true));
}

bool BookingDialog::Unterkatfuellen(qint64 mainNumber) {
    ListBox2->clear();
    const QStringList subs = m_book ? BookingEntry::subcategories(*m_book, mainNumber) : QStringList();
    if (subs.isEmpty()) {
        ListBox2->addItems(BookingEntry::placeholderLines());
        return false;
    }
    ListBox2->addItems(subs);
    return true;
}

qint64 BookingDialog::Hauptkatermitteln(const QString& name) {
    return BookingEntry::mainNumber(*m_book, name);
}

qint64 BookingDialog::Unterkatermitteln(qint64 mainNumber) {
    if (ListBox2->count() == 0 || ListBox2->item(0)->text().isEmpty())
        return 1;
    const QListWidgetItem* item = ListBox2->currentItem();
    if (!item || !item->isSelected() || BookingEntry::isPlaceholder(item->text()))
        return 1;
    return Categories::unterkatnamezunummer(*m_book, item->text(), mainNumber);
}

void BookingDialog::commonPrepare() {
    const Settings& s = Settings::instance();
    CheckEcAuto->setChecked(s.ecAutoabgleich);
    updateIndicators();
    for (QWidget* w : std::initializer_list<QWidget*>{ListBox1, ListBox2, EditBemerkung})
        setBackground(w, fromColourNumber(s.hintergrundfarbe));
    ComboKostenstelle->hide();
    ButtonAbbrFest->hide();
    CheckFestkosten->blockSignals(true);
    CheckFestkosten->setChecked(false);
    CheckFestkosten->blockSignals(false);
    colourAmount();
    fillMainList();
    EditSummen->clear();
    LabelSummen->setEnabled(false);
    LabelNummern->clear();
    m_closeAllowed = true;
}

void BookingDialog::prepareNew(const QString& treeMain, const QString& treeSub) {
    m_edit = false;
    m_editNr = 0;
    commonPrepare();
    setReconcile(true);
    setCard(false);
    setWindowTitle(QStringLiteral("Ausgabe/Einnahme buchen"));
    EditBemerkung->clear();
    DateTimePicker1->setDate(Clock::today());
    EditKategorie->clear();
    EditBetrag->clear();
    setIncome(false);
    for (QCheckBox* c : {CheckKassenbon, CheckOhneWertung}) {
        c->setEnabled(true);
        c->setChecked(false);
    }
    LabelKassenbon->setEnabled(true);
    LabelOhneWertung->setEnabled(true);
    CheckFestkosten->setEnabled(true);
    LabelFestkosten->setEnabled(true);

    if (treeMain.isEmpty()) {
        if (ListBox1->count() > 0)
            Unterkatfuellen(Hauptkatermitteln(ListBox1->item(0)->text()));
    } else {
        const auto found = ListBox1->findItems(treeMain, Qt::MatchExactly);
        if (!found.isEmpty()) {
            ListBox1->setCurrentItem(found.first());
            const bool hasSubs = Unterkatfuellen(Hauptkatermitteln(treeMain));
            QString sub;
            if (hasSubs) {
                const auto subs = ListBox2->findItems(treeSub, Qt::MatchExactly);
                QListWidgetItem* pick =
                    !treeSub.isEmpty() && !subs.isEmpty() ? subs.first() : ListBox2->item(0);
                ListBox2->setCurrentItem(pick);
                sub = pick->text();
            }
            EditKategorie->setText(hasSubs ? treeMain + QStringLiteral(" / ") + sub : treeMain);
        }
    }
    refreshButtons();
    EditBetrag->setFocus();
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
    CheckFestkosten->setEnabled(false);
    LabelFestkosten->setEnabled(false);
    setWindowTitle(QStringLiteral("Buchung Ändern"));
    EditBemerkung->setText(q.infos);
    DateTimePicker1->setDate(q.date);
    EditBetrag->setText(BookingEntry::plainText(q.amount));
    CheckKassenbon->setChecked(q.kassenbon);
    CheckOhneWertung->setChecked(q.ohnewertung);
    ToggleKarte->setChecked(q.karte);
    setReconcile(q.abgleich);
    const bool fixed = !q.single;
    for (QCheckBox* c : {CheckKassenbon, CheckOhneWertung}) {
        c->setEnabled(!fixed);
        if (fixed)
            c->setChecked(false);
    }
    LabelKassenbon->setEnabled(!fixed);
    LabelOhneWertung->setEnabled(!fixed);
    const QString main = q.main;
    const QString sub = q.sub;
    EditKategorie->setText(sub != QLatin1String("Ohne") ? main + QStringLiteral(" / ") + sub : main);
    setIncome(q.income);
    const auto found = ListBox1->findItems(main, Qt::MatchExactly);
    if (!found.isEmpty())
        ListBox1->setCurrentItem(found.first());
    if (Unterkatfuellen(Hauptkatermitteln(main))) {
        const auto subs = ListBox2->findItems(sub, Qt::MatchExactly);
        if (!subs.isEmpty())
            ListBox2->setCurrentItem(subs.first());
    }
    refreshButtons();
    EditBetrag->setFocus();
    EditBetrag->end(false);
    return true;
}

void BookingDialog::learnDefaults(const QString& main, const QString& sub) {
    const qint64 mainNr = Categories::hauptkatnamezunummer(*m_book, main);
    std::optional<qint64> subNr;
    if (!sub.isEmpty())
        subNr = Categories::unterkatnamezunummer(*m_book, sub, mainNr);
    LabelNummern->setText(QStringLiteral("(%1 - %2)  ").arg(mainNr).arg(subNr.value_or(1)));
    // A changed booking keeps its own payment switches; defaults are for new ones.
    if (m_edit)
        return;
    const auto d = BookingEntry::learnDefaults(*m_book, mainNr, subNr, Clock::today().year());
    if (d.income)
        setIncome(*d.income);
    setCard(d.card);
    refreshButtons();
}

void BookingDialog::selectMainByClick(int row, bool byUser) {
    if (!m_book || row < 0 || row >= ListBox1->count())
        return;
    ListBox1->setCurrentRow(row);
    if (byUser && !m_edit)
        EditBemerkung->clear();
    const QString main = ListBox1->item(row)->text();
    if (!Unterkatfuellen(Hauptkatermitteln(main))) {
        EditKategorie->setText(main);
        learnDefaults(main, QString());
    } else {
        ListBox2->setCurrentRow(0);
        EditKategorie->setText(main + QStringLiteral(" / ") + ListBox2->item(0)->text());
        learnDefaults(main, ListBox2->item(0)->text());
    }
    EditBetrag->setFocus();
}

void BookingDialog::selectSubByClick(int row, bool byUser) {
    if (!m_book || row < 0 || row >= ListBox2->count())
        return;
    ListBox2->setCurrentRow(row);
    if (byUser && !m_edit)
        EditBemerkung->clear();
    const QListWidgetItem* mainItem = ListBox1->currentItem();
    const bool realSubs = ListBox2->item(0) && !ListBox2->item(0)->text().isEmpty();
    if (!mainItem) {
        if (ListBox1->count() > 0)
            selectMainByClick(0, false);
        return;
    }
    const QString main = mainItem->text();
    if (realSubs) {
        EditKategorie->setText(main + QStringLiteral(" / ") + ListBox2->item(row)->text());
        learnDefaults(main, ListBox2->item(row)->text());
    } else {
        EditKategorie->setText(main);
    }
    EditBetrag->setFocus();
}

void BookingDialog::manualFixed(bool on) {
    if (on) {
        ComboKostenstelle->clear();
        if (m_book)
            ComboKostenstelle->addItems(BookingEntry::fixedCostCentres(*m_book));
        ComboKostenstelle->setEnabled(true);
        ComboKostenstelle->setCurrentIndex(0);
        ComboKostenstelle->show();
        ButtonAbbrFest->show();
        setReconcile(false);
    } else {
        CheckFestkosten->blockSignals(true);
        CheckFestkosten->setChecked(false);
        CheckFestkosten->blockSignals(false);
        ComboKostenstelle->hide();
        ButtonAbbrFest->hide();
        setReconcile(!ToggleKarte->isChecked() || CheckEcAuto->isChecked());
    }
    refreshButtons();
}

bool BookingDialog::amountKey(int key, const QString& text) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (EditBetrag->text().isEmpty())
            return true;
        const QString line = EditSummen->text() + EditBetrag->text();
        const auto total = BookingEntry::addUp(line);
        if (!total) {
            Messages::information(
                QStringLiteral("Die Summe \"%1\" kann nicht berechnet werden: bitte nur Zahlen mit "
                               "Komma eingeben.")
                    .arg(line));
            return true;
        }
        EditSummen->setText(line);
        LabelSummen->setEnabled(EditSummen->text().size() >= 2);
        EditBetrag->setText(*total);
        ButtonBuchen->setFocus();
        return true;
    }
    if (text == QLatin1String("+")) {
        if (!EditBetrag->text().isEmpty()) {
            QString value = EditBetrag->text();
            if (EditSummen->text().isEmpty() && RadioAusgabe->isChecked())
                value.remove(QLatin1Char('-'));
            EditSummen->setText(EditSummen->text() + value + QStringLiteral(" + "));
            EditBetrag->clear();
        }
        LabelSummen->setEnabled(EditSummen->text().size() >= 2);
        return true;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left || key == Qt::Key_Right ||
        key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    if (text.size() == 1 && (text.at(0).isDigit() || text == QLatin1String(",")))
        return false;
    return true; // every other key is dropped
}

bool BookingDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ListBox1->viewport() || watched == ListBox2->viewport()) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
            e->type() == QEvent::MouseButtonDblClick)
            return static_cast<QMouseEvent*>(e)->button() == Qt::RightButton;
        return false;
    }
    if (watched == EditBetrag) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->modifiers() & Qt::ControlModifier)
                return false;
            return amountKey(k->key(), k->text());
        }
        if (e->type() == QEvent::MouseButtonPress) {
            EditBetrag->clear();
            EditSummen->clear();
            LabelSummen->setEnabled(false);
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == LabelKassenbon && CheckKassenbon->isEnabled())
            CheckKassenbon->toggle();
        else if (watched == LabelOhneWertung && CheckOhneWertung->isEnabled())
            CheckOhneWertung->toggle();
        else if (watched == LabelFestkosten && CheckFestkosten->isEnabled())
            CheckFestkosten->setChecked(!CheckFestkosten->isChecked());
    }
    return QDialog::eventFilter(watched, e);
}

void BookingDialog::buchen() {
    if (!m_book || !m_book->isOpen())
        return;
    const qint64 nr = m_editNr;
    const bool manualFixed = !m_edit && CheckFestkosten->isChecked();
    // Refusals keep the window open and allow it to close only by a booking or cancel.
    auto refuse = [this](const QString& text) {
        Messages::information(text);
        m_closeAllowed = false;
    };
    if (EditBetrag->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Es wurde noch keine Summe angegeben!"));
    const auto cc = manualFixed ? BookingEntry::costCentre(*m_book, ComboKostenstelle->currentText())
                                : BookingEntry::CostCentre();
    if (manualFixed && !cc.found)
        return refuse(QStringLiteral("Bitte eine Kostenstelle für die Festkosten auswählen!"));
    if (!manualFixed && EditKategorie->text().isEmpty())
        return refuse(QStringLiteral("Es wurde noch keine Kategorie angegeben!"));
    QString error;
    const auto amount = BookingEntry::signedAmount(EditBetrag->text(), m_income, &error);
    if (!amount)
        return refuse(error);

    BookingEntry::Row row;
    row.date = DateTimePicker1->date();
    row.income = m_income;
    row.infos = EditBemerkung->text();
    row.abgleich = EditX->text() == QLatin1String("X");
    row.karte = ToggleKarte->isChecked();
    row.amount = *amount;
    if (manualFixed) {
        BookingEntry::insertFixedCost(*m_book, row, cc);
    } else {
        const QListWidgetItem* mainItem = ListBox1->currentItem();
        row.kat = mainItem ? Hauptkatermitteln(mainItem->text()) : 0;
        row.unterkat = Unterkatermitteln(row.kat);
        row.kassenbon = CheckKassenbon->isChecked();
        row.ohnewertung = CheckOhneWertung->isChecked();
        if (!m_edit)
            BookingEntry::insertBooking(*m_book, row);
        else if (Messages::confirm(QStringLiteral("Sollen die Änderungen übernommen werden ? ")))
            BookingEntry::updateBooking(*m_book, nr, row);
    }
    if (onBooked)
        onBooked(nr);
    m_closeAllowed = true;
    accept();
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
