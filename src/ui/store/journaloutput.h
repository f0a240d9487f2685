#pragma once

#include <QPointer>
#include <QString>

class BookSession;
class QWidget;
struct Report;

namespace JournalModels {
template <class Columns> class List;
struct EntryColumns;
} // namespace JournalModels

// The journal's list as it is filtered, printed (preview, printer, PDF) and written into a
// CSV file: each operation on a line of its own and the values it changed under it.
class JournalOutput {
public:
    using Entries = JournalModels::List<JournalModels::EntryColumns>;
    // window: the parent of the dialogs; session and entries: the journal window's.
    JournalOutput(QWidget* window, const QPointer<BookSession>& session, Entries& entries);

    // filter and closings: the window's texts for the head of the pages.
    Report report(const QString& filter, const QString& closings);
    void print(const QString& filter, const QString& closings);
    bool saveAsPdf(const QString& filter, const QString& closings);
    // Whether a file was written.
    bool exportCsv();

private:
    bool bookOpen() const;

    QWidget* m_window;
    const QPointer<BookSession>& m_session;
    Entries& m_entries;
};
