#pragma once

// The tab "Register Verwaltung": the registers (binders) with the cost centres filed in
// them and those in none, and the numbered receipt folders. Registers are printed as a
// sheet and as spine labels, the folders as a list and a label. The category tree's entry
// "als Kassenzettel-Kategorie festlegen" adds the selected category as a folder.
//
// The current register is kept by name in the settings ("aktuellesregister"). The tab
// follows every change of registers, cost centres and their bookings while it shows.
// It shows the registers and their cost centres itself; the commands on them are
// RegisterCommands, the receipt folders ReceiptFoldersPanel, the spine labels
// SpineLabelPrint.

#include "contracts/registers.h"
#include "ui/common/mainpart.h"
#include "ui/common/reportprinter.h"

#include <functional>
#include <optional>

class QCheckBox;
class QDialog;
class QListWidget;
class QTableView;
class ReceiptFoldersPanel;
class RegisterCommands;
class RegisterEntriesModel;
class SpineLabelPrint;

class RegistersTab : public MainPart {
    Q_OBJECT
public:
    explicit RegistersTab(QWidget* parent = nullptr);

    QString caption() const override { return QStringLiteral("Register Verwaltung"); }
    QString statusTitle() const override { return QStringLiteral("Register Verwaltung"); }
    // The categories as the bookings show them; a chosen one becomes a receipt folder.
    TreeUse treeUse() const override { return {CategoryTreeOptions::Mode::Bookings}; }
    void build(MainWindowContext& context) override;
    void shown() override;
    void bookClosing() override;

    // The settings it keeps the current register and the print preview in (from build(), or
    // from a test before setSession()).
    void setSettings(Settings& settings);
    void setSession(BookSession* session);
    Book* book() const;

    // Reads the registers, the cost centres in none and those of the current register.
    void fillView();
    // Reads the current register's cost centres again, on select (0: the first).
    void refreshEntries(qint64 select = 0);
    QString currentRegister() const;
    // Makes name the current register without showing it yet.
    void rememberRegister(const QString& name);
    // The number of the current register; none when it does not exist (any more).
    std::optional<qint64> registerNumber() const;
    bool hasRegisters() const { return !m_noRegisters; }
    void chooseRegister(const QString& name);
    void setOnlyActive(bool on);

    RegisterCommands* commands() const { return m_commands; }
    ReceiptFoldersPanel* folders() const { return m_folders; }
    SpineLabelPrint* spineLabels() const { return m_labels; }
    QListWidget* registerList() const { return m_registers; }
    QListWidget* unfiledList() const { return m_unfiled; }
    QTableView* entriesView() const { return m_entries; }
    QCheckBox* onlyActiveBox() const { return m_onlyActive; }
    // The cost centre of the grid's current row (0 or none without one).
    qint64 currentEntry() const;
    const Registers::Entry* currentEntryRow() const;
    void setCurrentEntry(qint64 costCentreNr);

    // Seams: showing a dialog modally, and the output of a report.
    std::function<int(QDialog& dialog)> execDialog;
    std::function<void(const Report& report)> output;

private:
    QWidget* buildRegisterLists();
    QWidget* buildEntries();
    void followSession();
    void applyColours();

    MainWindowContext* m_context = nullptr;
    BookSession* m_session = nullptr;
    Settings* m_settings = nullptr;
    bool m_filling = false;
    bool m_noRegisters = true;

    QListWidget* m_registers = nullptr;
    QListWidget* m_unfiled = nullptr;
    QTableView* m_entries = nullptr;
    RegisterEntriesModel* m_entriesModel = nullptr;
    QCheckBox* m_onlyActive = nullptr;
    SpineLabelPrint* m_labels = nullptr;
    RegisterCommands* m_commands = nullptr;
    ReceiptFoldersPanel* m_folders = nullptr;
};
