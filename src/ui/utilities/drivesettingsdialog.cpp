/*
 * Lets the user edit the name, the path or network address, and the ping flag of two places, and
 * stores them in the settings. The form's widgets are kept in two-element arrays, index 0 for
 * place 1 and index 1 for place 2, so every step loops over both. Each showing reloads the fields
 * from Settings, so unsaved edits from an earlier showing are lost. save() checks every ping
 * address before it changes anything, and it puts the old in-memory settings back if the file
 * cannot be written. A left click on a path field opens the replaceable chooseFile function, but
 * only while that place's ping box is off.
 */
#include "drivesettingsdialog.h"

#include "app/home.h"
#include "app/settings.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"
#include "utilities/icmppinger.h"

#include "ui_drivesettingsdialog.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

DriveSettingsDialog::DriveSettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TLWform"));
    Ui::DriveSettingsDialog form;
    form.setupUi(this);
    m_name[0] = form.EditLW1Name;
    m_name[1] = form.EditLW2Name;
    m_path[0] = form.EditLW1Pfad;
    m_path[1] = form.EditLW2Pfad;
    m_ping[0] = form.CheckLW1Ping;
    m_ping[1] = form.CheckLW2Ping;
    // For each place: the name field gets a fixed width, path clicks go to eventFilter, and the
    // path tooltip follows the ping box. toggled fires only when the state changes, so load()
    // updates the tooltip only when a stored flag differs from the box.
    for (int i = 0; i < 2; ++i) {
        // Room for the longest name allowed, in the font of the moment.
        m_name[i]->setFixedWidth(m_name[i]->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWW")) + 16);
        m_path[i]->installEventFilter(this);
        connect(m_ping[i], &QCheckBox::toggled, this, [this, i](bool on) {
            m_path[i]->setToolTip(
                on ? QStringLiteral("IP-Adresse oder Rechnername des NAS, z. B. 192.168.178.20")
                   : QStringLiteral("Klick: Datei auf dem Laufwerk auswählen"));
        });
    }
    Appearance::instance().addHint(form.LabelErklaerung);
    m_save = form.ButtonSpeichern;
    m_cancel = form.ButtonAbbrechen;
    // The dialog closes only after a successful save(). If an address is refused or the write
    // fails, it stays open with the user's edits.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The default chooser opens at the root when the field is empty, otherwise in the folder of
    // the current path. For example, "C:/nas/flag.txt" opens in "C:/nas". It returns an empty
    // string when cancelled.
    chooseFile = [this](const QString& start) {
        const QString folder = start.isEmpty() ? QDir::rootPath() : QFileInfo(start).absolutePath();
        return QFileDialog::getOpenFileName(this, QStringLiteral("Datei auf dem Laufwerk auswählen"), folder);
    };
}

void DriveSettingsDialog::load() {
    const Settings& s = Settings::instance();
    m_name[0]->setText(s.drive1Name);
    m_name[1]->setText(s.drive2Name);
    m_path[0]->setText(s.drive1Path);
    m_path[1]->setText(s.drive2Path);
    m_ping[0]->setChecked(s.drive1PingAfter);
    m_ping[1]->setChecked(s.drive2PingAfter);
}

void DriveSettingsDialog::showEvent(QShowEvent* e) {
    // Loading happens before the base showEvent, so the fields already hold the stored values when
    // they appear; focus then goes to the cancel button.
    load();
    QDialog::showEvent(e);
    m_cancel->setFocus();
}

bool DriveSettingsDialog::save() {
    // The first pass only validates and touches no setting. Places with the ping box off or a
    // blank trimmed path are skipped. The first refused address stops the save with a message
    // prefixed "LW 1: " or "LW 2: ".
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
    // This copy lets a failed write restore the in-memory settings, so memory never differs from
    // the file after an error.
    const Settings before = s;
    s.drive1Name = m_name[0]->text();
    s.drive2Name = m_name[1]->text();
    s.drive1Path = m_path[0]->text().trimmed();
    s.drive2Path = m_path[1]->text().trimmed();
    s.drive1PingAfter = m_ping[0]->isChecked();
    s.drive2PingAfter = m_ping[1]->isChecked();
    QString error;
    if (!s.writeNow(Home::settingsFile(),
                    {Settings::Key::drive1Name, Settings::Key::drive2Name, Settings::Key::drive1Path,
                     Settings::Key::drive2Path},
                    &error)) {
        s = before;
        Messages::error(error);
        return false;
    }
    return true;
}

// A left-button release on a path field whose ping box is off opens the chooser on the current
// text. A result of two characters or fewer, such as the empty string from a cancel, leaves the
// field unchanged. The event always passes on to the base class.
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
