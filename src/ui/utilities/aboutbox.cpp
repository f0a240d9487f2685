#include "aboutbox.h"

#include "app/notavailable.h"
#include "app/settings.h"
#include "ui/common/appearance.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const char* const kTerms =
    "<p><b>Nutzungsbedingungen</b></p>"
    "<p>Talerwerk2 ist ein Kassenbuch für den Haushalt und kleine Betriebe. Die Benutzung geschieht auf "
    "eigene Verantwortung: für die Richtigkeit von Berechnungen und Auswertungen, für Datenverluste und "
    "für die Folgen von Entscheidungen, die auf Angaben des Programms beruhen, wird keine Haftung "
    "übernommen, soweit das Gesetz sie nicht zwingend vorschreibt.</p>"
    "<p>Ihre Daten bleiben auf Ihrem Rechner. Das Programm sendet keine Buchungsdaten. Es fragt nur beim "
    "Update-Check den eingestellten Update-Server nach der neuesten Version und prüft, wenn Sie es "
    "einschalten, ob Ihre Laufwerke und Netzwerkspeicher erreichbar sind.</p>"
    "<p>Gespeicherte Zugangsdaten (Bank-PIN, Logins der Firmen) sind in der Datenbank nur verschleiert. "
    "Bewahren Sie Datenbanken und Sicherungen so auf, dass Unbefugte sie nicht lesen können, und legen "
    "Sie regelmäßig Sicherungen an.</p>"
    "<p>Ein Programm-Update wird nur installiert, wenn es mit dem eingestellten Schlüssel signiert ist. "
    "Wurde das Programm über die Paketverwaltung des Systems installiert, bringt diese die Updates.</p>";

QLabel* bold(const QString& text, QWidget* parent, qreal scale = 1.0) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * scale);
    l->setFont(f);
    return l;
}

} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("Info"));

    m_main = new QWidget(this);
    m_main->setFixedWidth(kNarrowWidth - 24);
    auto* main = new QVBoxLayout(m_main);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(8);
    buildVersions(main);
    buildContact(main);
    main->addStretch(1);
    buildButtons(main);
    buildTermsPanel();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(m_main);
    row->addWidget(m_terms, 1);
    setFixedHeight(330);
    setTermsShown(false);
}

// The program's icon, name and version, the latest published version and the lines under it.
void AboutBox::buildVersions(QVBoxLayout* main) {
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(m_main);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    const QIcon appIcon = QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(64, 64));
    icon->setFixedSize(68, 68);
    icon->setVisible(!appIcon.isNull());
    head->addWidget(icon);
    auto* names = new QVBoxLayout;
    names->addWidget(bold(QStringLiteral("Talerwerk2"), m_main, 1.6));
    m_localVersion = new QLabel(m_main);
    m_localVersion->setObjectName(QStringLiteral("Version"));
    names->addWidget(m_localVersion);
    head->addLayout(names, 1);
    main->addLayout(head);

    auto* published = new QHBoxLayout;
    published->addWidget(new QLabel(QStringLiteral("aktuelle Version:"), m_main));
    m_published = bold(notAvailable(), m_main);
    m_published->setObjectName(QStringLiteral("AktuelleVersion"));
    published->addWidget(m_published);
    published->addStretch(1);
    main->addLayout(published);

    m_problem = new QLabel(m_main);
    m_problem->setObjectName(QStringLiteral("KeineVerbindung"));
    Appearance::instance().addWarning(m_problem);
    m_problem->setWordWrap(true);
    m_problem->hide();
    main->addWidget(m_problem);
    m_note = new QLabel(m_main);
    m_note->setObjectName(QStringLiteral("Hinweis"));
    m_note->setWordWrap(true);
    m_note->hide();
    main->addWidget(m_note);
}

// The maker's homepage as a link and the contact address with its copy button.
void AboutBox::buildContact(QVBoxLayout* main) {
    auto* homepage = new QHBoxLayout;
    m_homepage = new QLabel(m_main);
    m_homepage->setObjectName(QStringLiteral("Homepage"));
    m_homepage->setTextFormat(Qt::RichText);
    m_homepage->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_homepage, &QLabel::linkActivated, this, &AboutBox::homepageRequested);
    m_homepageHint = new QLabel(QStringLiteral("<<< Klick"), m_main);
    homepage->addWidget(m_homepage);
    homepage->addWidget(m_homepageHint);
    homepage->addStretch(1);
    main->addLayout(homepage);

    auto* contact = new QHBoxLayout;
    m_contact = new QLabel(m_main);
    m_contact->setObjectName(QStringLiteral("Kontakt"));
    m_contact->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_copy = new QPushButton(QStringLiteral("Copy"), m_main);
    m_copy->setObjectName(QStringLiteral("ButtonCopy"));
    m_copy->setToolTip(QStringLiteral("Kontaktadresse in die Zwischenablage"));
    m_copy->setAutoDefault(false);
    contact->addWidget(m_contact);
    contact->addWidget(m_copy);
    contact->addStretch(1);
    main->addLayout(contact);
    connect(m_copy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_contact->text()); });
}

void AboutBox::buildButtons(QVBoxLayout* main) {
    auto* buttons = new QHBoxLayout;
    m_update = new QPushButton(QStringLiteral("Starte  Update"), m_main);
    m_update->setObjectName(QStringLiteral("ButtonUpdate"));
    m_update->setAutoDefault(false);
    m_termsButton = new QPushButton(QStringLiteral("©"), m_main);
    m_termsButton->setObjectName(QStringLiteral("ButtonCopyright"));
    m_termsButton->setToolTip(QStringLiteral("Nutzungsbedingungen anzeigen"));
    m_termsButton->setAutoDefault(false);
    m_termsButton->setFixedWidth(m_termsButton->sizeHint().height() + 8);
    m_ok = new QPushButton(QStringLiteral("OK"), m_main);
    m_ok->setObjectName(QStringLiteral("ButtonOK"));
    m_ok->setDefault(true);
    buttons->addWidget(m_update);
    buttons->addStretch(1);
    buttons->addWidget(m_termsButton);
    buttons->addWidget(m_ok);
    main->addLayout(buttons);
    connect(m_update, &QPushButton::clicked, this, &AboutBox::updateRequested);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The terms of use beside the box; "©" shows them, accepting them hides them for good.
void AboutBox::buildTermsPanel() {
    m_terms = new QGroupBox(this);
    m_terms->setObjectName(QStringLiteral("PanelNutzung"));
    auto* terms = new QVBoxLayout(m_terms);
    auto* text = new QTextBrowser(m_terms);
    text->setObjectName(QStringLiteral("Nutzungsbedingungen"));
    text->setHtml(QString::fromUtf8(kTerms));
    terms->addWidget(text, 1);
    m_acceptTerms = new QPushButton(QStringLiteral("akzeptiert, nicht mehr zeigen"), m_terms);
    m_acceptTerms->setObjectName(QStringLiteral("ButtonAkzeptiert"));
    m_acceptTerms->setAutoDefault(false);
    terms->addWidget(m_acceptTerms, 0, Qt::AlignRight);
    connect(m_acceptTerms, &QPushButton::clicked, this, [this] {
        Settings::instance().termsAccepted = true;
        setTermsShown(false);
    });
    connect(m_termsButton, &QPushButton::clicked, this, [this] {
        Settings::instance().termsAccepted = false;
        setTermsShown(true);
    });
}

void AboutBox::setTermsShown(bool shown) {
    m_terms->setVisible(shown);
    m_termsButton->setVisible(!shown);
    setFixedWidth(shown ? kWideWidth : kNarrowWidth);
}

bool AboutBox::termsShown() const {
    return !m_terms->isHidden();
}

void AboutBox::setLocalVersion(const QString& text) {
    m_localVersion->setText(text);
}

void AboutBox::setPublished(const QString& text) {
    m_published->setText(text);
}

void AboutBox::setProblem(const QString& text) {
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
}

void AboutBox::setNote(const QString& text) {
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}

void AboutBox::setUpdateEnabled(bool enabled) {
    m_update->setEnabled(enabled);
}

void AboutBox::setHomepage(const QString& address) {
    m_homepage->setText(QStringLiteral("<a href=\"homepage\">%1</a>").arg(address.toHtmlEscaped()));
    m_homepage->setVisible(!address.isEmpty());
    m_homepageHint->setVisible(!address.isEmpty());
}

void AboutBox::setContact(const QString& address) {
    m_contact->setText(address);
    m_contact->setVisible(!address.isEmpty());
    m_copy->setVisible(!address.isEmpty());
}

void AboutBox::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_ok->setFocus();
}
