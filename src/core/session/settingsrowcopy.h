#pragma once

#include "app/notice.h"
#include "store/settingsrow.h"

#include <QString>
#include <QStringList>
#include <functional>

class Book;

// The program's copy of an open book's settings row: the values as read when the book
// opened, with the changes made here since. A value is written back only when it changed
// here, so what another program window wrote to the other values stays; when that window
// changed the same value meanwhile, the user is asked which one stays.
class SettingsRowCopy {
public:
    const SettingsRow::Values& values() const { return m_row; }

    // Reads the row afresh, dropping what was changed here.
    void read(Book& book);
    void clear();
    // The row read anew: a value not changed here takes what the book holds; one changed
    // here stays until it is written.
    void reload(Book& book);
    // Writes these columns where they changed here, in one operation. False when the book
    // has no settings row or its values kept changing under the question; DbError on a
    // failure.
    bool write(Book& book, const QStringList& columns);

    // Changes in memory, written by write().
    void setInfoHeader(const QString& text) { m_row.infoHeader = text; }
    void setCashFields(const QString& cashSum, const QString& furtherAmount, const QString& furtherName);
    void setExtra(bool on) { m_row.extra = on; }
    void setEvaluationYear(int year) { m_row.firstSumsYear = year; }

    // See BookSession::setConflictQuestion().
    void setConflictQuestion(std::function<int(const Question&)> ask) { m_askConflict = std::move(ask); }

private:
    SettingsRow::Values m_row;
    SettingsRow::Values m_rowBase; // as last read from the book
    std::function<int(const Question&)> m_askConflict;
};
