#pragma once

#include "bookings/bookingindex.h"
#include "settingsrowcopy.h"
#include "store/book.h"
#include "store/schema.h"
#include "store/settingsrow.h"
#include "utilities/mainpassword.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// What the category tree has selected; read by the views it drives.
struct CategorySelection {
    // 0 root, 1 main category with sub-categories, 2 main category without, 3 sub-category
    int level = 0;
    bool all = true; // root selected: every category
    QString main;    // selected main category (the parent's name when a sub-category is selected)
    QString sub;     // selected sub-category, empty otherwise
};

// The period and selection the views of a book show. The session keeps it; its setters
// change it and tell the views with one viewChanged() per change.
struct ViewState {
    // Current period: today when a book opens, moved by the calendar and the period bar.
    int year = 0;
    int month = 0;
    // The period kind the user chose: 0 month, 1 year, 2 up to the end of the year. A tab
    // that shows whole years only shows the year without changing it.
    int periodKind = 0;

    CategorySelection selection;
    bool subcategoriesHidden = false;
};

// What of the view state changed.
enum class ViewChange {
    Period = 0x1, // year or month
    PeriodKind = 0x2,
    Selection = 0x4,
    SubcategoriesHidden = 0x8,
};
Q_DECLARE_FLAGS(ViewChanges, ViewChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(ViewChanges)

// One open book and everything the program keeps about it while it is open: the settings
// row, the one-off interval's label, the main password, the outcome of the schema check,
// the period and selection the views show, and the open-book and close-book sequences to
// which each part of the program adds its step. It turns what the core's writes report
// into signals, so views follow changes instead of being refreshed by hand. It holds no
// state in globals, so several sessions may exist at once; the other book of a transfer
// or a savings display is not a session but attached or opened read-only by the core.
class BookSession : public QObject {
    Q_OBJECT
public:
    // Places of the steps of the open-book sequence; a part adds its step at its place.
    enum OpenStep : int {
        StepStatus = 300,
        StepPasswordWarning = 800,
        StepTitle = 900,
        StepTree = 1000,
        StepCalendar = 1030,
        StepFavourites = 1040,
        StepBookings = 1100,
        StepSavings = 1200,
        StepTimers = 1300,
        StepQuickStart = 1400,
        StepLast = 2000,
    };
    // Places of the steps of the close-book sequence; the session writes the settings row's
    // cash fields last, at CloseSettingsRow.
    enum CloseStep : int { CloseViews = 100, CloseSettingsRow = 900 };

    explicit BookSession(QObject* parent = nullptr);
    ~BookSession() override;

    // Opens a book file: checks, creates or upgrades its schema (then opens it anew), reads
    // the book's state and runs every open step in order. False with the German reason
    // when the file cannot be opened or is no book; what the schema check has to say comes
    // by told() before the open steps run.
    bool open(const QString& path, QString* error = nullptr);
    // Opens again a book the program itself closed for a while (a backup copies it closed).
    // The open steps run as at any opening; isReopening() tells those that ask the user
    // something once per opening to leave it at the first.
    bool reopen(const QString& path, QString* error = nullptr);
    bool isReopening() const { return m_reopening; }
    // Why an empty (0-byte) book file is not opened: it is never made a new book unasked.
    static QString emptyFileText(const QString& path);
    // Runs the close steps, writes the cash fields, closes the book.
    void close();
    // A new book's schema gets the standard categories.
    void setStandardCategoriesForNew(bool on) { m_standardCategories = on; }
    // The key set and default main password of the settings, for the passwords a new or
    // upgraded book receives and for the main password still in the old scrambled form.
    // The owner hands them over before the first opening.
    void setPasswordSettings(const PasswordSettings& passwords) { m_passwords = passwords; }
    const PasswordSettings& passwordSettings() const { return m_passwords; }

    bool isOpen() const;
    Book& book() { return *m_book; }
    QString path() const;
    QString fileName() const;

    // The outcome of the schema check of the last opening.
    BookSchema::Outcome schemaOutcome() const { return m_schema.outcome; }
    QString versionText() const { return m_schema.versionText; }
    int versionNumber() const { return m_schema.versionNumber; }

    // The question when values of the settings row were changed in another program window
    // meanwhile; its answer 2 ("Andere übernehmen") keeps those. Without it, the values
    // of this window are kept.
    void setConflictQuestion(std::function<int(const Question&)> ask) {
        m_row.setConflictQuestion(std::move(ask));
    }

    void addOpenStep(int order, std::function<void()> step);
    void addCloseStep(int order, std::function<void()> step);

    // The settings row as read when the book opened, with the changes made since.
    const SettingsRow::Values& settingsRow() const { return m_row.values(); }
    // Writes the info header line into the book. When another program changed it since it
    // was read, the user chooses which one stays; false when it could not be written.
    bool setInfoHeader(const QString& text);
    // The cash fields change in memory and are written when the book closes.
    void setCashFields(const QString& cashSum, const QString& furtherAmount, const QString& furtherName) {
        m_row.setCashFields(cashSum, furtherAmount, furtherName);
    }
    void setExtra(bool on) { m_row.setExtra(on); }
    void setEvaluationYear(int year) { m_row.setEvaluationYear(year); }
    // The row read anew: a value not changed here takes what the book holds; one changed
    // here stays until it is written.
    void reloadSettingsRow();
    // When another program (a second start on a book on shared storage) has written the book
    // since the last look, the settings row is read anew and changedExternally() tells the
    // views. Returns whether there was such a change.
    bool checkExternalChanges();
    // Another book was written in the same transaction as this one (the other side of a
    // transfer taken back or done again): the views that read other books read them anew.
    void noteOtherBookChanged(const QString& path) { Q_EMIT otherBookChanged(path); }

    // The label of the one-off interval (Fristen_TB row 1): "einmalig", "-", "*" or "#".
    QString oneOffLabel() const { return m_oneOffLabel; }
    void setOneOffLabel(const QString& label);
    // The key of the one-off interval; bookings with it are single bookings.
    static constexpr int OneOffInterval = 1;

    // More than the placeholder company "Keine Angabe".
    bool hasCompanies() const { return m_hasCompanies; }

    MainPassword& mainPassword() { return m_password; }

    // The copy of the book's bookings in memory that the bookings view is computed from.
    // It is read in the background when the book opens and again when another program
    // changed the file. While it is being read, views whose SQL would read much of a big
    // book show that they wait for it (indexReady() follows); when it cannot serve the
    // book (a booking in a form it does not reproduce, or a failed read) views use SQL.
    const Bookings::BookingIndex& bookingIndex() const { return m_index; }
    bool isIndexReady() const { return m_index.isReady(); }
    bool isIndexLoading() const { return !m_index.isReady() && m_index.loading(); }
    // Starts reading the copy anew in the background when another program has changed the
    // file; returns whether it did (the copy is not ready until indexReady()).
    bool refreshIfChangedExternally();
    // A write of this program on a connection of its own (a long task run in the
    // background) has committed: the views follow it as they follow the book's own notes.
    void noteWrittenElsewhere(BookChanges what, const QList<qint64>& bookingNrs);

    // The period and selection the views show.
    const ViewState& view() const { return m_view; }
    // Each setter tells the views, also when the value stays (a view asked to show the same
    // month again shows it anew).
    void setPeriod(int year, int month);
    void setPeriodKind(int kind);
    void setSelection(const CategorySelection& selection);
    void setSubcategoriesHidden(bool hidden);
    // Back to today's month in the given kind with every category, told as one change.
    void resetView(int kind);

Q_SIGNALS:
    // What the user is to be told: the schema check's notices while a book opens, a
    // settings row that could not be written when it closes.
    void told(const QList<Notice>& notices);
    void opened();
    void closing();
    void closed();
    // Bookings were written, changed or deleted (numbers when known; all: many or unknown).
    void bookingsChanged(const QList<qint64>& nrs, bool all);
    void categoriesChanged();
    void settingsRowChanged();
    // The period, the period kind, the tree's selection or the sub-category switch changed.
    void viewChanged(ViewChanges what);
    // Every committed change, for the parts that watch other tables.
    void changed(BookChanges what);
    // The copy of the bookings in memory is ready (after opening or a reload).
    void indexReady();
    // Another program has written the book; views read what they show anew, keeping edits
    // not stored yet.
    void changedExternally();
    // See noteOtherBookChanged().
    void otherBookChanged(const QString& path);

private:
    struct Step {
        int order;
        int added;
        std::function<void()> run;
    };
    void runSteps(std::vector<Step> steps);
    void readBookState();
    void bookChanged(BookChanges what, const QList<qint64>& nrs, bool all);
    void startIndexLoad(bool stale = false);
    void finishIndexLoad();

    std::unique_ptr<Book> m_book;
    Bookings::BookingIndex m_index;
    bool m_standardCategories = false;
    bool m_reopening = false;
    PasswordSettings m_passwords;
    BookSchema::Result m_schema;
    SettingsRowCopy m_row;
    qint64 m_seenVersion = -1;     // the book's data version when last looked at
    QString m_oneOffLabel = QStringLiteral("einmalig");
    bool m_hasCompanies = false;
    MainPassword m_password;
    ViewState m_view;
    std::vector<Step> m_openSteps;
    std::vector<Step> m_closeSteps;
    int m_added = 0;
    bool m_closing = false;
};
