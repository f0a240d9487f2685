#include "mainpassworddialog.h"
#include "passwordcheckdelay.h"

#include "starmask.h"

#include "app/messages.h"
#include "store/book.h"
#include "utilities/mainpassword.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kOk = QStringLiteral("ok");
} // namespace

MainPasswordDialog::MainPasswordDialog(QWidget* parent)
    // With a close button among the hints the desktop offers no minimise or maximise; the
    // close button is held by the same closing rule as Escape.
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("passwordform"));
    setWindowTitle(QStringLiteral("Main Passwort ändern"));
    setModal(true);

    m_alt = new QLineEdit(this);
    m_alt->setObjectName(QStringLiteral("EditAltesPasswort"));
    m_neu = new QLineEdit(this);
    m_neu->setObjectName(QStringLiteral("EditNeuesPasswort"));
    m_neu->setEchoMode(QLineEdit::Password);
    m_wiederholen = new QLineEdit(this);
    m_wiederholen->setObjectName(QStringLiteral("EditWiederholen"));
    m_wiederholen->setEchoMode(QLineEdit::Password);
    for (QLineEdit* e : {m_alt, m_neu, m_wiederholen}) {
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
    m_okAlt = indicator(QStringLiteral("PanelAlt"));
    m_okNeu = indicator(QStringLiteral("PanelNeu"));
    m_zeigen = new QCheckBox(QStringLiteral("neues Passwort zeigen"), this);
    m_zeigen->setObjectName(QStringLiteral("CheckZeigen"));

    m_uebernehmen = new QPushButton(QStringLiteral("Übernehmen"), this);
    m_uebernehmen->setObjectName(QStringLiteral("ButtonUebernehmen"));
    m_reset = new QPushButton(QStringLiteral("Reset PW"), this);
    m_reset->setObjectName(QStringLiteral("ButtonReset"));
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechen->setObjectName(QStringLiteral("ButtonAbbrechen"));
    for (QPushButton* b : {m_uebernehmen, m_reset, m_abbrechen})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addWidget(new QLabel(QStringLiteral("altes Passwort:"), this), 0, 0);
    grid->addWidget(m_alt, 0, 1);
    grid->addWidget(m_okAlt, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("neues Passwort:"), this), 1, 0);
    grid->addWidget(m_neu, 1, 1);
    grid->addWidget(m_okNeu, 1, 2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("wiederholen:"), this), 2, 0);
    grid->addWidget(m_wiederholen, 2, 1);
    grid->addWidget(m_zeigen, 3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_reset);
    buttons->addStretch();
    buttons->addWidget(m_uebernehmen);
    buttons->addWidget(m_abbrechen);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 14, 14, 12);
    outer->setSpacing(12);
    outer->addLayout(grid);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Enter moves on to the next control instead of pressing a button.
    for (QLineEdit* e : {m_alt, m_neu, m_wiederholen})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    m_altCheck = new PasswordCheckDelay(
        m_alt, [this](bool ok) { showAltResult(ok); },
        [this](const QString& text) { return m_password && m_password->check(text); });
    connect(m_neu, &QLineEdit::textChanged, this, &MainPasswordDialog::neuChanged);
    connect(m_wiederholen, &QLineEdit::textChanged, this, &MainPasswordDialog::neuChanged);
    connect(m_zeigen, &QCheckBox::toggled, this, [this](bool on) {
        m_neu->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
        m_wiederholen->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(m_uebernehmen, &QPushButton::clicked, this, &MainPasswordDialog::uebernehmen);
    connect(m_reset, &QPushButton::clicked, this, &MainPasswordDialog::resetPw);
    connect(m_abbrechen, &QPushButton::clicked, this, &MainPasswordDialog::abbrechen);
    setIndicator(m_okAlt, false);
    setIndicator(m_okNeu, false);
}

void MainPasswordDialog::setIndicator(QLabel* label, bool ok) {
    label->setText(ok ? kOk : QString());
    QPalette p = label->palette();
    p.setColor(QPalette::Window, ok ? QColor(0, 255, 0) : QColor(255, 0, 0));
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
}

bool MainPasswordDialog::isOk(const QLabel* label) const {
    return label->text() == kOk;
}

void MainPasswordDialog::prepare() {
    const QSignalBlocker b1(m_alt), b2(m_neu), b3(m_wiederholen);
    m_alt->clear();
    m_neu->clear();
    m_wiederholen->clear();
    m_zeigen->setChecked(false);
    setIndicator(m_okAlt, false);
    setIndicator(m_okNeu, false);
    m_canClose = false;
    m_prepared = true;
    if (m_password && m_password->isDefault()) {
        m_alt->setText(MainPassword::defaultPassword());
        altChanged();
        m_neu->setFocus();
    } else {
        m_alt->setFocus();
    }
}

void MainPasswordDialog::showEvent(QShowEvent* e) {
    if (!m_prepared)
        prepare();
    m_prepared = false;
    QDialog::showEvent(e);
    if (parentWidget()) {
        const QRect outer = parentWidget()->window()->frameGeometry();
        move(outer.center() - rect().center());
    }
    (isOk(m_okAlt) ? m_neu : m_alt)->setFocus();
}

void MainPasswordDialog::altChanged() {
    showAltResult(m_password && m_password->check(m_alt->text()));
}

void MainPasswordDialog::showAltResult(bool ok) {
    if (ok == isOk(m_okAlt))
        return;
    setIndicator(m_okAlt, ok);
    m_canClose = isOk(m_okAlt) && isOk(m_okNeu);
}

void MainPasswordDialog::neuChanged() {
    const bool same = !m_neu->text().isEmpty() && m_neu->text() == m_wiederholen->text();
    setIndicator(m_okNeu, same);
    m_canClose = same;
}

void MainPasswordDialog::uebernehmen() {
    m_altCheck->flush();
    if (!(isOk(m_okAlt) && isOk(m_okNeu))) {
        reject(); // the closing rule decides
        return;
    }
    if (!m_password || !m_password->change(m_neu->text())) {
        Messages::warning(
            QStringLiteral("Das Main-Passwort konnte nicht gespeichert werden, die Datenbank hat keine "
                           "Einstellungen!"));
        return;
    }
    Q_EMIT passwordChanged();
    m_canClose = true;
    accept();
}

void MainPasswordDialog::resetPw() {
    if (!MainPassword::isResetCode(m_alt->text())) {
        m_alt->clear();
        Messages::information(
            QStringLiteral("Bitte das Main-Passwort eintragen! und Taste nochmal betätigen."));
        m_alt->setFocus();
        return;
    }
    if (!m_password || !m_password->reset()) {
        Messages::warning(
            QStringLiteral("Das Main-Passwort konnte nicht gespeichert werden, die Datenbank hat keine "
                           "Einstellungen!"));
        return;
    }
    m_alt->setText(MainPassword::defaultPassword());
    m_altCheck->flush();
}

void MainPasswordDialog::abbrechen() {
    m_canClose = true;
    reject();
}

void MainPasswordDialog::done(int result) {
    if (!m_canClose)
        return;
    QDialog::done(result);
}

void MainPasswordDialog::closeEvent(QCloseEvent* e) {
    if (!m_canClose)
        e->ignore();
    else
        QDialog::closeEvent(e);
}
