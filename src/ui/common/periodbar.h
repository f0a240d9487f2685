#pragma once

// The period panel above the tabs: month and year with their lists and step buttons,
// the three period kinds, "Save Zeitraum", the reset button and "Ausw.-Festk.".
//
// The period and the chosen kind live in the book session: the bar shows them and moves
// them through the session's setters, and every view follows the session's viewChanged().
// When a book opens, the bar fills the year list from Zusatztabelle.startjahr and sets the
// reset caption. The main window tells it how the tab shown uses the period (tabShown).
// Its reset sets today's month, the stored kind and every category; resetRequested(withSort)
// comes first, so that views put back their own filters before they are built anew.
// "Ausw.-Festk." (evaluationButton) belongs to the part that carries it out.

#include <QWidget>

#include "session/booksession.h"
#include "ui/common/mainpart.h"

class Book;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

class PeriodBar : public QWidget {
    Q_OBJECT
public:
    PeriodBar(BookSession& session, QWidget* parent = nullptr);

    Book* book() const;

    int year() const;
    int month() const;
    // The kind shown: the chosen one, or the year on a tab that shows whole years only.
    int periodKind() const;

    // Moves the period (as the buttons and lists do).
    void setPeriod(int year, int month);
    void stepMonth(int delta);
    void stepYear(int delta);
    // A choice of the period kind as a click makes it (kept as it is on a tab that shows
    // whole years only).
    void choosePeriodKind(int kind);
    // Another tab is shown; the bar offers what it uses of the period.
    void tabShown(PeriodUse use);
    // The reset button: today, the stored kind, every category; resetRequested comes first.
    void reset();
    // "Save Zeitraum".
    void savePeriod();
    bool includeSortInReset() const;
    // "Ausw.-Festk." (disabled until its part enables it).
    QPushButton* evaluationButton() const { return m_evaluationButton; }

    // The year list as filled after a connection: from the start year (else this year)
    // up to this year plus two.
    QStringList yearEntries() const;
    QString resetCaption() const;

Q_SIGNALS:
    // The reset is about to set the period: views reset their own filters (withSort: the
    // sort back to the date too) and close what covers them.
    void resetRequested(bool withSort);

private:
    void build();
    // Year and month back and forward around the month and year fields.
    void addSteppers(QHBoxLayout* row);
    void addPeriodLists(QHBoxLayout* row);
    // Month, year or everything up to the year's end.
    void addKindChoice(QHBoxLayout* row);
    // "Save Zeitraum", the reset with its sort option, and "Ausw.-Festk." at the end.
    void addSaveAndReset(QHBoxLayout* row);
    void fillYearList(const QString& startYear);
    void fillYears(int from, int to);
    void showPeriod();
    void showKind();
    void updateResetCaption(int storedKind);
    int storedKind() const;
    void bookOpened();
    const ViewState& vs() const { return m_session.view(); }

    BookSession& m_session;
    PeriodUse m_use = PeriodUse::AnyKind;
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
};
