#pragma once

#include "registerdialog.h"

#include <QObject>

class QPoint;
class RegistersTab;
class SpineLabelPrint;

// The commands of "Register Verwaltung" on the registers and the cost centres filed in
// them, with the popups of the register list, the list of cost centres in no register and
// the grid of the current register that offer them. Each command reads the tab again
// afterwards.
class RegisterCommands : public QObject {
    Q_OBJECT
public:
    RegisterCommands(RegistersTab& tab, SpineLabelPrint& labels);

    void newRegister();
    void renameRegister();
    void deleteRegister();
    void printRegisterSheet();
    void printRegisterLabel();
    // The cost centre chosen in the list of those in no register goes into the current one.
    void fileSelected();
    void unfileCurrent();
    void moveCurrent(bool up);
    void repairOrder();

    void showRegisterMenu(const QPoint& pos);
    void showUnfiledMenu(const QPoint& pos);
    void showEntriesMenu(const QPoint& pos);

    RegisterDialog* registerDialog() const { return m_registerDialog; }

private:
    // The register dialog stores a new name or a rename through the core.
    QString storeRegister(RegisterDialog::Mode mode, const QString& name);

    RegistersTab& m_tab;
    SpineLabelPrint& m_labels;
    RegisterDialog* m_registerDialog;
};
