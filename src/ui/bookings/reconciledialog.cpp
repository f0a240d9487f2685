#include "reconciledialog.h"

#include "app/clock.h"
#include "bookingcolours.h"

#include "app/home.h"
#include "app/messages.h"
#include "app/settings.h"
#include "calendar/monthsheet.h"
#include "store/bookinfo.h"
#include "store/settingsrow.h"
#include "ui/common/colours.h"
#include "ui/common/ontop.h"
#include "utilities/bankdata.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace BookingColours;

namespace {

// Picture 2 (a tick: to be confirmed) and picture 3 (a cross: to be lifted) of the menus.
QIcon markIcon(bool ok) {
    const int size = 16;
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ok ? QColor(40, 160, 60) : QColor(210, 50, 50));
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (ok) {
        QPainterPath tick;
        tick.moveTo(4.3, 8.3);
        tick.lineTo(7.0, 11.0);
        tick.lineTo(11.8, 5.3);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.drawLine(QPointF(5.1, 5.1), QPointF(10.9, 10.9));
        p.drawLine(QPointF(10.9, 5.1), QPointF(5.1, 10.9));
    }
    return QIcon(pm);
}

class AbgleichDelegate : public QStyledItemDelegate {
public:
    AbgleichDelegate(ReconcileModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const Reconcile::Row* r = m_model->rowAt(index.row());
        if (!r) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        const QRect rect = option.rect;
        p->save();
        switch (index.column()) {
        case ReconcileModel::ColBetrag: {
            const auto [bg, fg] = amountColours(selected, r->single, r->income,
                                                fromColourNumber(Settings::instance().hintergrundfarbe));
            p->fillRect(rect, bg);
            QFont f = option.font;
            f.setPointSize(10);
            p->setFont(f);
            p->setPen(fg);
            p->drawText(rect.adjusted(2, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter,
                        r->amount.toCurrency());
            break;
        }
        case ReconcileModel::ColKarte:
            if (r->card) {
                p->fillRect(rect, selected ? QColor(Qt::blue) : kCardBlue);
                p->setPen(selected ? Qt::white : Qt::black);
                p->drawText(rect, Qt::AlignCenter, QStringLiteral("EC / Visa"));
            } else if (selected) {
                QStyledItemDelegate::paint(p, option, index);
            }
            break;
        case ReconcileModel::ColA:
            if (r->reconciled) {
                p->fillRect(rect, selected ? kLime : kReconciled);
                p->setPen(Qt::black);
                p->drawText(rect, Qt::AlignCenter, QStringLiteral("x"));
            } else if (selected) {
                p->fillRect(rect, kLightGrey);
            }
            break;
        default:
            QStyledItemDelegate::paint(p, option, index);
            break;
        }
        p->restore();
    }

private:
    ReconcileModel* m_model;
};

// The footer row under the list, aligned with the columns: row count and total.
class AbgleichFooter : public QWidget {
public:
    AbgleichFooter(QTableView* view, QWidget* parent) : QWidget(parent), m_view(view) {
        setFixedHeight(fontMetrics().height() + 10);
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    }
    void setText(int column, const QString& text) {
        m_texts[column] = text;
        update();
    }
    QString text(int column) const { return m_texts.value(column); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().mid().color());
        p.drawLine(rect().topLeft(), rect().topRight());
        QHeaderView* h = m_view->horizontalHeader();
        // The footer is a sibling of the list: both are placed through the screen.
        const int x0 = m_view->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(palette().buttonText().color());
        for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
            const int x = x0 + h->sectionViewportPosition(it.key());
            const QRect r(x + 4, 0, h->sectionSize(it.key()) - 9, height());
            const Qt::Alignment a = it.key() == ReconcileModel::ColBetrag ? Qt::AlignRight : Qt::AlignHCenter;
            p.drawText(r, int(a | Qt::AlignVCenter), it.value());
        }
    }

private:
    QTableView* m_view;
    QMap<int, QString> m_texts;
};

QPushButton* plainButton(const QString& text, QWidget* parent, const char* name = nullptr) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    if (name)
        b->setObjectName(QLatin1String(name));
    return b;
}

void setBase(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
}

} // namespace

// ---- model ------------------------------------------------------------------------------

void ReconcileModel::setRows(QList<Reconcile::Row> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ReconcileModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReconcileModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReconcileModel::data(const QModelIndex& index, int role) const {
    const Reconcile::Row* r = rowAt(index.row());
    if (!r)
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == ColDatum || index.column() == ColZyklus
                   ? int(Qt::AlignCenter)
                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColZyklus:
        return r->interval;
    case ColUnter:
        return r->sub;
    case ColHaupt:
        return r->main;
    case ColDatum:
        return Reconcile::dateText(r->date);
    default:
        return {};
    }
}

QVariant ReconcileModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* titles[] = {"Zyklus", "Unterkategorie", "Hauptkategorie", "Betrag", "Karte",
                                   "A",      "Datum"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

// ---- window -----------------------------------------------------------------------------

ReconcileDialog::ReconcileDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAbgleichform"));
    setWindowTitle(QStringLiteral("Bank-Abgleich"));
    buildUi();
    resize(820, 700);
}

ReconcileDialog::~ReconcileDialog() = default;

void ReconcileDialog::buildUi() {
    auto* outer = new QVBoxLayout(this);

    // Month and count.
    auto* head = new QHBoxLayout;
    EditMonat = new QLineEdit(this);
    EditMonat->setObjectName(QStringLiteral("EditMonat"));
    EditMonat->setReadOnly(true);
    EditMonat->setFocusPolicy(Qt::NoFocus);
    EditMonat->setAlignment(Qt::AlignCenter);
    EditMonat->setMinimumWidth(150);
    QFont bold = EditMonat->font();
    bold.setBold(true);
    EditMonat->setFont(bold);
    LabelAnzahl = new QLabel(this);
    LabelAnzahl->setObjectName(QStringLiteral("LabelAnzahl"));
    EditAnzahl = new QLineEdit(this);
    EditAnzahl->setObjectName(QStringLiteral("EditAnzahl"));
    EditAnzahl->setReadOnly(true);
    EditAnzahl->setFocusPolicy(Qt::NoFocus);
    EditAnzahl->setAlignment(Qt::AlignCenter);
    EditAnzahl->setFixedWidth(60);
    EditAnzahl->setFont(bold);
    LabelWarnung = new QLabel(this);
    LabelWarnung->setObjectName(QStringLiteral("LabelWarnung"));
    LabelWarnung->setFont(bold);
    LabelWarnung->hide();
    head->addWidget(EditMonat);
    head->addSpacing(12);
    head->addWidget(LabelAnzahl);
    head->addWidget(EditAnzahl);
    head->addSpacing(12);
    head->addWidget(LabelWarnung);
    head->addStretch();
    outer->addLayout(head);

    // Range and filter options.
    auto* opts = new QGridLayout;
    CheckAutoRange = new QCheckBox(QStringLiteral("automatische Range"), this);
    CheckAutoRange->setObjectName(QStringLiteral("CheckAutoRange"));
    LabelNurEc = new QLabel(QStringLiteral("(nur EC/Visa und feste Buchungen)"), this);
    LabelNurEc->setObjectName(QStringLiteral("LabelNurEc"));
    CheckNurEc = new QCheckBox(QStringLiteral("nur EC/Visa und feste Buchungen"), this);
    CheckNurEc->setObjectName(QStringLiteral("CheckNurEc"));
    CheckSchnell = new QCheckBox(QStringLiteral("Schnell-Abgleich (ohne Shift)"), this);
    CheckSchnell->setObjectName(QStringLiteral("CheckSchnell"));
    CheckVorlaufAuto = new QCheckBox(QStringLiteral("Vorlauf Tage autom. reduzieren"), this);
    CheckVorlaufAuto->setObjectName(QStringLiteral("CheckVorlaufAuto"));
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(CheckAutoRange);
    rangeRow->addWidget(LabelNurEc);
    rangeRow->addStretch();
    opts->addLayout(rangeRow, 0, 0, 1, 2);
    opts->addWidget(CheckNurEc, 1, 0);
    opts->addWidget(CheckSchnell, 1, 1);

    auto* leadRow = new QHBoxLayout;
    leadRow->addWidget(new QLabel(QStringLiteral("Vorlauf Tage:"), this));
    auto* left = plainButton(QStringLiteral("◀"), this, "ButtonVorlaufLinks");
    left->setFixedWidth(30);
    ComboVorlauf = new QComboBox(this);
    ComboVorlauf->setObjectName(QStringLiteral("ComboVorlauf"));
    for (int i = 0; i <= 12; ++i)
        ComboVorlauf->addItem(QString::number(i));
    auto* right = plainButton(QStringLiteral("▶"), this, "ButtonVorlaufRechts");
    right->setFixedWidth(30);
    ButtonVorlauf = plainButton(QStringLiteral("Vorlauf: 5"), this, "ButtonVorlauf");
    ButtonVorlauf->setMinimumWidth(90);
    leadRow->addWidget(left);
    leadRow->addWidget(ComboVorlauf);
    leadRow->addWidget(right);
    leadRow->addWidget(ButtonVorlauf);
    leadRow->addSpacing(8);
    leadRow->addWidget(CheckVorlaufAuto);
    leadRow->addStretch();
    opts->addLayout(leadRow, 2, 0, 1, 2);
    outer->addLayout(opts);

    auto* filterRow = new QHBoxLayout;
    ButtonFeste = plainButton(QStringLiteral("Feste Buchungen"), this, "ButtonFeste");
    ButtonFeste->setCheckable(true);
    ButtonOhneAbgleich = plainButton(QStringLiteral("Nur ohne Abgl."), this, "ButtonOhneAbgleich");
    ButtonOhneAbgleich->setCheckable(true);
    filterRow->addWidget(ButtonFeste);
    filterRow->addWidget(ButtonOhneAbgleich);
    filterRow->addStretch();
    outer->addLayout(filterRow);

    // The list with its footer.
    m_model = new ReconcileModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setItemDelegate(new AbgleichDelegate(m_model, DBGrid1));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->setMouseTracking(true);
    DBGrid1->viewport()->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    const int widths[] = {90, 160, 160, 120, 80, 30, 95};
    for (int c = 0; c < ReconcileModel::ColumnCount; ++c)
        DBGrid1->setColumnWidth(c, widths[c]);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumHeight(420);
    auto* gridBox = new QVBoxLayout;
    gridBox->setSpacing(0);
    gridBox->addWidget(DBGrid1, 1);
    m_footer = new AbgleichFooter(DBGrid1, this);
    gridBox->addWidget(m_footer);
    outer->addLayout(gridBox, 1);

    // Bank data.
    auto* bank = new QHBoxLayout;
    auto* iban = plainButton(QStringLiteral("IBAN"), this, "ButtonIban");
    auto* bic = plainButton(QStringLiteral("BIC"), this, "ButtonBic");
    EditIbanBic = new QLineEdit(this);
    EditIbanBic->setObjectName(QStringLiteral("EditIbanBic"));
    EditIbanBic->setReadOnly(true);
    EditIbanBic->setMinimumWidth(230);
    ButtonBenutzer = plainButton(QStringLiteral("Benutzer"), this, "ButtonBenutzer");
    ButtonPw = plainButton(QStringLiteral("PW"), this, "ButtonPw");
    ButtonBank = plainButton(QStringLiteral("IE - Bank"), this, "ButtonBank");
    ButtonBank->setToolTip(QStringLiteral("Startet Bank-Webseite"));
    bank->addWidget(iban);
    bank->addWidget(bic);
    bank->addWidget(new QLabel(QStringLiteral("IBAN / BIC"), this));
    bank->addWidget(EditIbanBic, 1);
    bank->addWidget(ButtonBenutzer);
    bank->addWidget(ButtonPw);
    bank->addWidget(ButtonBank);
    outer->addLayout(bank);

    auto* bottom = new QHBoxLayout;
    ButtonOnTop = plainButton(QStringLiteral("OnTop"), this, "ButtonOnTop");
    ButtonOnTop->setCheckable(true);
    auto* minimise = plainButton(QStringLiteral("Minimieren"), this, "ButtonMinimieren");
    auto* close = plainButton(QStringLiteral("Schließen"), this, "ButtonSchliessen");
    bottom->addWidget(ButtonOnTop);
    bottom->addWidget(minimise);
    bottom->addStretch();
    bottom->addWidget(close);
    outer->addLayout(bottom);

    ActionAbgleich = new QAction(QStringLiteral("Abgleich:"), this);
    ActionAbgleich->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    ActionAbgleich->setShortcutContext(Qt::WindowShortcut);
    addAction(ActionAbgleich);

    connect(ActionAbgleich, &QAction::triggered, this, [this] { toggleRow(DBGrid1->currentIndex().row()); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex i = DBGrid1->indexAt(pos);
        if (i.isValid())
            DBGrid1->setCurrentIndex(i);
        updateMenuEntry();
        QMenu menu(this);
        menu.addAction(ActionAbgleich);
        menu.exec(DBGrid1->viewport()->mapToGlobal(pos));
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { updateMenuEntry(); });
    connect(CheckAutoRange, &QCheckBox::clicked, this, &ReconcileDialog::autoRangeToggled);
    connect(CheckNurEc, &QCheckBox::clicked, this, [this](bool on) {
        Settings::instance().nurec = on;
        LabelNurEc->setVisible(CheckAutoRange->isChecked() && on);
        reload();
    });
    connect(CheckSchnell, &QCheckBox::clicked, this, [this](bool on) {
        Settings::instance().schnellerAbgleich = on;
        updateCursor(QApplication::keyboardModifiers());
    });
    connect(CheckVorlaufAuto, &QCheckBox::clicked, this, [this](bool on) {
        Settings::instance().vorlaufatomatic = on;
        reload();
    });
    connect(ComboVorlauf, &QComboBox::activated, this, [this](int i) { setLeadDays(i); });
    connect(left, &QPushButton::clicked, this, [this] { stepLeadDays(false); });
    connect(right, &QPushButton::clicked, this, [this] { stepLeadDays(true); });
    connect(ButtonVorlauf, &QPushButton::clicked, this, &ReconcileDialog::saveLeadDays);
    connect(ButtonFeste, &QPushButton::clicked, this, [this] { reload(); });
    connect(ButtonOhneAbgleich, &QPushButton::clicked, this, &ReconcileDialog::openOnlyToggled);
    connect(iban, &QPushButton::clicked, this, [this] { copyBankCode(true); });
    connect(bic, &QPushButton::clicked, this, [this] { copyBankCode(false); });
    connect(ButtonBenutzer, &QPushButton::clicked, this, [this] {
        if (onBankUser)
            onBankUser();
    });
    connect(ButtonPw, &QPushButton::clicked, this, [this] {
        if (onBankPassword)
            onBankPassword();
    });
    connect(ButtonBank, &QPushButton::clicked, this, [this] {
        if (onBankSite)
            onBankSite();
    });
    connect(ButtonOnTop, &QPushButton::clicked, this, [this](bool on) {
        Settings::instance().isttop = on;
        applyOnTop(on);
    });
    connect(minimise, &QPushButton::clicked, this, &ReconcileDialog::minimiseAll);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void ReconcileDialog::setPeriod(int month, int year) {
    m_month = month;
    m_year = year;
    m_periodSet = true;
}

QString ReconcileDialog::monthText() const {
    return monatsname(m_month) + QLatin1Char(' ') + QString::number(m_year);
}

int ReconcileDialog::superAbgleich() {
    setWindowModality(Qt::ApplicationModal);
    prepare();
    show();
    // A local loop instead of exec(): switching "OnTop" re-shows the window, which would
    // end exec() early.
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return result();
}

void ReconcileDialog::positionieren() {
    Messages::information(QStringLiteral(
        "Die Main-Fenster an die gewünschte Stelle schieben, danach Superabgleich schließen!, Have Fun!"));
    if (!isVisible())
        setWindowModality(Qt::NonModal);
    prepare();
    show();
    raise();
}

void ReconcileDialog::prepare() {
    Settings& s = Settings::instance();
    if (!m_periodSet) {
        const QDate today = Clock::today();
        m_month = today.month();
        m_year = today.year();
    }
    m_lead = qBound(0, s.vorlaufTage, 12);
    updateLeadControls(true);
    DBGrid1->setAlternatingRowColors(s.gitterlinien);
    QPalette pal = DBGrid1->palette();
    pal.setColor(QPalette::Base, fromColourNumber(s.hintergrundfarbe));
    DBGrid1->setPalette(pal);
    ButtonOnTop->setChecked(s.isttop);
    CheckSchnell->setChecked(s.schnellerAbgleich);
    CheckAutoRange->setChecked(s.autorange);
    CheckNurEc->setChecked(s.nurec);
    CheckVorlaufAuto->setChecked(s.vorlaufatomatic);
    EditMonat->setText(monthText());
    LabelAnzahl->setText(QStringLiteral("ohne Abgleich im ") + monthText() + QStringLiteral(":"));

    if (!m_open) {
        m_open = true;
        m_onTop = std::make_unique<OnTopSuspend>();
        if (m_main) {
            m_mainNormalPos = m_main->pos();
            m_main->move(s.mainlinks2, s.mainoben2);
            m_mainMoved = true;
        }
    }
    move(s.formlinks, s.formoben);
    QString header;
    if (m_book && m_book->isOpen()) {
        try {
            header = SettingsRow::read(*m_book).infokopfzeile;
        } catch (const DbError&) {
        }
    }
    setWindowTitle(QStringLiteral("Bank-Abgleich / ") + header);
    ButtonBenutzer->setVisible(bool(onBankUser));
    ButtonPw->setVisible(bool(onBankPassword));
    ButtonBank->setVisible(bool(onBankSite));
    ButtonFeste->setChecked(false);
    applyOnTop(s.isttop);
    autoRangeToggled(CheckAutoRange->isChecked());
}

void ReconcileDialog::applyOnTop(bool on) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
}

void ReconcileDialog::autoRangeToggled(bool on) {
    Settings::instance().autorange = on;
    LabelNurEc->setVisible(on && CheckNurEc->isChecked());
    if (on)
        ButtonOhneAbgleich->setChecked(false);
    reload();
}

void ReconcileDialog::openOnlyToggled(bool down) {
    if (down && CheckAutoRange->isChecked()) {
        if (!Messages::confirm(
                QStringLiteral("Diese Aktion schaltet die autom.Range aus, jetzt ausschalten?"))) {
            ButtonOhneAbgleich->setChecked(false);
            return;
        }
        CheckAutoRange->setChecked(false);
        autoRangeToggled(false);
        return;
    }
    if (!down && !CheckAutoRange->isChecked()) {
        if (!Messages::confirm(QStringLiteral("Soll jetzt die autom.Range wieder eingeschalten werden?"))) {
            ButtonOhneAbgleich->setChecked(true);
            return;
        }
        CheckAutoRange->setChecked(true);
        autoRangeToggled(true);
        return;
    }
    reload();
}

void ReconcileDialog::setLeadDays(int days) {
    m_lead = qBound(0, days, 12);
    updateLeadControls(false);
    reload();
}

void ReconcileDialog::stepLeadDays(bool up) {
    if (up) {
        m_lead = m_lead >= 12 ? 0 : m_lead + 1;
        CheckVorlaufAuto->setChecked(false);
        Settings::instance().vorlaufatomatic = false;
    } else {
        m_lead = m_lead <= 0 ? 12 : m_lead - 1;
    }
    updateLeadControls(false);
    reload();
}

void ReconcileDialog::saveLeadDays() {
    Settings& s = Settings::instance();
    s.vorlaufTage = m_lead;
    QString error;
    if (!s.writeNow(Home::settingsFile(), {QStringLiteral("Vorlauf Tage")}, &error))
        Messages::error(error);
    updateLeadControls(true);
    reload();
}

void ReconcileDialog::updateLeadControls(bool saved) {
    ComboVorlauf->setCurrentIndex(m_lead);
    ButtonVorlauf->setText(saved ? QStringLiteral("Vorlauf: %1").arg(m_lead)
                                 : QStringLiteral("Save %1").arg(m_lead));
}

void ReconcileDialog::reload() {
    if (!m_book || !m_book->isOpen())
        return;
    Reconcile::Options o;
    o.autoRange = CheckAutoRange->isChecked();
    o.fixedOnly = ButtonFeste->isChecked();
    o.cardAndFixed = CheckNurEc->isChecked();
    o.openOnly = ButtonOhneAbgleich->isChecked();
    o.autoReduce = CheckVorlaufAuto->isChecked();
    try {
        m_listing = Reconcile::load(*m_book, o, m_month, m_year, m_lead);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Buchungen können nicht gelesen werden: %1").arg(e.message()));
        return;
    }
    if (m_listing.leadDays != m_lead) {
        m_lead = m_listing.leadDays;
        updateLeadControls(m_lead == Settings::instance().vorlaufTage);
    }
    CheckAutoRange->setText(QStringLiteral("autom. Range (") + m_listing.range.text() + QStringLiteral(")"));
    m_model->setRows(m_listing.rows);
    auto* footer = static_cast<AbgleichFooter*>(m_footer);
    footer->setText(ReconcileModel::ColDatum, QString::number(m_listing.rows.size()));
    footer->setText(ReconcileModel::ColBetrag, m_listing.total.toCurrency());
    EditAnzahl->setText(QString::number(m_listing.openCount));
    setBase(EditAnzahl, m_listing.openCount == 0 ? QColor(170, 255, 170) : QColor(255, 164, 164));
    const int stored = Settings::instance().vorlaufTage;
    const bool reduced = CheckVorlaufAuto->isChecked() && m_lead != stored;
    LabelWarnung->setText(
        QStringLiteral("(Achtung, autom. reduzierte Vorlauf-Tage / -%1)").arg(stored - m_lead));
    LabelWarnung->setVisible(reduced);
    const int first = m_listing.firstOpenRow();
    if (first >= 0)
        DBGrid1->setCurrentIndex(m_model->index(first, 0));
    else if (!m_listing.rows.isEmpty())
        DBGrid1->setCurrentIndex(m_model->index(0, 0));
    updateMenuEntry();
}

void ReconcileDialog::updateMenuEntry() {
    const Reconcile::Row* r = m_model->rowAt(DBGrid1->currentIndex().row());
    if (!r) {
        ActionAbgleich->setText(QStringLiteral("Abgleich:"));
        ActionAbgleich->setIcon(QIcon());
        ActionAbgleich->setEnabled(false);
        return;
    }
    ActionAbgleich->setEnabled(true);
    ActionAbgleich->setText((r->reconciled ? QStringLiteral("Abgleich, aufheben:   ")
                                           : QStringLiteral("Abgleich, bestätigen:   ")) +
                            r->amount.toCurrency() + QStringLiteral("  "));
    ActionAbgleich->setIcon(markIcon(!r->reconciled));
}

void ReconcileDialog::toggleRow(int row) {
    const Reconcile::Row* r = m_model->rowAt(row);
    if (!r || !m_book)
        return;
    const qint64 nr = r->nr;
    try {
        if (!Reconcile::toggle(*m_book, nr))
            return;
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Der Abgleich kann nicht gespeichert werden: %1").arg(e.message()));
        return;
    }
    reload();
    if (ButtonOhneAbgleich->isChecked())
        return;
    const auto& rows = m_model->rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).nr == nr)
            DBGrid1->setCurrentIndex(m_model->index(
                i, DBGrid1->currentIndex().column() < 0 ? 0 : DBGrid1->currentIndex().column()));
    updateMenuEntry();
}

void ReconcileDialog::clickAt(int row, int column, Qt::KeyboardModifiers modifiers) {
    if (column != ReconcileModel::ColA || !m_model->rowAt(row))
        return;
    if (!(modifiers & Qt::ShiftModifier) && !CheckSchnell->isChecked())
        return;
    toggleRow(row);
}

void ReconcileDialog::updateCursor(Qt::KeyboardModifiers modifiers) {
    const QPoint pos = DBGrid1->viewport()->mapFromGlobal(QCursor::pos());
    const QModelIndex i = DBGrid1->indexAt(pos);
    const bool toggles = i.isValid() && i.column() == ReconcileModel::ColA &&
                         ((modifiers & Qt::ShiftModifier) || CheckSchnell->isChecked());
    DBGrid1->viewport()->setCursor(toggles ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool ReconcileDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == DBGrid1->viewport()) {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            const QModelIndex i = DBGrid1->indexAt(m->position().toPoint());
            if (m->button() == Qt::LeftButton && i.isValid())
                clickAt(i.row(), i.column(), m->modifiers());
        } else if (e->type() == QEvent::MouseMove) {
            updateCursor(static_cast<QMouseEvent*>(e)->modifiers());
        }
    } else if (watched == DBGrid1 && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Shift)
            updateCursor(k->type() == QEvent::KeyPress ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return QDialog::eventFilter(watched, e);
}

QString ReconcileDialog::footerText(int column) const {
    return static_cast<AbgleichFooter*>(m_footer)->text(column);
}

void ReconcileDialog::copyBankCode(bool iban) {
    if (!m_book || !m_book->isOpen())
        return;
    std::optional<BankData> bank;
    try {
        bank = BankData::read(*m_book);
    } catch (const DbError& e) {
        Messages::error(e.message());
        return;
    }
    if (!bank)
        return;
    const QString value = iban ? bank->iban : bank->bic;
    QGuiApplication::clipboard()->setText(value);
    EditIbanBic->setText(value);
}

void ReconcileDialog::minimiseAll() {
    if (m_main)
        m_main->showMinimized();
    showMinimized();
}

void ReconcileDialog::closeEvent(QCloseEvent* e) {
    QDialog::closeEvent(e);
}

void ReconcileDialog::done(int result) {
    if (m_open) {
        m_open = false;
        Settings& s = Settings::instance();
        s.formlinks = pos().x();
        s.formoben = pos().y();
        if (m_main) {
            s.mainlinks2 = m_main->pos().x();
            s.mainoben2 = m_main->pos().y();
        }
        s.schnellerAbgleich = CheckSchnell->isChecked();
        s.autorange = CheckAutoRange->isChecked();
        s.isttop = ButtonOnTop->isChecked();
        s.nurec = CheckNurEc->isChecked();
        s.vorlaufatomatic = CheckVorlaufAuto->isChecked();
        QString error;
        if (!s.writeNow(Home::settingsFile(),
                        {QStringLiteral("formlinks"), QStringLiteral("formoben"),
                         QStringLiteral("mainlinks2"), QStringLiteral("mainoben2"),
                         QStringLiteral("schnellerAbgleich"), QStringLiteral("autorange"),
                         QStringLiteral("isttop"), QStringLiteral("nurec"),
                         QStringLiteral("vorlaufatomatic")},
                        &error))
            Messages::error(error);
        m_model->setRows({});
        m_onTop.reset();
        if (m_main && m_mainMoved)
            m_main->move(m_mainNormalPos);
        m_mainMoved = false;
        m_periodSet = false;
    }
    QDialog::done(result);
    if (onClosed)
        onClosed();
}
