/*
 * Shows a reconciliation window that lists the bookings of a date range around a chosen month and
 * lets the user flip each booking's reconciled flag. The constructor builds the form controls, a
 * table backed by ReconcileModel and painted by ReconcileDelegate, and a footer under the table.
 * showReconciliation and placeForPositioning both call prepare. prepare reads the stored options
 * from Settings, moves the main window to its stored place and loads the list through
 * autoRangeToggled. reload asks Reconcile::load for the listing and pushes rows, open count, total
 * and lead-day state into the controls; toggleRow writes one flag and reloads. done writes
 * positions and options back and restores the main window, guarded by m_open so this teardown runs
 * once per opening.
 */
#include "reconciledialog.h"

#include "app/monthname.h"
#include "bookingsgrid.h"
#include "ui_reconciledialog.h"

#include "app/clock.h"
#include "bookingcolours.h"

#include "app/home.h"
#include "app/settings.h"
#include "bookings/bookingfilter.h"
#include "store/bookinfo.h"
#include "store/settingsrow.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/gridfooter.h"
#include "ui/common/messages.h"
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
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace BookingColours;

namespace {

// The mark of the menu entry: a tick when the booking is to be confirmed, a cross when its
// reconciliation is to be lifted; the same mark as in the bookings grid.
QIcon markIcon(bool ok) {
    return QIcon(stateMark(ok, 16));
}

// Paints the background of a single control; reload uses it to colour the open-count field.
void setBase(QWidget* w, const QColor& c) {
    Appearance::paintBackground(w, c);
}

} // namespace

// ---- window -----------------------------------------------------------------------------

ReconcileDialog::ReconcileDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAbgleichform"));
    buildUi();
}

ReconcileDialog::~ReconcileDialog() = default;

void ReconcileDialog::buildUi() {
    // The controls stand in the form; the list, its footer and the wiring follow here.
    Ui::ReconcileDialog form;
    // setupUi fills a local form, and only the widget pointers are kept, so the Ui struct may end
    // with buildUi. connectControls still receives it to reach the buttons that have no member:
    // arrows, IBAN, BIC, minimise and close.
    form.setupUi(this);
    m_monthEdit = form.EditMonat;
    m_countLabel = form.LabelAnzahl;
    m_countEdit = form.EditAnzahl;
    m_warningLabel = form.LabelWarnung;
    m_warningLabel->hide();
    m_autoRangeBox = form.CheckAutoRange;
    m_cardAndFixedLabel = form.LabelNurEc;
    m_cardAndFixedBox = form.CheckNurEc;
    m_quickBox = form.CheckSchnell;
    m_autoReduceBox = form.CheckVorlaufAuto;
    m_leadDaysCombo = form.ComboVorlauf;
    // Items 0 to 12 in order, so a combo index equals a number of lead days; updateLeadControls
    // relies on setCurrentIndex(m_lead).
    for (int i = 0; i <= 12; ++i)
        m_leadDaysCombo->addItem(QString::number(i));
    m_saveLeadButton = form.ButtonVorlauf;
    m_fixedButton = form.ButtonFeste;
    m_openOnlyButton = form.ButtonOhneAbgleich;
    m_ibanBicEdit = form.EditIbanBic;
    m_bankUserButton = form.ButtonBenutzer;
    m_bankPasswordButton = form.ButtonPw;
    m_bankSiteButton = form.ButtonBank;
    m_onTopButton = form.ButtonOnTop;
    m_grid = form.GridAbgleich;
    // setUpList needs m_grid assigned first, and connectControls comes last so that every member
    // it connects already exists.
    setUpList(form.gridBox);
    connectControls(form);
}

void ReconcileDialog::setUpList(QBoxLayout* box) {
    m_model = new ReconcileModel(this);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new ReconcileDelegate(m_model, m_grid));
    // The viewport filter sees the mouse releases and moves over the cells; the filter on the
    // table itself sees the Shift key presses that go to the focused view.
    m_grid->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);
    // One width per model column in Column order; the array must keep ColumnCount entries, because
    // the loop indexes it up to that count.
    const int widths[] = {90, 160, 160, 120, 80, 30, 95};
    for (int c = 0; c < ReconcileModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    // Row count and total under the list.
    m_footer =
        new GridFooter(m_grid, this, GridFooter::Look{.frameAllRound = false, .alignment = Qt::AlignHCenter});
    // The amount total is right-aligned to match the amount cells that the delegate draws.
    m_footer->setAlignment(ReconcileModel::ColAmount, Qt::AlignRight);
    box->addWidget(m_footer);

    m_reconcileAction = new QAction(QStringLiteral("Abgleich:"), this);
    m_reconcileAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    // With the window shortcut context, Ctrl+A toggles the current row while focus is on any
    // control of this window, not only the table.
    m_reconcileAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_reconcileAction);
    // The same action serves the shortcut and the context menu; it acts on the current row, which
    // showListMenu first moves to the clicked cell.
    connect(m_reconcileAction, &QAction::triggered, this,
            [this] { toggleRow(m_grid->currentIndex().row()); });
    connect(m_grid, &QWidget::customContextMenuRequested, this, &ReconcileDialog::showListMenu);
    // Keeps the action's text, icon and enabled state in step with the current row, so the menu
    // shows what a toggle would do.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { updateMenuEntry(); });
}

void ReconcileDialog::showListMenu(const QPoint& pos) {
    const QModelIndex i = m_grid->indexAt(pos);
    // A right-click outside the rows leaves the current row as it was, and the menu then acts on
    // that row.
    if (i.isValid())
        m_grid->setCurrentIndex(i);
    updateMenuEntry();
    QMenu menu(this);
    menu.addAction(m_reconcileAction);
    menu.exec(m_grid->viewport()->mapToGlobal(pos));
}

void ReconcileDialog::connectControls(const Ui::ReconcileDialog& form) {
    connect(m_autoRangeBox, &QCheckBox::clicked, this, &ReconcileDialog::autoRangeToggled);
    // The option goes to Settings at once and is written to the file in done. The note shows only
    // while auto range is also on, and reload follows because the option narrows the list.
    connect(m_cardAndFixedBox, &QCheckBox::clicked, this, [this](bool on) {
        Settings::instance().reconcileCardAndFixedOnly = on;
        m_cardAndFixedLabel->setVisible(m_autoRangeBox->isChecked() && on);
        reload();
    });
    connect(m_quickBox, &QCheckBox::clicked, this, [this](bool on) {
        Settings::instance().reconcileQuick = on;
        // Quick mode only changes whether a click toggles, so the cursor is refreshed under the
        // pointer without waiting for a mouse move.
        updateCursor(QApplication::keyboardModifiers());
    });
    connect(m_autoReduceBox, &QCheckBox::clicked, this, [this](bool on) {
        Settings::instance().reconcileLeadAutoReduce = on;
        reload();
    });
    // activated is emitted only for a user choice, not for the setCurrentIndex in
    // updateLeadControls, so setting the combo from code does not loop back here.
    connect(m_leadDaysCombo, &QComboBox::activated, this, [this](int i) { setLeadDays(i); });
    connect(form.ButtonVorlaufLinks, &QPushButton::clicked, this, [this] { stepLeadDays(false); });
    connect(form.ButtonVorlaufRechts, &QPushButton::clicked, this, [this] { stepLeadDays(true); });
    connect(m_saveLeadButton, &QPushButton::clicked, this, &ReconcileDialog::saveLeadDays);
    // The fixed button's checked state is read by reload as fixedOnly, so a click only needs a
    // reload.
    connect(m_fixedButton, &QPushButton::clicked, this, [this] { reload(); });
    connect(m_openOnlyButton, &QPushButton::clicked, this, &ReconcileDialog::openOnlyToggled);
    connect(form.ButtonIban, &QPushButton::clicked, this, [this] { copyBankCode(true); });
    connect(form.ButtonBic, &QPushButton::clicked, this, [this] { copyBankCode(false); });
    connect(m_bankUserButton, &QPushButton::clicked, this, [this] { Q_EMIT bankUserRequested(); });
    connect(m_bankPasswordButton, &QPushButton::clicked, this, [this] { Q_EMIT bankPasswordRequested(); });
    connect(m_bankSiteButton, &QPushButton::clicked, this, [this] { Q_EMIT bankSiteRequested(); });
    connect(m_onTopButton, &QPushButton::clicked, this, [this](bool on) {
        Settings::instance().reconcileOnTop = on;
        applyOnTop(on);
    });
    connect(form.ButtonMinimieren, &QPushButton::clicked, this, &ReconcileDialog::minimiseAll);
    // Close goes through reject to done, where the positions and options are saved.
    connect(form.ButtonSchliessen, &QPushButton::clicked, this, &QDialog::reject);
}

// m_periodSet makes prepare keep this month instead of today; done clears it, so an opening
// without a new setPeriod uses today again.
void ReconcileDialog::setPeriod(int month, int year) {
    m_month = month;
    m_year = year;
    m_periodSet = true;
}

QString ReconcileDialog::monthText() const {
    // For month 3 and year 2025 this gives monthName(3) followed by " 2025".
    return monthName(m_month) + QLatin1Char(' ') + QString::number(m_year);
}

int ReconcileDialog::showReconciliation() {
    // Application modality blocks the other windows while the local loop below runs.
    setWindowModality(Qt::ApplicationModal);
    prepare();
    show();
    // A local loop instead of exec(): switching "OnTop" re-shows the window, which would
    // end exec() early.
    QEventLoop loop;
    // done emits finished, which quits the loop; result() then returns the code passed to done,
    // Rejected for the close button.
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return result();
}

void ReconcileDialog::placeForPositioning() {
    Messages::information(QStringLiteral(
        "Die Main-Fenster an die gewünschte Stelle schieben, danach Superabgleich schließen!, Have Fun!"));
    // A hidden window opens non-modal so that the main window stays movable; an already visible
    // window keeps its modality.
    if (!isVisible())
        setWindowModality(Qt::NonModal);
    prepare();
    show();
    raise();
}

void ReconcileDialog::prepare() {
    Settings& s = Settings::instance();
    // Without a setPeriod since the last close, the month and year come from the clock's today.
    if (!m_periodSet) {
        const QDate today = Clock::today();
        m_month = today.month();
        m_year = today.year();
    }
    // The stored value is clamped to the combo's range: 20 becomes 12 and -1 becomes 0.
    m_lead = qBound(0, s.reconcileLeadDays, 12);
    updateLeadControls(true);
    Appearance::paintBackground(m_grid, Appearance::background());
    m_grid->setAlternatingRowColors(s.gridLines);
    m_onTopButton->setChecked(s.reconcileOnTop);
    m_quickBox->setChecked(s.reconcileQuick);
    m_autoRangeBox->setChecked(s.reconcileAutoRange);
    m_cardAndFixedBox->setChecked(s.reconcileCardAndFixedOnly);
    m_autoReduceBox->setChecked(s.reconcileLeadAutoReduce);
    m_monthEdit->setText(monthText());
    m_countLabel->setText(QStringLiteral("ohne Abgleich im ") + monthText() + QStringLiteral(":"));

    // The one-time work of an opening runs only while m_open is false. A second prepare on an open
    // window, as from placeForPositioning, therefore does not overwrite m_mainNormalPos with the
    // already moved position.
    if (!m_open) {
        m_open = true;
        // Held for the whole opening and released in done.
        m_onTop = std::make_unique<OnTopSuspend>();
        if (m_mainWindow) {
            m_mainNormalPos = m_mainWindow->pos();
            m_mainWindow->move(s.reconcileMainWindowLeft, s.reconcileMainWindowTop);
            m_mainMoved = true;
        }
    }
    // The own window moves to its stored place on each prepare, unlike the main window.
    move(s.reconcileWindowLeft, s.reconcileWindowTop);
    QString header;
    if (m_book && m_book->isOpen()) {
        // A DbError while reading the header leaves it empty, so the title keeps only its fixed
        // part.
        try {
            header = SettingsRow::read(*m_book).infoHeader;
        } catch (const DbError&) {
        }
    }
    setWindowTitle(QStringLiteral("Bank-Abgleich / ") + header);
    for (QPushButton* b : {m_bankUserButton, m_bankPasswordButton, m_bankSiteButton})
        b->setVisible(m_bankButtonsShown);
    // The fixed filter starts released at every opening and is not stored in Settings.
    m_fixedButton->setChecked(false);
    applyOnTop(s.reconcileOnTop);
    // autoRangeToggled stores the box state, releases open-only when auto range is on and ends
    // with reload, so this is where the list first loads.
    autoRangeToggled(m_autoRangeBox->isChecked());
}

void ReconcileDialog::applyOnTop(bool on) {
    // Nothing changes when the flag already matches. Setting a window flag hides a visible widget,
    // so a visible window is shown again after the change.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
}

void ReconcileDialog::autoRangeToggled(bool on) {
    Settings::instance().reconcileAutoRange = on;
    m_cardAndFixedLabel->setVisible(on && m_cardAndFixedBox->isChecked());
    // Auto range and open-only exclude each other, so turning auto range on releases open-only.
    if (on)
        m_openOnlyButton->setChecked(false);
    reload();
}

void ReconcileDialog::openOnlyToggled(bool down) {
    // Pressing open-only while auto range is on asks to switch auto range off; cancelling releases
    // the button again and loads nothing.
    if (down && m_autoRangeBox->isChecked()) {
        if (!Messages::confirm(
                QStringLiteral("Diese Aktion schaltet die autom.Range aus, jetzt ausschalten?"))) {
            m_openOnlyButton->setChecked(false);
            return;
        }
        // setChecked does not emit clicked, so autoRangeToggled is called directly to store the
        // state and reload.
        m_autoRangeBox->setChecked(false);
        autoRangeToggled(false);
        return;
    }
    // Releasing open-only while auto range is off asks to switch auto range back on; cancelling
    // presses the button again.
    if (!down && !m_autoRangeBox->isChecked()) {
        if (!Messages::confirm(QStringLiteral("Soll jetzt die autom.Range wieder eingeschalten werden?"))) {
            m_openOnlyButton->setChecked(true);
            return;
        }
        m_autoRangeBox->setChecked(true);
        autoRangeToggled(true);
        return;
    }
    reload();
}

void ReconcileDialog::setLeadDays(int days) {
    // A value of 15 becomes 12. The button shows "Save n" because the value is not stored yet,
    // even when it equals the stored one.
    m_lead = qBound(0, days, 12);
    updateLeadControls(false);
    reload();
}

void ReconcileDialog::stepLeadDays(bool up) {
    if (up) {
        // Stepping wraps around: up from 12 gives 0, and down from 0 gives 12. Stepping up also
        // turns off auto reduce, in the box and in Settings, so the following reload runs without
        // the automatic reduction.
        m_lead = m_lead >= 12 ? 0 : m_lead + 1;
        m_autoReduceBox->setChecked(false);
        Settings::instance().reconcileLeadAutoReduce = false;
    } else {
        m_lead = m_lead <= 0 ? 12 : m_lead - 1;
    }
    updateLeadControls(false);
    reload();
}

void ReconcileDialog::saveLeadDays() {
    Settings& s = Settings::instance();
    s.reconcileLeadDays = m_lead;
    QString error;
    // writeNow writes only the lead-days key to the settings file; a failure is reported, and the
    // in-memory value stays set.
    if (!s.writeNow(Home::settingsFile(), {Settings::Key::reconcileLeadDays}, &error))
        Messages::error(error);
    updateLeadControls(true);
    reload();
}

void ReconcileDialog::updateLeadControls(bool saved) {
    m_leadDaysCombo->setCurrentIndex(m_lead);
    // "Vorlauf: n" marks a stored value, and "Save n" marks a value that has not been saved yet.
    m_saveLeadButton->setText(saved ? QStringLiteral("Vorlauf: %1").arg(m_lead)
                                    : QStringLiteral("Save %1").arg(m_lead));
}

void ReconcileDialog::reload() {
    // Without an open book nothing loads, and the list keeps its previous rows.
    if (!m_book || !m_book->isOpen())
        return;
    // The options come from the current control states, so every reload reflects what the window
    // shows.
    Reconcile::Options o;
    o.autoRange = m_autoRangeBox->isChecked();
    o.fixedOnly = m_fixedButton->isChecked();
    o.cardAndFixed = m_cardAndFixedBox->isChecked();
    o.openOnly = m_openOnlyButton->isChecked();
    o.autoReduce = m_autoReduceBox->isChecked();
    try {
        m_listing = Reconcile::load(*m_book, o, m_month, m_year, m_lead);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Buchungen können nicht gelesen werden: %1").arg(e.message()));
        return;
    }
    // With auto reduce the load may return fewer lead days than asked. m_lead takes that value,
    // and the button shows it as saved only when it equals the stored value.
    if (m_listing.leadDays != m_lead) {
        m_lead = m_listing.leadDays;
        updateLeadControls(m_lead == Settings::instance().reconcileLeadDays);
    }
    m_autoRangeBox->setText(QStringLiteral("autom. Range (") + m_listing.range.text() + QStringLiteral(")"));
    m_model->setRows(m_listing.rows);
    // The footer shows the row count under the date column and the total under the amount column.
    m_footer->setText(ReconcileModel::ColDate, QString::number(m_listing.rows.size()));
    m_footer->setText(ReconcileModel::ColAmount, m_listing.total.toCurrency());
    m_countEdit->setText(QString::number(m_listing.openCount));
    // The count field takes one colour when no booking is left open and another otherwise.
    setBase(m_countEdit, m_listing.openCount == 0 ? QColor(170, 255, 170) : QColor(255, 164, 164));
    const int stored = Settings::instance().reconcileLeadDays;
    // The warning shows only when auto reduce is on and the lead differs from the stored value.
    // For example, stored 5 and loaded 3 give "-2".
    const bool reduced = m_autoReduceBox->isChecked() && m_lead != stored;
    m_warningLabel->setText(
        QStringLiteral("(Achtung, autom. reduzierte Vorlauf-Tage / -%1)").arg(stored - m_lead));
    m_warningLabel->setVisible(reduced);
    // The current row becomes the first open row, or else the first row. An empty list keeps the
    // invalid index left by the model reset.
    const int first = m_listing.firstOpenRow();
    if (first >= 0)
        m_grid->setCurrentIndex(m_model->index(first, 0));
    else if (!m_listing.rows.isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
    updateMenuEntry();
}

void ReconcileDialog::updateMenuEntry() {
    // An invalid current index has row -1, so rowAt returns null and the action is disabled.
    const Reconcile::Row* r = m_model->rowAt(m_grid->currentIndex().row());
    if (!r) {
        m_reconcileAction->setText(QStringLiteral("Abgleich:"));
        m_reconcileAction->setIcon(QIcon());
        m_reconcileAction->setEnabled(false);
        return;
    }
    m_reconcileAction->setEnabled(true);
    m_reconcileAction->setText((r->reconciled ? QStringLiteral("Abgleich, aufheben:   ")
                                              : QStringLiteral("Abgleich, bestätigen:   ")) +
                               r->amount.toCurrency() + QStringLiteral("  "));
    // markIcon receives the state the toggle leads to, not the row's current state.
    m_reconcileAction->setIcon(markIcon(!r->reconciled));
}

bool ReconcileDialog::toggleAfterAsking(Book& book, qint64 nr) {
    // The steps run in order: a refusal is only shown and ends without a change; a missing booking
    // or a declined question ends too; only then is the flag toggled. A DbError passes to the
    // caller.
    const Reconcile::ToggleCheck check = Reconcile::checkToggle(book, nr);
    if (!check.refusal.isEmpty()) {
        Messages::information(check.refusal);
        return false;
    }
    if (!check.exists || (!check.question.isEmpty() && !Messages::confirm(check.question)))
        return false;
    return Reconcile::toggle(book, nr);
}

void ReconcileDialog::toggleRow(int row) {
    const Reconcile::Row* r = m_model->rowAt(row);
    if (!r || !m_book)
        return;
    // The number is copied because reload replaces the model's rows, which would leave r pointing
    // into the old list.
    const qint64 nr = r->nr;
    try {
        if (!toggleAfterAsking(*m_book, nr))
            return;
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Der Abgleich kann nicht gespeichert werden: %1").arg(e.message()));
        return;
    }
    reload();
    // With open-only on, the toggled booking may have left the list, so the current row chosen by
    // reload stays.
    if (m_openOnlyButton->isChecked())
        return;
    // Otherwise the booking is found again by its number, and the current column is kept; a column
    // of -1 becomes 0.
    const auto& rows = m_model->rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).nr == nr)
            m_grid->setCurrentIndex(
                m_model->index(i, m_grid->currentIndex().column() < 0 ? 0 : m_grid->currentIndex().column()));
    updateMenuEntry();
}

void ReconcileDialog::clickAt(int row, int column, Qt::KeyboardModifiers modifiers) {
    if (column != ReconcileModel::ColReconciled || !m_model->rowAt(row))
        return;
    // Outside quick mode a click toggles only with Shift held.
    if (!(modifiers & Qt::ShiftModifier) && !m_quickBox->isChecked())
        return;
    toggleRow(row);
}

void ReconcileDialog::updateCursor(Qt::KeyboardModifiers modifiers) {
    // The pointer position comes from the global cursor, because key events and the quick box call
    // this without a mouse position.
    const QPoint pos = m_grid->viewport()->mapFromGlobal(QCursor::pos());
    const QModelIndex i = m_grid->indexAt(pos);
    const bool toggles = i.isValid() && i.column() == ReconcileModel::ColReconciled &&
                         ((modifiers & Qt::ShiftModifier) || m_quickBox->isChecked());
    m_grid->viewport()->setCursor(toggles ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool ReconcileDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_grid->viewport()) {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            const QModelIndex i = m_grid->indexAt(m->position().toPoint());
            // The toggle happens on the release of the left button over a valid cell.
            if (m->button() == Qt::LeftButton && i.isValid())
                clickAt(i.row(), i.column(), m->modifiers());
        } else if (e->type() == QEvent::MouseMove) {
            updateCursor(static_cast<QMouseEvent*>(e)->modifiers());
        }
    } else if (watched == m_grid && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Shift)
            updateCursor(k->type() == QEvent::KeyPress ? Qt::ShiftModifier : Qt::NoModifier);
    }
    // No event is consumed, so the table still handles its own clicks and keys.
    return QDialog::eventFilter(watched, e);
}

QString ReconcileDialog::footerText(int column) const {
    return m_footer->text(column);
}

void ReconcileDialog::copyBankCode(bool iban) {
    if (!m_book || !m_book->isOpen())
        return;
    std::optional<BankData> bank;
    try {
        // The bank data is read with the settings' scrambling key; an empty result copies nothing.
        bank = BankData::read(*m_book, Settings::instance().scramblingKey());
    } catch (const DbError& e) {
        Messages::error(e.message());
        return;
    }
    if (!bank)
        return;
    const QString value = iban ? bank->iban : bank->bic;
    // The value goes both to the clipboard and into the visible field.
    QGuiApplication::clipboard()->setText(value);
    m_ibanBicEdit->setText(value);
}

void ReconcileDialog::minimiseAll() {
    if (m_mainWindow)
        m_mainWindow->showMinimized();
    showMinimized();
}

void ReconcileDialog::closeEvent(QCloseEvent* e) {
    QDialog::closeEvent(e);
}

void ReconcileDialog::done(int result) {
    // Only the first done after prepare saves and restores. A second call finds m_open false and
    // passes straight to QDialog::done.
    if (m_open) {
        m_open = false;
        Settings& s = Settings::instance();
        // Both positions are taken before the main window moves back, so the stored main-window
        // position is its place during reconciliation.
        s.reconcileWindowLeft = pos().x();
        s.reconcileWindowTop = pos().y();
        if (m_mainWindow) {
            s.reconcileMainWindowLeft = m_mainWindow->pos().x();
            s.reconcileMainWindowTop = m_mainWindow->pos().y();
        }
        s.reconcileQuick = m_quickBox->isChecked();
        s.reconcileAutoRange = m_autoRangeBox->isChecked();
        s.reconcileOnTop = m_onTopButton->isChecked();
        s.reconcileCardAndFixedOnly = m_cardAndFixedBox->isChecked();
        s.reconcileLeadAutoReduce = m_autoReduceBox->isChecked();
        QString error;
        // Only the listed keys are written; a failed write is reported but does not stop the
        // closing.
        if (!s.writeNow(Home::settingsFile(),
                        {Settings::Key::reconcileWindowLeft, Settings::Key::reconcileWindowTop,
                         Settings::Key::reconcileMainWindowLeft, Settings::Key::reconcileMainWindowTop,
                         Settings::Key::reconcileQuick, Settings::Key::reconcileAutoRange,
                         Settings::Key::reconcileOnTop, Settings::Key::reconcileCardAndFixedOnly,
                         Settings::Key::reconcileLeadAutoReduce},
                        &error))
            Messages::error(error);
        m_model->setRows({});
        m_onTop.reset();
        // The main window returns to its position from before the opening, and only if prepare
        // moved it.
        if (m_mainWindow && m_mainMoved)
            m_mainWindow->move(m_mainNormalPos);
        m_mainMoved = false;
        // The next opening uses today unless setPeriod is called again.
        m_periodSet = false;
    }
    QDialog::done(result);
}
