#pragma once

#include "app/messages.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class Book;

// Creates a book with the whole schema at path (the standard categories when asked) and
// leaves it open in book.
void openNewBook(Book& book, const QString& path, bool standardCategories = true);

// A fresh program home in a temporary folder, with scripted messages installed.
class TestHome {
public:
    TestHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const;
    ScriptedMessages& messages() { return *m_messages; }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<ScriptedMessages> m_messages;
};
