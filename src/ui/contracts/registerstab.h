#pragma once

// The tab "Register Verwaltung": the registers (binders) with the cost centres filed in
// them and those in none, and the numbered receipt folders. Registers are printed as a
// sheet and as spine labels, the folders as a list and a label. The category tree's entry
// "als Kassenzettel-Kategorie festlegen" adds the selected category as a folder.
//
// The current register is kept by name in the settings ("aktuellesregister"). The tab
// follows every change of registers, cost centres and their bookings while it shows.

#include "ui/common/mainpart.h"
#include "ui/common/reportprinter.h"

#include <functional>
#include <optional>

class GridFooter;
class QAbstractItemModel;
class QAction;
class QCheckBox;
class QDialog;
class QHBoxLayout;
class QListWidget;
class QTableView;
class ReceiptFoldersModel;
class RegisterDialog;
class RegisterEntriesModel;
class SpineLabelDialog;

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

    void setSession(BookSession* session);

    // Filling.
    void fillView();
    void readFolders(qint64 select = 0);
    QString currentRegister() const;
    void chooseRegister(const QString& name);
    void setOnlyActive(bool on);

    // Registers.
    void newRegister();
    void renameRegister();
    void deleteRegister();
    void printRegisterSheet();
    void printRegisterLabel();
    void fileSelected();
    void unfileCurrent();
    void moveCurrent(bool up);
    void repairOrder();

    // Receipt folders.
    void addReceiptFolder(); // the tree's selected category
    void clearFolder();
    void moveFolder(bool up);
    void printFolderRegister();
    void printFolderLabel();

    // A spine label through the settings dialog.
    void printSpineLabel(const QString& text);

    QListWidget* registerList() const { return m_registers; }
    QListWidget* unfiledList() const { return m_unfiled; }
    QTableView* entriesView() const { return m_entries; }
    QTableView* foldersView() const { return m_folders; }
    QCheckBox* onlyActiveBox() const { return m_onlyActive; }
    RegisterDialog* registerDialog() const { return m_registerDialog; }
    SpineLabelDialog* labelDialog() const { return m_labelDialog; }
    // The cost centre of the grid's current row (0 with none) and the current folder.
    qint64 currentEntry() const;
    void setCurrentEntry(qint64 costCentreNr);
    qint64 currentFolder() const;
    void setCurrentFolder(qint64 nr);

    // Seams: showing a dialog modally, and the output of a report.
    std::function<int(QDialog& dialog)> execDialog;
    std::function<void(const Report& report)> output;

private:
    QWidget* buildRegisterLists();
    QHBoxLayout* buildFolders();

    Book* book() const;
    void refreshEntries(qint64 select = 0);
    void applyColours();
    void setPreviewOption(bool on);
    QString selectedCategory() const;
    std::optional<qint64> registerNumber() const;
    void showRegisterMenu(const QPoint& pos);
    void showUnfiledMenu(const QPoint& pos);
    void showEntriesMenu(const QPoint& pos);
    void showFoldersMenu(const QPoint& pos);

    MainWindowContext* m_context = nullptr;
    BookSession* m_session = nullptr;
    QAction* m_previewAction = nullptr;
    bool m_filling = false;
    bool m_noRegisters = true;

    QListWidget* m_registers = nullptr;
    QListWidget* m_unfiled = nullptr;
    QTableView* m_entries = nullptr;
    RegisterEntriesModel* m_entriesModel = nullptr;
    QCheckBox* m_onlyActive = nullptr;
    QTableView* m_folders = nullptr;
    ReceiptFoldersModel* m_foldersModel = nullptr;
    GridFooter* m_foldersFooter = nullptr;
    RegisterDialog* m_registerDialog = nullptr;
    SpineLabelDialog* m_labelDialog = nullptr;
};
