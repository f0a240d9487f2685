#include "drivesettingsdialog.h"

#include "app/home.h"
#include "app/settings.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"
#include "utilities/icmppinger.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMaxName = 7;

} // namespace

DriveSettingsDialog::DriveSettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TLWform"));
    setWindowTitle(QStringLiteral("LW -Namen und Dateipfade / IP-Adressen (NAS)"));
    auto* v = new QVBoxLayout(this);
    v->setSpacing(10);
    for (int i = 0; i < 2; ++i) {
        auto* box = new QGroupBox(
            QStringLiteral("LW-%1 Name / Pfadangabe (Datei) / IP- Adresse (NAS)").arg(i + 1), this);
        auto* grid = new QGridLayout(box);
        grid->setHorizontalSpacing(8);
        m_name[i] = new QLineEdit(box);
        m_name[i]->setObjectName(QStringLiteral("EditLW%1Name").arg(i + 1));
        m_name[i]->setMaxLength(kMaxName);
        m_name[i]->setFixedWidth(m_name[i]->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWW")) + 16);
        m_path[i] = new QLineEdit(box);
        m_path[i]->setObjectName(QStringLiteral("EditLW%1Pfad").arg(i + 1));
        m_path[i]->setMinimumWidth(420);
        m_path[i]->installEventFilter(this);
        m_ping[i] = new QCheckBox(
            QStringLiteral(
                "Ping-Test (NAS): keinen Dateipfad, sondern die interne IP-Adresse des NAS eintragen"),
            box);
        m_ping[i]->setObjectName(QStringLiteral("CheckLW%1Ping").arg(i + 1));
        grid->addWidget(new QLabel(QStringLiteral("Name:"), box), 0, 0);
        auto* nameRow = new QHBoxLayout;
        nameRow->addWidget(m_name[i]);
        nameRow->addWidget(new QLabel(QStringLiteral("(max.7)"), box));
        nameRow->addStretch(1);
        grid->addLayout(nameRow, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Dateipfad:"), box), 1, 0);
        grid->addWidget(m_path[i], 1, 1);
        grid->addWidget(m_ping[i], 2, 1);
        v->addWidget(box);
        connect(m_ping[i], &QCheckBox::toggled, this, [this, i](bool on) {
            m_path[i]->setToolTip(
                on ? QStringLiteral("IP-Adresse oder Rechnername des NAS, z. B. 192.168.178.20")
                   : QStringLiteral("Klick: Datei auf dem Laufwerk auswählen"));
        });
    }
    auto* explanation = new QLabel(
        QStringLiteral(
            "(eine beliebige Datei auf dem LW angeben, zur Prüfung, ob diese Datei vorhanden ist = das LW "
            "ist erreichbar, NAS-Laufwerke, USB-Sticks usw.)"),
        this);
    explanation->setWordWrap(true);
    Appearance::instance().addHint(explanation);
    v->addWidget(explanation);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_save = new QPushButton(QStringLiteral("Speichern"), this);
    m_save->setObjectName(QStringLiteral("ButtonSpeichern"));
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("ButtonAbbrechen"));
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    v->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    chooseFile = [this](const QString& start) {
        const QString folder = start.isEmpty() ? QDir::rootPath() : QFileInfo(start).absolutePath();
        return QFileDialog::getOpenFileName(this, QStringLiteral("Datei auf dem Laufwerk auswählen"), folder);
    };
}

void DriveSettingsDialog::load() {
    const Settings& s = Settings::instance();
    m_name[0]->setText(s.lw1);
    m_name[1]->setText(s.lw2);
    m_path[0]->setText(s.lw1Pfad);
    m_path[1]->setText(s.lw2Pfad);
    m_ping[0]->setChecked(s.lw1Nachping);
    m_ping[1]->setChecked(s.lw2Nachping);
}

void DriveSettingsDialog::showEvent(QShowEvent* e) {
    load();
    QDialog::showEvent(e);
    m_cancel->setFocus();
}

bool DriveSettingsDialog::save() {
    for (int i = 0; i < 2; ++i) {
        const QString path = m_path[i]->text().trimmed();
        if (!m_ping[i]->isChecked() || path.isEmpty())
            continue;
        const QString problem = IcmpPinger::addressProblem(path);
        if (!problem.isEmpty()) {
            Messages::warning(QStringLiteral("LW %1: ").arg(i + 1) + problem);
            m_path[i]->setFocus();
            return false;
        }
    }
    Settings& s = Settings::instance();
    const Settings before = s;
    s.lw1 = m_name[0]->text();
    s.lw2 = m_name[1]->text();
    s.lw1Pfad = m_path[0]->text().trimmed();
    s.lw2Pfad = m_path[1]->text().trimmed();
    s.lw1Nachping = m_ping[0]->isChecked();
    s.lw2Nachping = m_ping[1]->isChecked();
    QString error;
    if (!s.writeNow(Home::settingsFile(),
                    {Settings::Key::lw1, Settings::Key::lw2, Settings::Key::lw1Pfad,
                     Settings::Key::lw2Pfad},
                    &error)) {
        s = before;
        Messages::error(error);
        return false;
    }
    return true;
}

bool DriveSettingsDialog::eventFilter(QObject* watched, QEvent* e) {
    for (int i = 0; i < 2; ++i)
        if (watched == m_path[i] && e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && !m_ping[i]->isChecked() &&
            chooseFile) {
            const QString chosen = chooseFile(m_path[i]->text());
            if (chosen.size() > 2)
                m_path[i]->setText(chosen);
        }
    return QDialog::eventFilter(watched, e);
}
