#include "calendarcolours.h"

#include "app/home.h"
#include "app/messages.h"
#include "app/settings.h"
#include "ui/common/colours.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

CalendarColours::CalendarColours(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KalenderFarben"));
    farbwahl = [this](const QColor& start, const QString& titel) {
        const QColor c = QColorDialog::getColor(start, this, titel);
        return c.isValid() ? c : QColor();
    };

    Settings& s = Settings::instance();
    m_eintraege = {
        {QStringLiteral("aktuelle Kalenderwoche"), &s.kwfarbe, &s.kwschrift},
        {QStringLiteral("Beschriftung Mo. - Fr."), &s.wochentagbeschriftungfarbe,
         &s.wochentagbeschriftungschrift},
        {QStringLiteral("Beschriftung Sa. - So."), &s.sabeschriftungfarbe, &s.sabeschriftungschrift},
        {QStringLiteral("Wochentage Standard"), &s.wofarbe, &s.woschrift},
        {QStringLiteral("Samstag"), &s.safarbe, &s.saschrift},
        {QStringLiteral("Sonntag"), &s.sofarbe, &s.saschrift},
        {QStringLiteral(" Feiertage"), &s.feierfarbe, &s.feierschrift},
        {QStringLiteral("Heute"), &s.heutefarbe, &s.heuteschrift},
        {QStringLiteral("Kalender Hintergrund"), &s.kalenderhintergrund, &s.kalenderhintergrundschrift},
    };

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    int zeile = 0;
    for (Eintrag& e : m_eintraege) {
        e.feld = new QPushButton(e.titel, this);
        e.feld->setObjectName(e.titel.trimmed());
        e.feld->setMinimumWidth(190);
        e.feld->setFlat(true);
        e.feld->setAutoFillBackground(true);
        connect(e.feld, &QPushButton::clicked, this, [this, &e] { waehlen(e, false); });
        grid->addWidget(e.feld, zeile, 0);
        // Saturday and Sunday share one text colour and one "Schrift" button.
        if (e.titel != QLatin1String("Sonntag")) {
            e.schriftKnopf = new QPushButton(QStringLiteral("Schrift"), this);
            connect(e.schriftKnopf, &QPushButton::clicked, this, [this, &e] { waehlen(e, true); });
            const int span = e.titel == QLatin1String("Samstag") ? 2 : 1;
            grid->addWidget(e.schriftKnopf, zeile, 1, span, 1);
        }
        ++zeile;
    }
    auto* standard = new QPushButton(QStringLiteral("Kalender Standardfarben"), this);
    connect(standard, &QPushButton::clicked, this, &CalendarColours::standardfarben);
    grid->addWidget(standard, zeile, 0, 1, 2);
    felderFaerben();
}

void CalendarColours::felderFaerben() {
    for (Eintrag& e : m_eintraege) {
        e.feld->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid "
                           "palette(mid); padding: 3px 8px; }")
                .arg(fromColourNumber(*e.hintergrund).name(), fromColourNumber(*e.schrift).name()));
    }
}

QPushButton* CalendarColours::feld(const QString& titel) const {
    for (const Eintrag& e : m_eintraege) {
        if (e.titel.trimmed() == titel.trimmed())
            return e.feld;
    }
    return nullptr;
}

QPushButton* CalendarColours::schriftKnopf(const QString& titel) const {
    for (const Eintrag& e : m_eintraege) {
        if (e.titel.trimmed() == titel.trimmed())
            return e.schriftKnopf;
    }
    return nullptr;
}

void CalendarColours::waehlen(Eintrag& e, bool schrift) {
    int* ziel = schrift ? e.schrift : e.hintergrund;
    const QColor c = farbwahl(fromColourNumber(*ziel), e.titel.trimmed());
    if (!c.isValid())
        return;
    *ziel = toColourNumber(c);
    felderFaerben();
    Q_EMIT farbenGeaendert();
}

void CalendarColours::standardfarben() {
    const Settings d;
    Settings& s = Settings::instance();
    s.kwfarbe = d.kwfarbe;
    s.kwschrift = d.kwschrift;
    s.wochentagbeschriftungfarbe = d.wochentagbeschriftungfarbe;
    s.wochentagbeschriftungschrift = d.wochentagbeschriftungschrift;
    s.sabeschriftungfarbe = d.sabeschriftungfarbe;
    s.sabeschriftungschrift = d.sabeschriftungschrift;
    s.wofarbe = d.wofarbe;
    s.woschrift = d.woschrift;
    s.safarbe = d.safarbe;
    s.sofarbe = d.sofarbe;
    s.saschrift = d.saschrift;
    s.feierfarbe = d.feierfarbe;
    s.feierschrift = d.feierschrift;
    s.heutefarbe = d.heutefarbe;
    s.heuteschrift = d.heuteschrift;
    s.kalenderhintergrund = d.kalenderhintergrund;
    s.kalenderhintergrundschrift = d.kalenderhintergrundschrift;
    s.aktiverdsschrift = 0xFFFFFF; // the active background stays as it is
    felderFaerben();
    Q_EMIT farbenGeaendert();
}

bool CalendarColours::speichern() {
    static const QStringList keys = {
        QStringLiteral("wochentagbeschriftungfarbe"),
        QStringLiteral("wochentagbeschriftungschrift"),
        QStringLiteral("sabeschriftungfarbe"),
        QStringLiteral("sabeschriftungschrift"),
        QStringLiteral("wofarbe"),
        QStringLiteral("woschrift"),
        QStringLiteral("safarbe"),
        QStringLiteral("sofarbe"),
        QStringLiteral("saschrift"),
        QStringLiteral("feierfarbe"),
        QStringLiteral("feierschrift"),
        QStringLiteral("heutefarbe"),
        QStringLiteral("heuteschrift"),
        QStringLiteral("kalenderhintergrund"),
        QStringLiteral("kalenderhintergrundschrift"),
    };
    QString fehler;
    if (Settings::instance().writeNow(Home::settingsFile(), keys, &fehler))
        return true;
    Messages::warning(QStringLiteral("Die Kalenderfarben konnten nicht gespeichert werden.\r\n") + fehler,
                      QStringLiteral("Design / Farben"));
    return false;
}

KalenderFarbenDialog::KalenderFarbenDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Design / Farben"));
    m_farben = new CalendarColours(this);
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_farben);
    layout->addWidget(schliessen, 0, Qt::AlignRight);
    setFixedSize(sizeHint());
}

void KalenderFarbenDialog::done(int r) {
    // Every choice has taken effect already; closing keeps it for the next start too.
    m_farben->speichern();
    QDialog::done(r);
}
