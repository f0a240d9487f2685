#pragma once

#include "notes/sheetexport.h"

#include <QObject>
#include <QStringList>
#include <functional>

class Book;
class BookSession;
class NoteEditor;
class QWidget;
class ShownSheet;

// Note sheets to and from files: a file read into the shown sheet or as new sheets, the
// shown page or every stored sheet written as RTF or plain text. The file dialogs start
// in the folder used last.
class SheetFiles : public QObject {
    Q_OBJECT
public:
    SheetFiles(ShownSheet& sheet, NoteEditor* editor, QWidget* dialogParent);

    void setSession(BookSession* session) { m_session = session; }

    // The shown sheet's page takes the file's text; it is stored when the sheet is left
    // or saved.
    void importIntoSheet();
    // Each chosen file becomes a new sheet named after it.
    struct NewSheets {
        qint64 lastId = 0; // 0 when none was made
        QStringList problems;
    };
    NewSheets importAsNewSheets(Book& book);
    // The page as shown; edits not stored yet stay pending for the book.
    void exportSheet();
    // Every stored sheet into a chosen folder; the shown sheet's edits go to the book first.
    void exportAll(SheetExport::Format format);

    // The standard dialogs; tests put answers in their place.
    // Returns the chosen path and the chosen filter's index (0 RTF, 1 text).
    std::function<QString(const QString& caption, const QString& filter, int* filterIndex)> chooseOpenFile;
    std::function<QStringList(const QString& caption, const QString& filter)> chooseOpenFiles;
    std::function<QString(const QString& caption, const QString& suggested, const QString& filter,
                          int* filterIndex)>
        chooseSaveFile;
    std::function<QString(const QString& caption, const QString& start)> chooseFolder;

Q_SIGNALS:
    // The page holds an imported file now.
    void pageImported();

private:
    void useStandardDialogs(QWidget* parent);
    bool bookOpen() const;

    ShownSheet& m_sheet;
    NoteEditor* m_editor;
    BookSession* m_session = nullptr;
    QString m_lastFolder;
};
