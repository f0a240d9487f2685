/*
 * Modal dialog for changing the main password held by m_password. The old password is checked
 * through a PasswordCheckDelay, and the new one against its repetition on every change. Each
 * result is shown in an indicator label whose text "ok" is also the state that apply() reads.
 * prepare() clears the fields before each showing, either when a caller invokes it or otherwise
 * from showEvent. It pre-fills the old field when the stored password is still the default. The
 * reset button accepts a reset code in the old field and sets the password back to the default.
 */
#include "mainpassworddialog.h"
#include "ui/common/passwordcheckdelay.h"

#include "ui/common/starmask.h"

#include "app/settings.h"
#include "store/book.h"
#include "ui/common/messages.h"
#include "utilities/mainpassword.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// This is both the mark shown in a passed indicator and the value isOk compares against.
const QString kOk = QStringLiteral("ok");
} // namespace

MainPasswordDialog::MainPasswordDialog(QWidget* parent)
    // With a close button among the hints the desktop offers no minimise or maximise; the
    // close button cancels as Escape does.
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("passwordform"));
    setWindowTitle(QStringLiteral("Main Passwort ändern"));
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 14, 14, 12);
    outer->setSpacing(12);
    outer->addLayout(buildPasswordGrid());
    outer->addLayout(buildButtonRow());
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Enter moves on to the next control instead of pressing a button.
    for (QLineEdit* e : {m_oldEdit, m_newEdit, m_repeatEdit})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    // The check returns false while m_password is null. apply() and resetPassword() call flush()
    // before the old indicator is relied on.
    m_oldCheck = new PasswordCheckDelay(
        m_oldEdit, [this](bool ok) { showOldResult(ok); },
        [this](const QString& text) { return m_password && m_password->check(text); });
    // Both fields feed the same comparison, so the match is re-evaluated whichever one changes.
    connect(m_newEdit, &QLineEdit::textChanged, this, &MainPasswordDialog::newChanged);
    connect(m_repeatEdit, &QLineEdit::textChanged, this, &MainPasswordDialog::newChanged);
    connect(m_showBox, &QCheckBox::toggled, this, [this](bool on) {
        m_newEdit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
        m_repeatEdit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(m_applyButton, &QPushButton::clicked, this, &MainPasswordDialog::apply);
    connect(m_resetButton, &QPushButton::clicked, this, &MainPasswordDialog::resetPassword);
    connect(m_cancelButton, &QPushButton::clicked, this, &MainPasswordDialog::cancel);
    // Both indicators start red and empty, so apply() refuses until both checks pass.
    setIndicator(m_oldIndicator, false);
    setIndicator(m_newIndicator, false);
}

QGridLayout* MainPasswordDialog::buildPasswordGrid() {
    m_oldEdit = new QLineEdit(this);
    m_oldEdit->setObjectName(QStringLiteral("EditAltesPasswort"));
    m_newEdit = new QLineEdit(this);
    m_newEdit->setObjectName(QStringLiteral("EditNeuesPasswort"));
    m_newEdit->setEchoMode(QLineEdit::Password);
    m_repeatEdit = new QLineEdit(this);
    m_repeatEdit->setObjectName(QStringLiteral("EditWiederholen"));
    m_repeatEdit->setEchoMode(QLineEdit::Password);
    for (QLineEdit* e : {m_oldEdit, m_newEdit, m_repeatEdit}) {
        e->setMinimumWidth(220);
        maskWithStars(e);
    }

    auto indicator = [this](const QString& name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        l->setFixedSize(44, 24);
        l->setAutoFillBackground(true);
        return l;
    };
    m_oldIndicator = indicator(QStringLiteral("PanelAlt"));
    m_newIndicator = indicator(QStringLiteral("PanelNeu"));
    m_showBox = new QCheckBox(QStringLiteral("neues Passwort zeigen"), this);
    m_showBox->setObjectName(QStringLiteral("CheckZeigen"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addWidget(new QLabel(QStringLiteral("altes Passwort:"), this), 0, 0);
    grid->addWidget(m_oldEdit, 0, 1);
    grid->addWidget(m_oldIndicator, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("neues Passwort:"), this), 1, 0);
    grid->addWidget(m_newEdit, 1, 1);
    // The new indicator spans the rows of the new and repeat fields, since it reports their match.
    grid->addWidget(m_newIndicator, 1, 2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("wiederholen:"), this), 2, 0);
    grid->addWidget(m_repeatEdit, 2, 1);
    grid->addWidget(m_showBox, 3, 1);
    return grid;
}

QHBoxLayout* MainPasswordDialog::buildButtonRow() {
    m_applyButton = new QPushButton(QStringLiteral("Übernehmen"), this);
    m_applyButton->setObjectName(QStringLiteral("ButtonUebernehmen"));
    m_resetButton = new QPushButton(QStringLiteral("Reset PW"), this);
    m_resetButton->setObjectName(QStringLiteral("ButtonReset"));
    m_cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancelButton->setObjectName(QStringLiteral("ButtonAbbrechen"));
    // With auto-default off, Enter in a field never presses a button; together with returnPressed
    // it only moves the focus.
    for (QPushButton* b : {m_applyButton, m_resetButton, m_cancelButton})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_resetButton);
    buttons->addStretch();
    buttons->addWidget(m_applyButton);
    buttons->addWidget(m_cancelButton);
    return buttons;
}

// A passed indicator shows "ok" on green, a failed one an empty text on red.
void MainPasswordDialog::setIndicator(QLabel* label, bool ok) {
    label->setText(ok ? kOk : QString());
    QPalette p = label->palette();
    p.setColor(QPalette::Window, ok ? QColor(0, 255, 0) : QColor(255, 0, 0));
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
}

// The state is read back from the label text, so only setIndicator can change it.
bool MainPasswordDialog::isOk(const QLabel* label) const {
    return label->text() == kOk;
}

void MainPasswordDialog::prepare() {
    // The blockers keep the clearing from triggering newChanged or a delayed old check, and they
    // last until the function returns. This is why the pre-filled default is checked directly
    // through oldChanged.
    const QSignalBlocker b1(m_oldEdit), b2(m_newEdit), b3(m_repeatEdit);
    m_oldEdit->clear();
    m_newEdit->clear();
    m_repeatEdit->clear();
    m_showBox->setChecked(false);
    setIndicator(m_oldIndicator, false);
    setIndicator(m_newIndicator, false);
    m_prepared = true;
    // When the stored password is still the default, the old field is filled and checked at once,
    // so the user starts at the new password.
    if (m_password && m_password->isDefault(Settings::instance().defaultMainPassword)) {
        m_oldEdit->setText(Settings::instance().defaultMainPassword);
        oldChanged();
        m_newEdit->setFocus();
    } else {
        m_oldEdit->setFocus();
    }
}

void MainPasswordDialog::showEvent(QShowEvent* e) {
    // A caller that ran prepare() itself is not overridden. Resetting the flag makes the next
    // showing prepare again.
    if (!m_prepared)
        prepare();
    m_prepared = false;
    QDialog::showEvent(e);
    if (parentWidget()) {
        // The dialog is centred on the frame of the parent's top-level window.
        const QRect outer = parentWidget()->window()->frameGeometry();
        move(outer.center() - rect().center());
    }
    (isOk(m_oldIndicator) ? m_newEdit : m_oldEdit)->setFocus();
}

void MainPasswordDialog::oldChanged() {
    showOldResult(m_password && m_password->check(m_oldEdit->text()));
}

void MainPasswordDialog::showOldResult(bool ok) {
    // If the indicator already shows this result, it is left untouched.
    if (ok == isOk(m_oldIndicator))
        return;
    setIndicator(m_oldIndicator, ok);
}

void MainPasswordDialog::newChanged() {
    // An empty new password never counts. Both fields empty gives red; "abc" twice gives "ok".
    const bool same = !m_newEdit->text().isEmpty() && m_newEdit->text() == m_repeatEdit->text();
    setIndicator(m_newIndicator, same);
}

void MainPasswordDialog::apply() {
    // A check still pending for the last typed text must reach the indicator before it is read. If
    // either check has not passed, the click does nothing.
    m_oldCheck->flush();
    if (!(isOk(m_oldIndicator) && isOk(m_newIndicator)))
        return; // nothing to take over yet
    // A failed change leaves the dialog open with a warning. Success emits passwordChanged before
    // accept closes the dialog.
    if (!m_password || !m_password->change(m_newEdit->text())) {
        Messages::warning(
            QStringLiteral("Das Main-Passwort konnte nicht gespeichert werden, die Datenbank hat keine "
                           "Einstellungen!"));
        return;
    }
    Q_EMIT passwordChanged();
    accept();
}

void MainPasswordDialog::resetPassword() {
    // Anything other than the reset code in the old field is cleared, and a hint is shown.
    if (!MainPassword::isResetCode(m_oldEdit->text(), Settings::instance().resetCode)) {
        m_oldEdit->clear();
        Messages::information(
            QStringLiteral("Bitte das Main-Passwort eintragen! und Taste nochmal betätigen."));
        m_oldEdit->setFocus();
        return;
    }
    if (!m_password || !m_password->reset(Settings::instance().defaultMainPassword)) {
        Messages::warning(
            QStringLiteral("Das Main-Passwort konnte nicht gespeichert werden, die Datenbank hat keine "
                           "Einstellungen!"));
        return;
    }
    // After the reset the old field holds the default, and the flush updates its indicator at
    // once.
    m_oldEdit->setText(Settings::instance().defaultMainPassword);
    m_oldCheck->flush();
}

void MainPasswordDialog::cancel() {
    reject();
}
