/*
 * Keeps the program's look in one place. applyStyle switches the application to Fusion with a
 * palette built from a small colour seed per style name, then repaints every registered control.
 * Controls join through the add methods, which store a guarded pointer in a list for their kind
 * and paint the control at once. repaintColours and repaintIndicators later walk those lists, drop
 * entries whose widget is gone, repaint from the current settings and then emit their signals. The
 * colour getters read the settings on every call, and contrast helpers pick or adjust text colours
 * so they read on the background in use.
 */
#include "appearance.h"

#include "app/settings.h"
#include "colours.h"
#include "utilities/appearanceoptions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// The few colours a style is made of; the rest of its palette follows from them.
struct StyleSeed {
    // Matched exactly against the requested style name by seed(); the colour fields are RGB values
    // turned into QColor by paletteFromSeed.
    const char* name;
    QRgb window;
    QRgb base;
    QRgb button;
    QRgb text;
    QRgb accent;
};

// Dark styles first, then the light ones.
const StyleSeed kSeeds[] = {
    {"Amakrits", 0x2f2b2a, 0x3a3534, 0x45403e, 0xe8e2dc, 0xc8743c},
    {"Aqua Graphite", 0x2b2d30, 0x35383c, 0x3f4348, 0xe3e6ea, 0x3aa6c9},
    {"Auric", 0x2a2724, 0x34302c, 0x403a34, 0xf0e6d2, 0xd4a72c},
    {"Carbon", 0x202020, 0x2a2a2a, 0x363636, 0xe6e6e6, 0x2f8fd8},
    {"Charcoal Dark Slate", 0x2e3236, 0x383d42, 0x444a50, 0xe2e6ea, 0x6a8fb0},
    {"Cobalt XEMedia", 0x1f2a3a, 0x27354a, 0x30415a, 0xe4ecf6, 0x3a7bd5},
    {"Cyan Dusk", 0x2a3a44, 0x324652, 0x3b5260, 0xe6f3f8, 0x33b3d0},
    {"Cyan Night", 0x1c2a30, 0x22343b, 0x2b4049, 0xdff2f7, 0x1fb5cf},
    {"Glossy", 0x262b33, 0x2f353f, 0x39414d, 0xe8edf3, 0x4e9de0},
    {"Glow", 0x1e1e24, 0x28282f, 0x33333c, 0xececf2, 0x5b8cff},
    {"Golden Graphite", 0x2c2c2c, 0x363636, 0x424242, 0xeeeeee, 0xe0a82e},
    {"Obsidian", 0x1b1d21, 0x24272c, 0x2e3238, 0xdde1e6, 0x7d8fa6},
    {"Onyx Blue", 0x1d232b, 0x252d37, 0x2e3845, 0xe1e8f0, 0x3f86d0},
    {"Ruby Graphite", 0x2c2a2b, 0x363334, 0x423e40, 0xeee8ea, 0xc0334d},
    {"Tablet Dark", 0x222428, 0x2c2f34, 0x373a40, 0xf0f0f0, 0x2e9be6},
    {"Amethyst Kamri", 0xece8f2, 0xffffff, 0xe2dcec, 0x2a2233, 0x8a5fb5},
    {"Aqua Light Slate", 0xe6ecef, 0xffffff, 0xdbe3e7, 0x1f2a30, 0x2f93b5},
    {"Emerald Light Slate", 0xe6eeea, 0xffffff, 0xd9e6df, 0x1e2b24, 0x2e9a62},
    {"Lavender Classico", 0xeeebf5, 0xffffff, 0xe2def0, 0x2b2640, 0x7a6cc0},
    {"Light", 0xf3f3f3, 0xffffff, 0xe9e9e9, 0x1b1b1b, 0x2f7fd6},
    {"Luna", 0xece9d8, 0xffffff, 0xe3dfcc, 0x1b1b1b, 0x316ac5},
    {"Sapphire Kamri", 0xe7ecf4, 0xffffff, 0xdae2ef, 0x1b2433, 0x2d5fb8},
    {"Silver", 0xe8e8ea, 0xffffff, 0xdcdce0, 0x1e1e22, 0x6b7b8e},
    {"Sky", 0xe9f3fb, 0xffffff, 0xd7e9f7, 0x17324a, 0x2f8ddb},
    {"Slate Classico", 0xdfe3e8, 0xf8f9fb, 0xd0d6dd, 0x1f262e, 0x4f6d8a},
    {"Smokey Quartz Kamri", 0xebe7e3, 0xffffff, 0xe0dad4, 0x2a2420, 0x8c6f58},
    {"Turquoise Gray", 0xe6ebeb, 0xffffff, 0xd8e0e0, 0x1d2a2a, 0x1fa3a0},
    {"Windows10 Blue", 0xf0f0f0, 0xffffff, 0xe5e5e5, 0x000000, 0x0078d7},
};

// Judged by HSL lightness, so a colour at exactly 0.5 counts as light; paletteFromSeed and
// stripeColour use it to choose between lighter and darker shades.
bool isDark(const QColor& c) {
    return c.lightnessF() < 0.5;
}

// Linear blend per channel: t = 0 gives a, t = 1 gives b, and mix(black, white, 0.5) has every
// channel at 0.5. The result is opaque, since alpha is not blended.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The darkness of the window colour decides each derived shade: on dark styles alternate rows,
// links and tooltips move lighter, on light ones darker, so they stay apart from their background
// either way.
QPalette paletteFromSeed(const StyleSeed& s) {
    const QColor window(s.window), base(s.base), button(s.button), text(s.text), accent(s.accent);
    const bool dark = isDark(window);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, dark ? base.lighter(118) : base.darker(106));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Appearance::textOn(accent));
    p.setColor(QPalette::Link, dark ? accent.lighter(130) : accent.darker(115));
    p.setColor(QPalette::LinkVisited, dark ? accent.lighter(110) : accent.darker(135));
    p.setColor(QPalette::ToolTipBase, dark ? button.lighter(125) : QColor(0xffffdc));
    p.setColor(QPalette::ToolTipText, dark ? text : QColor(Qt::black));
    p.setColor(QPalette::PlaceholderText, mix(base, text, 0.55));
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(125));
    p.setColor(QPalette::Mid, dark ? button.lighter(140) : button.darker(130));
    p.setColor(QPalette::Dark, dark ? window.darker(140) : button.darker(160));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // Disabled controls: the text fades towards its background but stays legible.
    const QColor fadedText = mix(text, window, 0.5);
    p.setColor(QPalette::Disabled, QPalette::WindowText, fadedText);
    p.setColor(QPalette::Disabled, QPalette::Text, mix(text, base, 0.5));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, fadedText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, mix(accent, window, 0.5));
    // Disabled fields on light styles take the window colour, so they look unlike editable ones;
    // dark styles keep the base.
    p.setColor(QPalette::Disabled, QPalette::Base, dark ? base : window);
    return p;
}

// Case-sensitive linear search over kSeeds. It returns null for any name not listed there, and
// paletteFor and applyStyle both rely on that null.
const StyleSeed* seed(const QString& name) {
    for (const StyleSeed& s : kSeeds)
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

// Created once on the first call and kept for the program's run; paletteFor only uses its standard
// palette, for the plain style and for unknown names.
QStyle* fusion() {
    static QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    return style;
}

} // namespace

// Allocated on first use and never deleted, so the object and its registered lists outlive every
// window.
Appearance& Appearance::instance() {
    static Appearance* a = new Appearance;
    return *a;
}

// ---- styles -----------------------------------------------------------------------------

QPalette Appearance::paletteFor(const QString& name) {
    // Unknown names fall back to Fusion's standard palette instead of failing.
    if (const StyleSeed* s = seed(name))
        return paletteFromSeed(*s);
    return fusion()->standardPalette();
}

bool Appearance::applyStyle(const QString& name) {
    // A name counts as offered only when the options list it and it can be drawn, as the plain
    // style or through a seed. Any other name is replaced by the plain style, but the requested
    // name still appears in the status note.
    const bool offered = AppearanceOptions::isOffered(name) &&
                         (name == AppearanceOptions::plainStyle() || seed(name) != nullptr);
    m_style = offered ? name : AppearanceOptions::plainStyle();
    // Without an application object only the stored name, the status text and the signals are
    // updated.
    if (qApp) {
        // Fusion is set only when another style is active, so applying a new palette does not
        // replace the style object each time.
        if (QString::compare(qApp->style()->name(), QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(paletteFor(m_style));
        // The windows take the new palette from posted events: deliver them now, so the
        // own colours below are painted over the new palette at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
        // Controls with a style sheet keep the palette they were polished with: polish anew.
        for (QWidget* w : QApplication::allWidgets())
            if (!w->styleSheet().isEmpty()) {
                // Unpolish followed by polish makes the style sheet resolve its colours against
                // the new palette; update schedules the repaint.
                w->style()->unpolish(w);
                w->style()->polish(w);
                w->update();
            }
    }
    m_statusText = QStringLiteral(" Design: ") + m_style;
    if (!offered)
        m_statusText += QStringLiteral("  (\"") + name + QStringLiteral("\" ist nicht verfügbar)");
    // Controls painted by the program keep readable text on their own colours.
    repaintColours();
    repaintIndicators();
    // Both signals go out after the palette and the registered controls are repainted, so
    // listeners see the finished state.
    Q_EMIT styleChanged(m_style, offered);
    Q_EMIT statusTextChanged(m_statusText);
    return offered;
}

// The plain style is re-applied only when a different style is in force. Afterwards the name and
// status text are emptied without a signal, so styleInForce() is empty although applyStyle
// announced the plain style.
void Appearance::resetStyle() {
    if (!m_style.isEmpty() && m_style != AppearanceOptions::plainStyle())
        applyStyle(AppearanceOptions::plainStyle());
    m_style.clear();
    m_statusText.clear();
}

// ---- colours ----------------------------------------------------------------------------

QColor Appearance::background() {
    // Each getter converts the settings' colour number on every call, so a changed setting shows
    // at the next repaint without a cache to reset.
    return fromColourNumber(Settings::instance().backgroundColour);
}
QColor Appearance::activeBackground() {
    return fromColourNumber(Settings::instance().highlightColour);
}
QColor Appearance::activeText() {
    return fromColourNumber(Settings::instance().activeTextColour);
}
QColor Appearance::activeButton() {
    return fromColourNumber(Settings::instance().activeButtonTextColour);
}
QColor Appearance::highlight() {
    return fromColourNumber(Settings::instance().headingTextColour);
}
QColor Appearance::switchColour() {
    return fromColourNumber(Settings::instance().directionSwitchColour);
}

// Off is a fixed silver grey that depends on neither style nor settings.
QColor Appearance::indicator(bool on) {
    return on ? switchColour() : QColor(192, 192, 192);
}

namespace {

double luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

// Symmetric in its arguments: black on white gives (1 + 0.05) / (0 + 0.05) = 21, and two equal
// colours give 1.
double Appearance::contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// On a tie black wins, because the comparison is >=.
QColor Appearance::textOn(const QColor& bg) {
    return contrast(Qt::black, bg) >= contrast(Qt::white, bg) ? QColor(Qt::black) : QColor(Qt::white);
}

QColor Appearance::readableOn(const QColor& c, const QColor& bg) {
    // The contrast asked of large text; the user's colours mostly pass it unchanged.
    constexpr double kReadable = 3.0;
    if (contrast(c, bg) >= kReadable)
        return c;
    // Backgrounds with luminance above 0.18 get darker text, dimmer ones lighter text; hue and
    // saturation are kept and only HSL lightness moves.
    const bool darken = luminance(bg) > 0.18;
    float h = 0, sat = 0, l = 0, a = 0;
    c.getHslF(&h, &sat, &l, &a);
    QColor best = c;
    // Lightness moves by 0.05 per step, clamped to 0 or 1, for at most 20 steps: darkening
    // lightness 0.6 tries 0.55, 0.50 and so on, and reaches 0 at step 12. The first step reaching
    // 3:1 is returned; if none does, the last one tried is.
    for (int step = 1; step <= 20; ++step) {
        const float lightness =
            darken ? std::max(0.0f, l - 0.05f * float(step)) : std::min(1.0f, l + 0.05f * float(step));
        best = QColor::fromHslF(h, sat, lightness);
        if (contrast(best, bg) >= kReadable)
            break;
    }
    return best;
}

// Measured against the application palette, so the result follows the style in force: buttons
// against Button, other captions against Window.
QColor Appearance::captionColour(const QColor& c, bool onButton) {
    const QPalette p = QApplication::palette();
    return readableOn(c, p.color(onButton ? QPalette::Button : QPalette::Window));
}

// Lies 30% of the way from the window text toward the window colour, so the hint is softer than
// normal text on dark and light styles alike.
QColor Appearance::hintColour() {
    const QPalette p = QApplication::palette();
    return mix(p.color(QPalette::WindowText), p.color(QPalette::Window), 0.3);
}

// A fixed red, lightened or darkened by readableOn until it reaches 3:1 on the window colour of
// the style in force.
QColor Appearance::warningColour() {
    return readableOn(QColor(0xa0, 0, 0), QApplication::palette().color(QPalette::Window));
}

namespace {

// Copies the widget's palette, so only WindowText changes and the widget's other roles are kept.
void paintWindowText(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

} // namespace

// Gives declarations without a selector, for callers to wrap in a rule. An invalid fg means
// textOn(bg).
QString Appearance::fieldCss(const QColor& bg, const QColor& fg) {
    return QStringLiteral("background: %1; color: %2;")
        .arg(bg.name(), (fg.isValid() ? fg : textOn(bg)).name());
}

QColor Appearance::stripeColour(const QColor& base) {
    // The stripes carry the base's text colour too: the style's stripe colour where that
    // text reads on it, else a shade of the base that keeps it readable.
    const QColor text = textOn(base);
    // A candidate must differ from the base, or no stripes would show, and keep the base's text at
    // 4.5:1 or more.
    auto fits = [&](const QColor& c) { return c != base && contrast(text, c) >= kReadableText; };
    const QColor styled = QApplication::palette().color(QPalette::AlternateBase);
    // The style's stripe colour is used only when it lies on the same dark or light side as the
    // base, so a dark style's stripes never land on a light grid.
    if (isDark(styled) == isDark(base) && fits(styled))
        return styled;
    const QColor away = text == QColor(Qt::black) ? base.lighter(107) : base.darker(115);
    const QColor toward = isDark(base) ? base.lighter(125) : base.darker(107);
    // The shade toward the base's side is tried before the other one; when neither fits, the base
    // itself comes back and rows show without stripes.
    for (const QColor& c : {toward, away})
        if (fits(c))
            return c;
    return base;
}

// The text colour and stripes are set together with the base, so each background painted here
// keeps readable text.
void Appearance::paintBackground(QWidget* w, const QColor& bg) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, bg);
    p.setColor(QPalette::Text, textOn(bg));
    p.setColor(QPalette::AlternateBase, stripeColour(bg));
    w->setPalette(p);
}

// paintBackground writes the palette first; the selection roles are then added to the palette it
// wrote.
void Appearance::paintSelectionList(QWidget* w) {
    paintBackground(w, background());
    QPalette p = w->palette();
    p.setColor(QPalette::Highlight, activeBackground());
    p.setColor(QPalette::HighlightedText, activeText());
    w->setPalette(p);
}

// autoFillBackground must be on for the widget to paint its Window role, else the colour would not
// show.
void Appearance::paintIndicator(QWidget* w, bool on) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, indicator(on));
    w->setPalette(p);
}

void Appearance::paintCaption(QWidget* w, const QColor& c) {
    // A group box colours its title only, so the controls inside keep the style's text.
    const QString selector = w->inherits("QGroupBox") ? QStringLiteral("QGroupBox::title")
                                                      : QString::fromLatin1(w->metaObject()->className());
    // An invalid c stays invalid and yields an empty style sheet, which hands the caption back to
    // the style.
    const QColor shown = c.isValid() ? captionColour(c, w->inherits("QAbstractButton")) : QColor();
    const QString css =
        shown.isValid() ? QStringLiteral("%1 { color: %2; }").arg(selector, shown.name()) : QString();
    // Setting an identical sheet is skipped, since each setStyleSheet repolishes the widget.
    if (w->styleSheet() != css)
        w->setStyleSheet(css);
}

// ---- registered controls ----------------------------------------------------------------

template <class T> void Appearance::prune(std::vector<T>& list) {
    // Removes entries whose guarded widget was destroyed. The test is chosen at compile time: a
    // bare QPointer is checked directly, ActiveButton through its button and Indicator through its
    // widget.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const T& e) {
                                  if constexpr (requires { e.isNull(); })
                                      return e.isNull();
                                  else if constexpr (requires { e.button; })
                                      return e.button.isNull();
                                  else
                                      return e.widget.isNull();
                              }),
               list.end());
}

// Each add method stores a guarded pointer in its kind's list and paints at once; later
// paintRegistered repaints it after colour changes, and a destroyed control drops out at the next
// prune.
void Appearance::addData(QWidget* w) {
    m_data.emplace_back(w);
    paintBackground(w, background());
}

void Appearance::addStriped(QAbstractItemView* v) {
    m_striped.emplace_back(v);
    paintBackground(v, background());
    // Stripes are on only while the gridLines setting is.
    v->setAlternatingRowColors(Settings::instance().gridLines);
}

void Appearance::addActiveDisplay(QWidget* w) {
    m_activeDisplays.emplace_back(w);
    // The rule uses the widget's class name as selector, so the colours target widgets of that
    // class rather than every child.
    w->setStyleSheet(
        QStringLiteral("%1 { %2 }")
            .arg(QLatin1String(w->metaObject()->className()), fieldCss(activeBackground(), activeText())));
}

void Appearance::addSelectionList(QAbstractItemView* v) {
    m_selectionLists.emplace_back(v);
    paintSelectionList(v);
}

void Appearance::addHeading(QWidget* w) {
    m_headings.emplace_back(w);
    // While colourHeadings is off the invalid colour leaves the heading in the style's text
    // colour.
    paintCaption(w, Settings::instance().colourHeadings ? highlight() : QColor());
}

void Appearance::addHighlighted(QWidget* w) {
    m_highlighted.emplace_back(w);
    paintCaption(w, highlight());
}

void Appearance::addHint(QWidget* w) {
    m_hints.emplace_back(w);
    paintWindowText(w, hintColour());
}

void Appearance::addWarning(QWidget* w) {
    m_warnings.emplace_back(w);
    paintWindowText(w, warningColour());
}

void Appearance::addActiveButton(QAbstractButton* b, std::function<bool()> isActive,
                                 bool darkOnlyWhileActive) {
    // The event filter lets Enter and Leave recolour the caption; the first paint assumes the
    // pointer is elsewhere.
    m_activeButtons.push_back({b, std::move(isActive), darkOnlyWhileActive});
    b->installEventFilter(this);
    paintActiveButton(m_activeButtons.back(), false);
}

// Repaints b's entry, dark only when the pointer is already over it and hover darkening applies;
// an unregistered button is ignored.
void Appearance::refreshActiveButton(QAbstractButton* b) {
    for (const ActiveButton& a : m_activeButtons)
        if (a.button == b)
            paintActiveButton(a, b->underMouse() && darkUnderPointer(a));
}

// Needs the darkenOnHover setting and, with darkOnlyWhileActive, also isActive() returning true.
bool Appearance::darkUnderPointer(const ActiveButton& a) {
    return Settings::instance().darkenOnHover && (!a.darkOnlyWhileActive || a.isActive());
}

void Appearance::paintActiveButton(const ActiveButton& a, bool hovered) {
    // The button may have been destroyed since the last prune.
    if (!a.button)
        return;
    // Hover wins over the active state: a hovered active button shows black.
    if (hovered)
        paintCaption(a.button, QColor(Qt::black));
    else
        paintCaption(a.button, a.isActive() ? activeButton() : QColor());
}

void Appearance::addIndicator(QWidget* w, std::function<bool()> isOn) {
    m_indicators.push_back({w, std::move(isOn)});
    paintIndicator(w, m_indicators.back().isOn());
}

// Destroyed frames are dropped first, so every entry painted has a live widget.
void Appearance::refreshIndicators() {
    prune(m_indicators);
    for (const Indicator& i : m_indicators)
        paintIndicator(i.widget, i.isOn());
}

bool Appearance::eventFilter(QObject* watched, QEvent* e) {
    // Only pointer entry and exit are acted on; the event is passed on, so the button still
    // receives it.
    if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
        for (const ActiveButton& a : m_activeButtons)
            if (a.button == watched)
                paintActiveButton(a, e->type() == QEvent::Enter && darkUnderPointer(a));
    }
    return QObject::eventFilter(watched, e);
}

// Every list is pruned before its loop. The background colour and the active display sheet are
// computed once per pass and shared by all controls.
void Appearance::paintRegistered() {
    prune(m_data);
    prune(m_striped);
    prune(m_activeDisplays);
    prune(m_headings);
    prune(m_selectionLists);
    prune(m_highlighted);
    prune(m_activeButtons);
    const QColor bg = background();
    for (const auto& w : m_data)
        paintBackground(w, bg);
    for (const auto& v : m_striped) {
        paintBackground(v, bg);
        v->setAlternatingRowColors(Settings::instance().gridLines);
        // Item views paint through their viewport, so updating the viewport shows the new palette.
        v->viewport()->update();
    }
    for (const auto& v : m_selectionLists) {
        paintSelectionList(v);
        v->viewport()->update();
    }
    const QString active = fieldCss(activeBackground(), activeText());
    for (const auto& w : m_activeDisplays)
        w->setStyleSheet(
            QStringLiteral("%1 { %2 }").arg(QLatin1String(w->metaObject()->className()), active));
    const QColor heading = Settings::instance().colourHeadings ? highlight() : QColor();
    for (const auto& w : m_headings)
        paintCaption(w, heading);
    for (const auto& w : m_highlighted)
        paintCaption(w, highlight());
    // Active buttons return to their unhovered look; one under the pointer gets its hover colour
    // again at its next Enter.
    for (const ActiveButton& a : m_activeButtons)
        paintActiveButton(a, false);
    prune(m_hints);
    prune(m_warnings);
    for (const auto& w : m_hints)
        paintWindowText(w, hintColour());
    for (const auto& w : m_warnings)
        paintWindowText(w, warningColour());
}

void Appearance::repaintColours() {
    // Painting comes before the signal, so delegates and windows that repaint on coloursChanged
    // read the new colours.
    paintRegistered();
    Q_EMIT coloursChanged();
}

void Appearance::repaintIndicators() {
    refreshIndicators();
    Q_EMIT switchColourChanged();
}

// Settings are reset first, so every later repaint reads the defaults; applyStyle, when asked for,
// repaints colours again over the new palette, and presetsRestored is emitted last.
void Appearance::restoreDefaults(bool withStyle, bool withPresets) {
    Settings& s = Settings::instance();
    AppearanceOptions::restoreDefaults(s, withPresets);
    Q_EMIT gridOptionsChangedSignal();
    repaintIndicators();
    repaintColours();
    if (withStyle) {
        s.styleName = AppearanceOptions::defaultStyle();
        applyStyle(s.styleName);
    }
    if (withPresets)
        Q_EMIT presetsRestored();
}
