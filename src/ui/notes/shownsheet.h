#pragma once

#include "notes/notesheets.h"

#include <QObject>

class BookSession;
class Settings;
class NoteEditor;

// The note sheet on the page: which one it is, the text it was read as, and storing the
// edits over that text. When another program wrote the sheet meanwhile, the user chooses
// whose page stays (or both, one below the other); nothing is replaced unasked.
class ShownSheet : public QObject {
    Q_OBJECT
public:
    // How leaving the shown sheet ended.
    enum class Left { Unchanged, Stored, Declined, Failed };

    ShownSheet(NoteEditor* editor, QObject* parent = nullptr);

    void setSession(BookSession* session) { m_session = session; }
    // The settings that keep the last sheet shown and whether sheets are saved unasked.
    void setSettings(Settings& settings) { m_settings = &settings; }

    // The position of the shown sheet in the user's order (remembered in the settings as
    // "letztesblatt" whenever a sheet is shown), its ID (0 while none is shown) and name.
    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }
    qint64 id() const { return m_id; }
    // Which sheet the page stands for until the next one is shown.
    void setId(qint64 id) { m_id = id; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    bool isModified() const;
    // Whether the book holds another page, colour or name for the shown sheet than the one
    // last read or stored here (another program's write, or a save taken back).
    bool differsFromBook() const;

    void display(const NoteSheets::Sheet& sheet);
    void showNone();
    // Writes the page over the text it was read as; false when it could not be stored
    // (the user was told why).
    bool store();
    // The leave step: stores at once with automatic saving, else asks. Declined edits are
    // dropped unless keepDeclined.
    Left leave(bool keepDeclined);
    // The question at program end for a sheet still not stored.
    static QString exitQuestion();
    void askAtExit();

Q_SIGNALS:
    // A sheet is on the page now, or none is.
    void displayed();
    void cleared();

private:
    bool bookOpen() const;
    QByteArray mergedWith(const NoteSheets::Sheet& theirs) const;

    NoteEditor* m_editor;
    BookSession* m_session = nullptr;
    Settings* m_settings = nullptr;
    int m_position = 1;
    qint64 m_id = 0;
    QString m_name;
    NoteSheets::Sheet m_base; // the shown sheet as last read from or written to the book
};
