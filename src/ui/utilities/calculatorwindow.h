#pragma once

#include "ui/common/mainpart.h"
#include "utilities/tapecalculator.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QAction;
class QActionGroup;
class QComboBox;
class NetGrossConverter;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// "Auto-Memory-Rechner (+,-,*,/)": the adding-machine tape beside the booking window. It
// stays open while the user works elsewhere. Results go into nine memories and can be
// handed to the booking window's amount field; the extended view adds a net/gross
// converter. While the booking window is open the calculator belongs to it (so that it
// can be used beside that modal window), may be docked at a stored offset from it, and
// closes with it. As a part of the main window it serves the bookings tab's booking window
// and grid, the calendar's "Rechner" and the window's own button "Rechner"; open at the
// end, it keeps its place for the next start.
class CalculatorWindow : public MainPart {
    Q_OBJECT
public:
    static constexpr int kSimpleWidth = 356;
    static constexpr int kExtendedWidth = 570;
    static constexpr int kExtendedShift = 214; // the wider window is docked this much further left

    explicit CalculatorWindow(QWidget* parent = nullptr);

    void build(MainWindowContext& context) override;

    TapeCalculator& calculator() { return m_calc; }

    // The booking window it sits beside and hands values to.
    void setBookingWindow(QWidget* window);
    bool bookingWindowOpen() const;

    // "Rechner" of the main window, the calendar's list panel and the holiday list.
    void toggle();
    // Shows the window as stored (or docked), unless it is shown already.
    void showCalculator();
    // "Rechner" of the booking window: show; or, docked and moved away, back to the dock;
    // or close.
    void bookingButtonClicked();
    // "Anheften" was switched on (off needs nothing): back to the dock when shown.
    void dockingSwitchedOn();
    // "Autostart" was switched on: shown at once.
    void autostartSwitchedOn();
    // "Mitte-Links-Anheften": placed once at the booking window's left and a little lower.
    void placeMiddleLeft();
    // The docked place for the current view.
    QPoint dockedPosition() const;
    // Where the calculator opens for the stored place at: beside the booking window when the
    // place was never chosen and would cover it.
    QPoint clearOfBookingWindow(const QPoint& at) const;

    // An amount picked elsewhere (the bookings grid) goes onto the tape while it is shown.
    void appendAmount(const QString& amount);
    // "Eintragen": hands the value to the booking window while it is open.
    void transfer();
    // "Position zum Anheften Speichern".
    void saveDockingOffset();

    bool isExtended() const { return m_extended; }
    void setExtended(bool on);
    void setDecimals(int decimals);
    int decimals() const { return m_calc.decimals(); }

    // Keys as typed on the tape; "\n" is Enter, "\b" Backspace.
    void typeOnTape(const QString& keys);
    void recallMemory(int index);
    void clearMemory();
    void clearTape();

    QPlainTextEdit* tape() const { return m_tape; }
    QPushButton* memoryButton(int index) const { return m_memoryButtons[index]; }
    QPushButton* transferButton() const { return m_transferButton; }
    QPushButton* extendButton() const { return m_extendButton; }
    QComboBox* decimalsList() const { return m_decimalsList; }
    QAction* decimalsAction(int decimals) const;
    QAction* saveDockingAction() const { return m_saveDocking; }
    NetGrossConverter* converter() const { return m_converter; }
    QLabel* messageLabel() const { return m_message; }

Q_SIGNALS:
    // "Eintragen" with the booking window open: the value for its amount field.
    void transferRequested(const QString& value);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenu();
    QVBoxLayout* buildTape();
    QVBoxLayout* buildMemoryButtons();
    void buildFooter(QVBoxLayout* outer);
    void render();
    void showMessage(const QString& text);
    void applyWidth();
    void placeAt(const QPoint& pos);
    QSize frameSize() const;
    void belongTo(QWidget* parent);
    bool tapeKey(QKeyEvent* e);
    void bookingWindowShown();
    void bookingWindowHidden();

    TapeCalculator m_calc;
    QPointer<QWidget> m_bookingWindow;
    QPointer<QWidget> m_home; // the parent while the booking window is closed
    bool m_extended = false;
    bool m_rendering = false;

    QPlainTextEdit* m_tape;
    QList<QPushButton*> m_memoryButtons;
    QList<QAction*> m_memoryActions;
    QPushButton* m_transferButton;
    QPushButton* m_extendButton;
    QComboBox* m_decimalsList;
    QActionGroup* m_decimalsGroup;
    QAction* m_saveDocking;
    QLabel* m_message;
    NetGrossConverter* m_converter;
};
