#pragma once

// The window "Änderungsprotokoll": every operation written into the open book, newest
// first, with its time, name, kind and the program that made it; filtered by period and
// kind, or to the changes of one booking ("Verlauf dieser Buchung" of the bookings grid's
// popup). The entry chosen shows the rows it changed, before and after. The list as
// filtered prints through the report printer (preview, printer, PDF) and goes into a CSV
// file; "Protokoll bereinigen bis <Datum>" removes the entries up to a day after a
// question, itself recorded in the journal.
//
// It follows its book session: every change of the book, of this program or another one,
// shows in the list; it empties when the book closes. It carries out the main menu's entry
// MenuAenderungsprotokoll and adds "Verlauf dieser Buchung" to the bookings grid's popup.

#include "store/journal.h"
#include "ui/common/mainpart.h"

#include <QPointer>
#include <memory>

class DateField;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class JournalOutput;
struct Report;

namespace JournalModels {
template <class Columns> class List;
struct EntryColumns;
struct ChangeColumns;
} // namespace JournalModels

class JournalWindow : public MainPart {
    Q_OBJECT
public:
    explicit JournalWindow(QWidget* parent = nullptr);
    ~JournalWindow() override;

    void build(MainWindowContext& context) override;
    void bookOpened() override;
    void bookClosing() override;
    // The book whose journal the window shows (the context's session once built).
    void setSession(BookSession* session);

    // Shows the window with every entry (the filter's period and kind as they were).
    void showJournal();
    // Shows the window with the entries that changed this booking, the newest chosen.
    void showBookingHistory(qint64 bookingNr);
    // Adds "Verlauf dieser Buchung" to the bookings grid's popup.
    void addToGridMenu(QMenu* menu, qint64 bookingNr);

    // The filter the fields and the booking give now.
    JournalFilter filter() const;
    // Reads the entries anew, keeping the one chosen.
    void reload();
    // Chooses the entry in the list's row.
    void chooseRow(int row);

    // The list as filtered, as a printable report and as a CSV file (through the save
    // dialog); the CSV returns whether a file was written.
    Report report();
    void print();
    bool saveAsPdf();
    bool exportCsv();
    // "Protokoll bereinigen bis <Datum>": the date of the field "bis"; asks first.
    bool purge();

    QTableView* entryList() const { return m_entryList; }
    QTableView* changeList() const { return m_changeList; }
    DateField* fromField() const { return m_from; }
    DateField* toField() const { return m_to; }
    QComboBox* kindBox() const { return m_kindBox; }
    QPushButton* purgeButton() const { return m_purgeButton; }
    // How far the book is closed ("Abgeschlossen bis …").
    QLabel* closingLabel() const { return m_closingLabel; }
    // The entries listed and the rows of the one chosen, as the lists show them (as far as
    // they are read: both lists read on in pages as they are scrolled).
    int entryCount() const;
    QStringList entryTexts(int row) const;
    int changeCount() const;
    QStringList changeTexts(int row) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildUi();
    // Period "von" / "bis", the kind, and the booking whose history is shown.
    QHBoxLayout* buildFilterRow();
    // The entries above, the values the chosen one changed below.
    QSplitter* buildLists();
    // The count, printing and export, the purge and "Schließen".
    QHBoxLayout* buildButtonRow();
    void showChanges();
    void updateFilterTexts();
    QString filterDescription() const;
    // The closings: the newest for the window, all of them for the print.
    QString closingText() const;
    QString closingsDescription() const;
    bool bookOpen() const;

    QPointer<BookSession> m_session;
    std::unique_ptr<JournalOutput> m_output;
    JournalModels::List<JournalModels::EntryColumns>* m_entries = nullptr;
    JournalModels::List<JournalModels::ChangeColumns>* m_changes = nullptr;
    QTableView* m_entryList = nullptr;
    QTableView* m_changeList = nullptr;
    DateField* m_from = nullptr;
    DateField* m_to = nullptr;
    QComboBox* m_kindBox = nullptr;
    QLabel* m_bookingLabel = nullptr;
    QPushButton* m_allButton = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_closingLabel = nullptr;
    QPushButton* m_purgeButton = nullptr;
    qint64 m_bookingNr = 0;
    qint64 m_shownEntry = 0; // whose rows the lower list shows
    QString m_bookingText;
    bool m_stale = false;
};
