#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <functional>
#include <vector>

class QAbstractButton;
class QAbstractItemView;
class QWidget;

// The program's look in one place: the style in force (Fusion with a palette per style
// name) and the own colour roles of the settings painted onto the controls that carry them.
//
// A window takes part with one line per control, right after creating it:
//     Appearance::instance().addData(m_list);          // background colour, readable text
//     Appearance::instance().addStriped(m_grid);       // same, plus the stripes option
//     Appearance::instance().addActiveDisplay(m_box);  // active display colours
//     Appearance::instance().addSelectionList(m_list); // background, selection in active colours
//     Appearance::instance().addHeading(m_title);      // highlight colour while "Einzelne Faerben"
//     Appearance::instance().addHighlighted(m_label);  // always the highlight colour
//     Appearance::instance().addHint(m_note);          // grey hint / red warning text that
//     Appearance::instance().addWarning(m_error);      //   reads on dark and light styles
//     Appearance::instance().addActiveButton(b, [this] { return stateOn(); });
//     Appearance::instance().addIndicator(frame, [b] { return b->isChecked(); });
// The controls are painted at once and again after every change of the colours; controls
// that draw themselves (delegates) read the colour getters below while painting and
// repaint on coloursChanged(). A window that owns other colours listens to the signals.
class Appearance : public QObject {
    Q_OBJECT

public:
    static Appearance& instance();

    // ---- styles ----
    // Applies the named style to the whole program. A name that is not offered gives the
    // plain style and returns false; statusText() then says so.
    bool applyStyle(const QString& name);
    QString styleInForce() const { return m_style; }
    // Status bar panel 1: " Design: " + name, or the note about a name not offered.
    QString statusText() const { return m_statusText; }
    // The palette a style draws with (the plain style's for names not offered).
    static QPalette paletteFor(const QString& name);
    // Gives the program the plain style again when another one was applied, and forgets
    // the style in force, as at program start.
    void resetStyle();

    // ---- colour roles of the settings ----
    static QColor background();
    static QColor activeBackground();
    static QColor activeText();
    static QColor activeButton();
    static QColor highlight();
    static QColor switchColour();
    // An on/off indicator: the switch colour or silver.
    static QColor indicator(bool on);
    // Black or white, whichever has the higher contrast on bg. Wherever the program sets a
    // background colour, it sets the text colour with this (or readableOn) as well.
    static QColor textOn(const QColor& bg);
    // The contrast ratio of two colours (1 to 21); text reads from kReadableText on.
    static double contrast(const QColor& a, const QColor& b);
    static constexpr double kReadableText = 4.5;
    // The text colour c, made lighter or darker as far as needed to read on bg; the
    // colour itself where it reads already.
    static QColor readableOn(const QColor& c, const QColor& bg);
    // A caption in c on the style's window (or button) colour, kept readable.
    static QColor captionColour(const QColor& c, bool onButton = false);
    static QColor hintColour();
    static QColor warningColour();
    // Style sheet declarations for a field on bg: the text in fg, or readable on bg.
    static QString fieldCss(const QColor& bg, const QColor& fg = QColor());
    // The stripe colour of a data grid on base under the style in force.
    static QColor stripeColour(const QColor& base);

    // ---- painting once ----
    static void paintBackground(QWidget* w, const QColor& bg);
    static void paintSelectionList(QWidget* w);
    static void paintIndicator(QWidget* w, bool on);
    // The caption in c; an invalid colour gives it back to the style.
    static void paintCaption(QWidget* w, const QColor& c);

    // ---- controls kept in the current colours ----
    void addData(QWidget* w);
    void addStriped(QAbstractItemView* v);
    void addActiveDisplay(QWidget* w);
    // A list drawn in the program's colours: entries on the background colour, the selected
    // one on the active display colours.
    void addSelectionList(QAbstractItemView* v);
    void addHeading(QWidget* w);
    void addHighlighted(QWidget* w);
    // Secondary text (hints) and warnings, in colours that read on the style in force.
    void addHint(QWidget* w);
    void addWarning(QWidget* w);
    // A button that marks a state: caption in the active-button colour while isActive(),
    // plain otherwise, and black under the pointer while "mausdunkel" is on; with
    // darkOnlyWhileActive a plain button keeps its caption under the pointer.
    void addActiveButton(QAbstractButton* b, std::function<bool()> isActive,
                         bool darkOnlyWhileActive = false);
    void refreshActiveButton(QAbstractButton* b);
    void addIndicator(QWidget* w, std::function<bool()> isOn);
    void refreshIndicators();

    // Paints every control of the program in the current colours (background colour, active
    // display, headings, stripes, active buttons) and tells the windows.
    void repaintColours();
    // Paints the on/off indicators in the switch colour or silver and tells the windows.
    void repaintIndicators();
    // Weekend colouring or the magnifier changed: the bookings grid repaints.
    void gridOptionsChanged() { Q_EMIT gridOptionsChangedSignal(); }
    // "Standard Wiederherstellen" (see AppearanceOptions::restoreDefaults); with style, "Auric"
    // is applied as well.
    void restoreDefaults(bool withStyle, bool withPresets);

Q_SIGNALS:
    void styleChanged(const QString& name, bool offered);
    void statusTextChanged(const QString& text);
    void coloursChanged();
    void switchColourChanged();
    void gridOptionsChangedSignal();
    // The options of the reset with presets were put back: windows show them again.
    void presetsRestored();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Appearance() = default;
    struct ActiveButton {
        QPointer<QAbstractButton> button;
        std::function<bool()> isActive;
        bool darkOnlyWhileActive = false;
    };
    struct Indicator {
        QPointer<QWidget> widget;
        std::function<bool()> isOn;
    };
    void paintRegistered();
    void paintActiveButton(const ActiveButton& a, bool hovered);
    static bool darkUnderPointer(const ActiveButton& a);
    template <class T> static void prune(std::vector<T>& list);

    QString m_style;
    QString m_statusText;
    std::vector<QPointer<QWidget>> m_data;
    std::vector<QPointer<QAbstractItemView>> m_striped;
    std::vector<QPointer<QWidget>> m_activeDisplays;
    std::vector<QPointer<QAbstractItemView>> m_selectionLists;
    std::vector<QPointer<QWidget>> m_headings;
    std::vector<QPointer<QWidget>> m_highlighted;
    std::vector<QPointer<QWidget>> m_hints;
    std::vector<QPointer<QWidget>> m_warnings;
    std::vector<ActiveButton> m_activeButtons;
    std::vector<Indicator> m_indicators;
};
