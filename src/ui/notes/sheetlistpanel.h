#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class Settings;
class SheetList;

// Below a note sheet: the list of sheets with "Neuer Merkzettel", "Ändern" and "Löschen",
// and beside it the switches for the order of the list (with dragging to reorder) and
// for saving, and the browser switch.
class SheetListPanel : public QWidget {
    Q_OBJECT
public:
    explicit SheetListPanel(QWidget* parent = nullptr);
    // The settings that say whether the sheets keep a manual order (dragging needs it).
    void setSettings(Settings& settings) { m_settings = &settings; }

    // The two switches as the settings have them.
    void showSwitches(bool manualOrder, bool autoSave);
    void untickDragging();

    SheetList* list() const { return m_list; }
    QLabel* label() const { return m_label; }
    QCheckBox* dragBox() const { return m_dragBox; }
    QPushButton* orderSwitch() const { return m_orderSwitch; }
    QPushButton* saveSwitch() const { return m_saveSwitch; }

Q_SIGNALS:
    void newRequested();
    void renameRequested();
    void deleteRequested();
    void manualOrderChosen(bool manual);
    void autoSaveChosen(bool on);

private:
    Settings* m_settings = nullptr;

    QWidget* buildListColumn();
    QWidget* buildSwitchColumn();
    void captionSwitches();

    SheetList* m_list;
    QLabel* m_label;
    QCheckBox* m_dragBox;
    QPushButton* m_orderSwitch;
    QPushButton* m_saveSwitch;
};
