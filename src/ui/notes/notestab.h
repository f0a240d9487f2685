#pragma once

#include "notes/sheetexport.h"
#include "ui/common/mainpart.h"

#include <functional>
#include <memory>
#include <optional>

class NoteEditor;
class NoteToolbar;
class QLabel;
class QMenu;
class QVBoxLayout;
class SheetFiles;
class SheetList;
class SheetListPanel;
class ShownSheet;

// The tab "Merkzettel / Timer": named rich-text note sheets with a small word-processor
// toolbar (NoteToolbar), the list of sheets in the user's own or alphabetical order with
// the buttons to create, rename and delete them (SheetListPanel), export and import as RTF
// or plain text (SheetFiles), and a place for the timers.
//
// The shown sheet (ShownSheet) is the "current sheet number" (its position, remembered in
// the settings as "letztesblatt"); everything written addresses the sheet by its ID. Edits
// are stored when the sheet is left: at once with automatic saving, else after a question.
class NotesTab : public MainPart {
    Q_OBJECT
public:
    // Its steps at program end come before the other end-of-run work.
    static constexpr int kExitOrderLeave = 10;
    static constexpr int kExitOrderQuestion = 31;

    explicit NotesTab(QWidget* parent = nullptr);
    ~NotesTab() override;

    QString caption() const override;
    // The tab does not use the tree; opened on this tab, a book reads the cost-centre tree.
    TreeUse treeUse() const override;
    void build(MainWindowContext& context) override;
    void bookOpened() override;
    void bookClosing() override;
    void shown() override;

    // Places the timers' grid on the page (below the editor, right of the sheet list);
    // nullptr takes it away. The tab takes the window's timer panel when it is built.
    void setTimerPanel(QWidget* panel);

    // Shows a sheet from elsewhere (the cost centres' "Zum Merkzettel"): it becomes the
    // current sheet and the tab is shown. An unknown sheet (or "kein Merkzettel") just shows the tab.
    void showSheet(qint64 id);
    void showSheet(const QString& name);

    // The position of the shown sheet and its ID (0 while none is shown).
    int currentPosition() const;
    qint64 currentId() const;
    QString currentName() const;
    bool isModified() const;

    // What the controls do; the tests call them as a click would.
    void chooseRow(int row);
    void leaveSheet();
    void saveSheet();
    void newSheet();
    void renameSheet();
    void deleteSheet();
    void setManualOrder(bool manual);
    void setAutoSave(bool on);
    void importAsNewSheets();
    void openChosenAddress();

    std::unique_ptr<QMenu> editorMenu();

    NoteEditor* editor() const { return m_editor; }
    NoteToolbar* toolbar() const { return m_toolbar; }
    SheetListPanel* listPanel() const { return m_listPanel; }
    SheetList* sheetList() const;
    QLabel* listLabel() const;
    SheetFiles* files() const { return m_files; }
    QWidget* timerArea() const { return m_timerArea; }

    // The name dialog; tests put answers in its place.
    std::function<std::optional<QString>(const QString& caption, const QString& preset)> askName;

private:
    void connectEditor();
    void connectParts();
    void loadList(bool reloadSheet);
    void loadSheet(int position);
    void loadSheetId(qint64 id);
    void sheetDisplayed();
    void editorLeft();
    void afterMove(int from, int to);
    void updateListLabel();
    void updateModifiedState();
    void applySettings();
    bool bookOpen() const;
    QString styleName() const;

    MainWindowContext* m_context = nullptr;
    BookSession* m_session = nullptr;
    Settings* m_settings = nullptr; // the context's, from build()
    bool m_filling = false;

    NoteEditor* m_editor = nullptr;
    NoteToolbar* m_toolbar = nullptr;
    SheetListPanel* m_listPanel = nullptr;
    ShownSheet* m_sheet = nullptr;
    SheetFiles* m_files = nullptr;
    QWidget* m_timerArea = nullptr;
    QVBoxLayout* m_timerLayout = nullptr;
    QWidget* m_timerPanel = nullptr;
};
