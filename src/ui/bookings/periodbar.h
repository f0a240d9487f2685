#pragma once

// The period panel above the tabs: month and year with their lists and step buttons,
// the three period kinds, "Save Zeitraum", the reset button and "Ausw.-Festk.".
//
// How the main window uses it:
//   - create it once and put it above the tabs; BookingsTab::attachPeriodBar(bar);
//   - setSession(&session) once: when a book opens, the bar fills the year list from
//     Zusatztabelle.startjahr, selects the stored kind letzteauswahl and sets the reset
//     caption, before the bookings are shown;
//   - after every tab switch call tabShown(index) (the tab's index, 0 "Buchungen" … 6):
//     "Charts" (3) forces the year view and disables "alles bis Ende"; "Jahresübersicht"
//     (4) shows the year view without changing the remembered kind and disables the month
//     buttons and the reset button; every other tab gets the remembered kind back;
//   - periodChanged(): month or year moved; refresh the calendar, holidays, events, the
//     savings label and the charts / annual tab when showing (BookingsTab rebuilds itself);
//   - periodKindChanged(kind): the user chose a kind (Charts refresh its charts);
//   - resetRequested(withSort): the reset ran (today, stored kind); close the fixed-cost
//     evaluation and yearly-sums panels if open, select the tree's root "Alle Kategorien
//     anzeigen" and focus the tree (BookingsTab resets its filters and rebuilds);
//   - evaluationRequested(): "Ausw.-Festk." (enabled by setEvaluationAvailable(true)).
// The period lives in the session's view state; moving it tells the session.

#include <QWidget>

#include "session/booksession.h"

class Book;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class PeriodBar : public QWidget {
    Q_OBJECT
public:
    enum Tab { TabBookings = 0, TabCharts = 3, TabAnnualOverview = 4 };

    explicit PeriodBar(QWidget* parent = nullptr);

    // The session whose period the bar shows; when a book opens, the bar takes the stored
    // period kind and start year from its settings row before the views are built.
    void setSession(BookSession* session);
    Book* book() const;

    int year() const;
    int month() const;
    int periodKind() const;
    int currentTab() const { return m_tab; }

    // Moves the period (as the buttons and lists do, signals included).
    void setPeriod(int year, int month);
    void stepMonth(int delta);
    void stepYear(int delta);
    // A choice of the period kind as a click makes it (remembered unless on the annual tab).
    void choosePeriodKind(int kind);
    void tabShown(int tab);
    // The reset button: today, the stored kind; resetRequested follows.
    void reset();
    // "Save Zeitraum".
    void savePeriod();
    bool includeSortInReset() const;
    void setEvaluationAvailable(bool available);

    // The year list as filled after a connection: from the start year (else this year)
    // up to this year plus two.
    QStringList yearEntries() const;
    QString resetCaption() const;

Q_SIGNALS:
    void periodChanged();
    void periodKindChanged(int kind);
    void resetRequested(bool withSort);
    void evaluationRequested();

private:
    void build();
    void fillYearList(const QString& startjahr);
    void fillYears(int from, int to);
    void showPeriod();
    void showKind();
    void setKindQuietly(int kind);
    void updateResetCaption(int storedKind);
    int storedKind() const;

    void bookOpened();
    ViewState& vs() const;

    BookSession* m_session = nullptr;
    mutable ViewState m_ownView; // until a session is set
    int m_tab = 0;
    int m_yearFrom = 0;
    QLineEdit* m_monthField = nullptr;
    QLineEdit* m_yearField = nullptr;
    QComboBox* m_monthList = nullptr;
    QComboBox* m_yearList = nullptr;
    QPushButton* m_monthBack = nullptr;
    QPushButton* m_monthForward = nullptr;
    QPushButton* m_yearBack = nullptr;
    QPushButton* m_yearForward = nullptr;
    QRadioButton* m_kindRadios[3] = {};
    QButtonGroup* m_kindGroup = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_resetButton = nullptr;
    QCheckBox* m_withSortBox = nullptr;
    QPushButton* m_evaluationButton = nullptr;
    bool m_quiet = false;
};
