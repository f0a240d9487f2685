#include "testsupport.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "store/book.h"
#include "store/schema.h"

#include <QDir>

TestHome::TestHome() : m_messages(std::make_shared<ScriptedMessages>()) {
    Home::set(m_dir.path());
    Messages::install(m_messages);
    Settings::instance() = Settings();
}

QString TestHome::file(const QString& name) const {
    return QDir(m_dir.path()).filePath(name);
}

void openNewBook(Book& book, const QString& path, bool standardCategories) {
    QString error;
    if (!Book::createEmpty(path, &error) || !book.open(path, &error))
        qFatal("%s", qPrintable(error));
    BookSchema::create(book, standardCategories);
}
