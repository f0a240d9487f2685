#pragma once

#include "notes/sheetexport.h"
#include "ui/common/mainpart.h"

#include <QColor>
#include <functional>
#include <memory>
#include <optional>

class NoteEditor;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTextCharFormat;
class QToolButton;
class QVBoxLayout;
class SheetList;

// The tab "Merkzettel / Timer": named rich-text note sheets with a small word-processor
// toolbar, the list of sheets in the user's own or alphabetical order with the buttons to
// create, rename and delete them, export and import as RTF or plain text, and a place for
// the timers.
//
// The shown sheet is the "current sheet number" (its position, remembered in the settings
// as "letztesblatt"); everything written addresses the sheet by its ID. Edits are stored
// when the sheet is left: at once with automatic saving, else after a question.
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
    int currentPosition() const { return m_current; }
    qint64 currentId() const { return m_currentId; }
    QString currentName() const { return m_currentName; }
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
    void chooseTextColour();
    void choosePageColour();
    void importIntoSheet();
    void importAsNewSheets();
    void exportSheet();
    void exportAll(SheetExport::Format format);
    void openChosenAddress();

    std::unique_ptr<QMenu> editorMenu();

    NoteEditor* editor() const { return m_editor; }
    SheetList* sheetList() const { return m_list; }
    QLabel* listLabel() const { return m_listLabel; }
    QCheckBox* dragBox() const { return m_dragBox; }
    QPushButton* orderSwitch() const { return m_orderSwitch; }
    QPushButton* saveSwitch() const { return m_saveSwitch; }
    QToolButton* saveButton() const { return m_saveButton; }
    QComboBox* fontBox() const { return m_fontBox; }
    QSpinBox* sizeBox() const { return m_sizeBox; }
    QToolButton* boldButton() const { return m_bold; }
    QToolButton* italicButton() const { return m_italic; }
    QToolButton* underlineButton() const { return m_underline; }
    QToolButton* bulletButton() const { return m_bullets; }
    QToolButton* alignButton(Qt::Alignment align) const;
    QWidget* timerArea() const { return m_timerArea; }

    // The standard dialogs; tests put answers in their place.
    std::function<std::optional<QString>(const QString& caption, const QString& preset)> askName;
    std::function<QColor(const QColor& start, const QString& title)> chooseColour;
    // Returns the chosen path and the chosen filter's index (0 RTF, 1 text).
    std::function<QString(const QString& caption, const QString& filter, int* filterIndex)> chooseOpenFile;
    std::function<QStringList(const QString& caption, const QString& filter)> chooseOpenFiles;
    std::function<QString(const QString& caption, const QString& suggested, const QString& filter,
                          int* filterIndex)>
        chooseSaveFile;
    std::function<QString(const QString& caption, const QString& start)> chooseFolder;

    // The question at program end for a sheet still not stored.
    static QString exitQuestion();

private:
    void buildToolbar(QWidget* bar);
    void buildLowerPart(QWidget* lower);
    void loadList(bool reloadSheet);
    void loadSheet(int position);
    void showNoSheet();
    void display(const NoteSheets::Sheet& sheet);
    void loadSheetId(qint64 id);
    bool storeShown();
    // How leaving the shown sheet ended.
    enum class Left { Unchanged, Stored, Declined, Failed };
    // The leave step: stores at once with automatic saving, else asks. Declined edits are
    // dropped unless keepDeclined.
    Left leave(bool keepDeclined);
    void editorLeft();
    void afterMove(int from, int to);
    void updateListLabel();
    void updateModifiedState();
    void syncToolbar();
    void setTypingFont(const QString& family);
    void setTypingSize(int size);
    void mergeFormat(const QTextCharFormat& format);
    void toggleBullets();
    void captionSwitches();
    void untickDragging();
    void askAtExit();
    void applySettings();
    bool bookOpen() const;
    QString styleName() const;

    MainWindowContext* m_context = nullptr;
    BookSession* m_session = nullptr;
    int m_current = 1;
    qint64 m_currentId = 0;
    QString m_currentName;
    NoteSheets::Sheet m_base; // the shown sheet as last read from or written to the book
    bool m_filling = false;
    bool m_syncing = false;
    QColor m_textColour = Qt::black;
    QString m_lastFolder;

    QWidget* m_toolbar = nullptr;
    NoteEditor* m_editor = nullptr;
    SheetList* m_list = nullptr;
    QLabel* m_listLabel = nullptr;
    QCheckBox* m_dragBox = nullptr;
    QPushButton* m_orderSwitch = nullptr;
    QPushButton* m_saveSwitch = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_renameButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QToolButton* m_saveButton = nullptr;
    QToolButton* m_importButton = nullptr;
    QToolButton* m_exportButton = nullptr;
    QComboBox* m_fontBox = nullptr;
    QSpinBox* m_sizeBox = nullptr;
    QToolButton* m_textColourButton = nullptr;
    QToolButton* m_pageColourButton = nullptr;
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QToolButton* m_underline = nullptr;
    QToolButton* m_alignLeft = nullptr;
    QToolButton* m_alignCentre = nullptr;
    QToolButton* m_alignRight = nullptr;
    QToolButton* m_bullets = nullptr;
    QWidget* m_timerArea = nullptr;
    QVBoxLayout* m_timerLayout = nullptr;
    QWidget* m_timerPanel = nullptr;
};
