#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class MainPart;
class QMenu;

// A tab that lends its place to another part's panel (the bookings tab to the annual sums
// and the fixed-cost evaluation); its own view is not rebuilt while a panel covers it.
class CoverHost {
public:
    virtual ~CoverHost() = default;
    virtual MainPart* coveredTab() = 0;
    virtual void showCover(QWidget* panel) = 0;
    virtual void hideCover() = 0;
    // The panel that covers the tab; nullptr while the tab shows its own view.
    virtual QWidget* cover() const = 0;
};

// Requests between parts that do not know each other's classes (MainWindowContext::links()).
// The part that asks connects its own signal to the request here, the part that carries it
// out connects the request to itself; both do so in build(), in any order. What one part
// lends another while the window is built is kept here with a signal when it comes.
class PartLinks : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The bookings tab as a place for other panels.
    void setBookingsCover(CoverHost* host) { m_bookingsCover = host; }
    CoverHost* bookingsCover() const { return m_bookingsCover; }

    // The booking window ("Ausgabe/Einnahme buchen"), which the calculator docks to.
    void setBookingWindow(QWidget* window) {
        m_bookingWindow = window;
        Q_EMIT bookingWindowChanged(window);
    }
    QWidget* bookingWindow() const { return m_bookingWindow; }

    // The bank block offers its buttons to the reconciliation window.
    void offerBankButtons() {
        m_bankButtons = true;
        Q_EMIT bankButtonsOffered();
    }
    bool bankButtonsAvailable() const { return m_bankButtons; }

Q_SIGNALS:
    // The bookings grid's popup is being filled: after the booking's own commands other
    // parts add theirs (the booking under the cursor, 0 with none).
    void bookingsMenuFilling(QMenu* menu, qint64 nr);
    // An amount of the bookings grid was clicked (for the calculator when open).
    void bookingAmountClicked(const QString& amountWithoutSign);
    // "Gehe zu: <Kostenstelle>" (empty for "Keine Angabe") and "Gehe zu: <Firma>".
    void goToCostCentre(const QString& name);
    void goToCompany(const QString& name);
    // "Summe/Datum ab: ": the series of the booking's cost centre from this booking on.
    void changeSeriesRequested(qint64 costCentreNr, qint64 bookingNr);
    // "Jahressummen" of the bookings grid's popup, and whether it can be chosen.
    void annualSumsRequested();
    void annualSumsAvailable(bool available);

    void bookingWindowChanged(QWidget* window);
    // From the booking window to the calculator: its button "Rechner", "Autostart" and
    // "Anheften" switched on, and the place middle left.
    void calculatorButtonClicked();
    void calculatorAutostartOn();
    void calculatorDockingOn();
    void calculatorMiddleLeftRequested();
    // The calculator's value taken into the booking window's amount.
    void calculatorValueTaken(const QString& value);

    void bankButtonsOffered();
    // The bank buttons of the reconciliation window.
    void bankUserRequested();
    void bankPasswordRequested();
    void bankSiteRequested();

    // A main password typed in one place (the bank block, the company tab's login box) is
    // taken by the others; from is the part that had it.
    void mainPasswordLeft(const QString& text, QObject* from);
    void mainPasswordChanged();

    // "Notizen" of a cost centre: the notes tab shows that sheet.
    void noteSheetRequested(qint64 sheetId);
    // The colour settings panel was shown or hidden (it covers the to-do list's heading).
    void designPanelShown(bool shown);

private:
    CoverHost* m_bookingsCover = nullptr;
    QPointer<QWidget> m_bookingWindow;
    bool m_bankButtons = false;
};
