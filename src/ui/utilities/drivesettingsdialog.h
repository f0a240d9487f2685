#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "LW -Namen und Dateipfade / IP-Adressen (NAS)": name and path (or, in ping mode, network
// address) of the two storage places of the status bar. "Speichern" checks the addresses
// and stores names and paths at once.
class DriveSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit DriveSettingsDialog(QWidget* parent = nullptr);

    // Fills the fields from the settings (as showing the dialog does).
    void load();
    // "Speichern": false with a message when an address is refused or the settings file
    // cannot be written; then the dialog stays open.
    bool save();

    // place: 1 or 2
    QLineEdit* nameEdit(int place) const { return m_name[place - 1]; }
    QLineEdit* pathEdit(int place) const { return m_path[place - 1]; }
    QCheckBox* pingBox(int place) const { return m_ping[place - 1]; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Chooses the file whose presence is tested, starting at the given path; empty when cancelled.
    std::function<QString(const QString& start)> chooseFile;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* m_name[2];
    QLineEdit* m_path[2];
    QCheckBox* m_ping[2];
    QPushButton* m_save;
    QPushButton* m_cancel;
};
