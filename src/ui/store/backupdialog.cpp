#include "backupdialog.h"

#include "ui/common/colours.h"

#include "app/messages.h"
#include "app/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const int deaktiviert = 3;

int currentCycle() {
    const int c = Settings::instance().sicherzyklus;
    return c >= 0 && c <= 2 ? c : deaktiviert;
}

} // namespace

BackupDialog::BackupDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("sicherungform"));
    setWindowTitle(Backup::caption());

    Label1 = new QLabel(QStringLiteral("Datenbank - Sicherungs - Optionen"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont headingFont = Label1->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
    Label1->setFont(headingFont);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The folder is only set through the folder choice, which checks it.
    Edit1->setReadOnly(true);
    Edit1->setMinimumWidth(380);
    Button1 = new QPushButton(QStringLiteral("Sicherungsordner"), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    Label2 = new QLabel(QStringLiteral("Intervall :"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (int c = 0; c <= deaktiviert; ++c)
        ComboBox1->addItem(Settings::cycleName(c));
    Label2->setBuddy(ComboBox1);

    CheckBox1 =
        new QCheckBox(QStringLiteral("Datensicherung automatisch wöchentlich bei Programmende"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label3 = new QLabel(QStringLiteral("Erinnerung Ein - Manuell"), this);
    Label3->setObjectName(QStringLiteral("Label3"));

    Button2 = new QPushButton(QStringLiteral("Sichern"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button3 = new QPushButton(QStringLiteral("Schließen"), this);
    Button3->setObjectName(QStringLiteral("Button3"));

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(Edit1, 1);
    folderRow->addWidget(Button1);

    auto* cycleRow = new QHBoxLayout;
    cycleRow->addWidget(Label2);
    cycleRow->addWidget(ComboBox1);
    cycleRow->addStretch(1);

    auto* statusRow = new QHBoxLayout;
    statusRow->addSpacing(24);
    statusRow->addWidget(Label3);
    statusRow->addStretch(1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(Label1);
    layout->addLayout(folderRow);
    layout->addLayout(cycleRow);
    layout->addWidget(CheckBox1);
    layout->addLayout(statusRow);
    layout->addStretch(1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    chooseFolder = [this](const QString& caption, const QString& start) {
        return QFileDialog::getExistingDirectory(this, caption, start);
    };

    connect(Button1, &QPushButton::clicked, this, &BackupDialog::chooseBackupFolder);
    connect(ComboBox1, &QComboBox::activated, this, &BackupDialog::cycleChosen);
    connect(CheckBox1, &QCheckBox::toggled, this, &BackupDialog::automaticToggled);
    connect(Button2, &QPushButton::clicked, this, &BackupDialog::sichernClicked);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);

    refresh();
}

void BackupDialog::refresh() {
    const Settings& s = Settings::instance();
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(ComboBox1)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, fromColourNumber(s.hintergrundfarbe));
        p.setColor(QPalette::Button, fromColourNumber(s.hintergrundfarbe));
        w->setPalette(p);
    }
    Edit1->setText(QDir::toNativeSeparators(s.sicherungspfad));
    Edit1->setToolTip(Edit1->text());
    {
        const QSignalBlocker block1(ComboBox1);
        const QSignalBlocker block2(CheckBox1);
        ComboBox1->setCurrentIndex(currentCycle());
        CheckBox1->setChecked(s.automatisch && currentCycle() != deaktiviert);
    }
    showCycle();
    setWindowTitle(Backup::caption());
}

void BackupDialog::showCycle() {
    const int cycle = currentCycle();
    const bool off = cycle == deaktiviert;
    CheckBox1->setEnabled(!off);
    Label3->setEnabled(!off);
    CheckBox1->setText(off ? QStringLiteral("automatische Datensicherung  - DEAKTIVIERT -")
                           : QStringLiteral("Datensicherung automatisch, ") + Settings::cycleName(cycle) +
                                 QStringLiteral(" bei Programmende"));
    Label3->setText(CheckBox1->isChecked() ? QStringLiteral("Erinnerung Aus - Automatik")
                                           : QStringLiteral("Erinnerung Ein - Manuell"));
}

void BackupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    refresh();
    const Settings& s = Settings::instance();
    if (s.sicherungspfad.trimmed().isEmpty() && s.letztesicherung.trimmed() == QStringLiteral("n.v."))
        QTimer::singleShot(0, this, &BackupDialog::askForFolderOnFirstUse);
}

void BackupDialog::askForFolderOnFirstUse() {
    if (!isVisible())
        return;
    Messages::information(QStringLiteral("Bitte einen Ordner für die Datenbanksicherung angeben!"));
    chooseBackupFolder();
}

void BackupDialog::chooseBackupFolder() {
    QString start = Settings::instance().sicherungspfad.trimmed();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    const QString chosen = chooseFolder ? chooseFolder(windowTitle(), start) : QString();
    if (chosen.trimmed().isEmpty())
        return;
    if (openBookPath && Backup::isBookFolder(chosen, openBookPath())) {
        Messages::warning(QStringLiteral("Das Ziel darf nicht mit der Quelle identisch sein!"));
        return;
    }
    Settings::instance().sicherungspfad = QDir::cleanPath(QDir::fromNativeSeparators(chosen));
    Edit1->setText(QDir::toNativeSeparators(Settings::instance().sicherungspfad));
    Edit1->setToolTip(Edit1->text());
}

void BackupDialog::cycleChosen(int index) {
    Settings& s = Settings::instance();
    s.sicherzyklus = index;
    if (index == deaktiviert) {
        s.automatisch = false;
        const QSignalBlocker block(CheckBox1);
        CheckBox1->setChecked(false);
    }
    showCycle();
}

void BackupDialog::automaticToggled(bool on) {
    Settings::instance().automatisch = on;
    showCycle();
}

bool BackupDialog::runBackup() {
    if (Edit1->text().trimmed().isEmpty()) {
        Messages::warning(
            QStringLiteral("Der Pfad für die Datenbank Sicherung fehlt, Sicherung nicht möglich!"));
        return false;
    }
    if (!m_bookClosed) {
        // Closing writes the book's settings row, so the copy holds it.
        if (closeBook)
            closeBook();
        m_bookClosed = true;
    }
    Backup::sichern(nullptr, progress);
    setWindowTitle(Backup::caption());
    return true;
}

void BackupDialog::sichernClicked() {
    if (runBackup())
        finish(QDialog::Accepted);
}

void BackupDialog::done(int r) {
    if (m_closing) {
        QDialog::done(r);
        return;
    }
    finish(r);
}

void BackupDialog::finish(int r) {
    m_closing = true;
    for (;;) {
        if (refreshStatus)
            refreshStatus();
        if (Backup::backedUpThisRun())
            break;
        if (Messages::current().ask(Messages::Kind::Warning, Messages::Buttons::YesNo,
                                    QStringLiteral("Datenbank wurde noch nicht gesichert, jetzt sichern ?"),
                                    QString()) != Messages::Answer::Yes)
            break;
        if (!runBackup())
            break;
    }
    QDialog::done(r);
    m_closing = false;
    if (m_bookClosed) {
        m_bookClosed = false;
        if (reopenBook)
            reopenBook();
        if (refreshStatus)
            refreshStatus();
    }
}
