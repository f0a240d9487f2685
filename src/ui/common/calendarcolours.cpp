/*
 * Builds the calendar colour editor. Each entry ties a caption to two int fields of the Settings
 * singleton, background and text, and gets a flat button painted in those colours plus a "Schrift"
 * button for the text colour. A click runs chooseColour and writes the picked colour straight into
 * the settings as a colour number. It then repaints every field and emits coloursChanged(), so the
 * change shows before anything is saved. resetToDefaults() copies values from a
 * default-constructed Settings the same way, and save() writes the calendar keys to the settings
 * file. The dialog only hosts the editor and calls save() whenever it closes.
 */
#include "calendarcolours.h"

#include "app/home.h"
#include "app/settings.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

CalendarColours::CalendarColours(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KalenderFarben"));
    // The default chooser turns a cancelled dialog into an invalid QColor, which choose() takes as
    // leave unchanged.
    chooseColour = [this](const QColor& start, const QString& caption) {
        const QColor c = QColorDialog::getColor(start, this, caption);
        return c.isValid() ? c : QColor();
    };

    Settings& s = Settings::instance();
    // Entries hold pointers into the settings singleton. Samstag and Sonntag both point at
    // weekendTextColour, so one text choice covers both days.
    m_entries = {
        {QStringLiteral("aktuelle Kalenderwoche"), &s.weekNumberColour, &s.weekNumberTextColour},
        {QStringLiteral("Beschriftung Mo. - Fr."), &s.weekdayHeaderColour,
         &s.weekdayHeaderTextColour},
        {QStringLiteral("Beschriftung Sa. - So."), &s.weekendHeaderColour, &s.weekendHeaderTextColour},
        {QStringLiteral("Wochentage Standard"), &s.weekdayColour, &s.weekdayTextColour},
        {QStringLiteral("Samstag"), &s.saturdayColour, &s.weekendTextColour},
        {QStringLiteral("Sonntag"), &s.sundayColour, &s.weekendTextColour},
        {QStringLiteral(" Feiertage"), &s.holidayColour, &s.holidayTextColour},
        {QStringLiteral("Heute"), &s.todayColour, &s.todayTextColour},
        {QStringLiteral("Kalender Hintergrund"), &s.calendarBackgroundColour, &s.calendarBackgroundTextColour},
    };

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    for (Entry& e : m_entries) {
        e.field = new QPushButton(e.caption, this);
        // Object names drop the leading space of " Feiertage", just as field() and textButton()
        // compare captions trimmed.
        e.field->setObjectName(e.caption.trimmed());
        e.field->setMinimumWidth(190);
        e.field->setFlat(true);
        e.field->setAutoFillBackground(true);
        // The lambdas capture entries by reference; m_entries is not resized after this loop,
        // which keeps those references valid.
        connect(e.field, &QPushButton::clicked, this, [this, &e] { choose(e, false); });
        grid->addWidget(e.field, row, 0);
        // Saturday and Sunday share one text colour and one "Schrift" button.
        if (e.caption != QLatin1String("Sonntag")) {
            e.textButton = new QPushButton(QStringLiteral("Schrift"), this);
            connect(e.textButton, &QPushButton::clicked, this, [this, &e] { choose(e, true); });
            // The Samstag text button spans two rows so it sits beside both weekend fields;
            // Sonntag gets no button, and its textButton stays null.
            const int span = e.caption == QLatin1String("Samstag") ? 2 : 1;
            grid->addWidget(e.textButton, row, 1, span, 1);
        }
        ++row;
    }
    auto* defaultsButton = new QPushButton(QStringLiteral("Kalender Standardfarben"), this);
    connect(defaultsButton, &QPushButton::clicked, this, &CalendarColours::resetToDefaults);
    // The defaults button takes the row after the last entry, across both columns.
    grid->addWidget(defaultsButton, row, 0, 1, 2);
    // Paints the stored colours once, so the fields are right before any choice.
    paintFields();
}

void CalendarColours::paintFields() {
    for (Entry& e : m_entries) {
        // The colour numbers are turned into QColor first because name() gives the #rrggbb form
        // the style sheet needs.
        e.field->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid "
                           "palette(mid); padding: 3px 8px; }")
                .arg(fromColourNumber(*e.background).name(), fromColourNumber(*e.text).name()));
    }
}

// Both sides are trimmed, so "Feiertage" finds " Feiertage"; an unknown caption gives nullptr.
QPushButton* CalendarColours::field(const QString& caption) const {
    for (const Entry& e : m_entries) {
        if (e.caption.trimmed() == caption.trimmed())
            return e.field;
    }
    return nullptr;
}

// Same lookup as field(); for "Sonntag" the result is nullptr because that row has no text button.
QPushButton* CalendarColours::textButton(const QString& caption) const {
    for (const Entry& e : m_entries) {
        if (e.caption.trimmed() == caption.trimmed())
            return e.textButton;
    }
    return nullptr;
}

void CalendarColours::choose(Entry& e, bool forText) {
    int* target = forText ? e.text : e.background;
    // The dialog opens at the colour in use and is titled with the trimmed caption.
    const QColor c = chooseColour(fromColourNumber(*target), e.caption.trimmed());
    // A cancelled choice changes nothing and emits nothing.
    if (!c.isValid())
        return;
    *target = toColourNumber(c);
    paintFields();
    Q_EMIT coloursChanged();
}

void CalendarColours::resetToDefaults() {
    // A fresh default-constructed Settings serves only as the source of the default values.
    const Settings d;
    Settings& s = Settings::instance();
    s.weekNumberColour = d.weekNumberColour;
    s.weekNumberTextColour = d.weekNumberTextColour;
    s.weekdayHeaderColour = d.weekdayHeaderColour;
    s.weekdayHeaderTextColour = d.weekdayHeaderTextColour;
    s.weekendHeaderColour = d.weekendHeaderColour;
    s.weekendHeaderTextColour = d.weekendHeaderTextColour;
    s.weekdayColour = d.weekdayColour;
    s.weekdayTextColour = d.weekdayTextColour;
    s.saturdayColour = d.saturdayColour;
    s.sundayColour = d.sundayColour;
    s.weekendTextColour = d.weekendTextColour;
    s.holidayColour = d.holidayColour;
    s.holidayTextColour = d.holidayTextColour;
    s.todayColour = d.todayColour;
    s.todayTextColour = d.todayTextColour;
    s.calendarBackgroundColour = d.calendarBackgroundColour;
    s.calendarBackgroundTextColour = d.calendarBackgroundTextColour;
    s.activeTextColour = 0xFFFFFF; // the active background stays as it is
    paintFields();
    Q_EMIT coloursChanged();
}

bool CalendarColours::save() {
    // Fifteen keys: every colour the entries edit except the week-number pair.
    static const QList<Settings::Key> keys = {
        Settings::Key::weekdayHeaderColour,
        Settings::Key::weekdayHeaderTextColour,
        Settings::Key::weekendHeaderColour,
        Settings::Key::weekendHeaderTextColour,
        Settings::Key::weekdayColour,
        Settings::Key::weekdayTextColour,
        Settings::Key::saturdayColour,
        Settings::Key::sundayColour,
        Settings::Key::weekendTextColour,
        Settings::Key::holidayColour,
        Settings::Key::holidayTextColour,
        Settings::Key::todayColour,
        Settings::Key::todayTextColour,
        Settings::Key::calendarBackgroundColour,
        Settings::Key::calendarBackgroundTextColour,
    };
    QString error;
    // writeNow fills error on failure, and the warning puts it below its fixed first line.
    if (Settings::instance().writeNow(Home::settingsFile(), keys, &error))
        return true;
    Messages::warning(QStringLiteral("Die Kalenderfarben konnten nicht gespeichert werden.\r\n") + error,
                      QStringLiteral("Design / Farben"));
    return false;
}

CalendarColoursDialog::CalendarColoursDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Design / Farben"));
    m_colours = new CalendarColours(this);
    auto* closeButton = new QPushButton(QStringLiteral("Schließen"), this);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_colours);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    // Fixed at the size hint, so the window cannot be resized.
    setFixedSize(sizeHint());
}

void CalendarColoursDialog::done(int r) {
    // Every choice has taken effect already; closing keeps it for the next start too.
    m_colours->save();
    // save() runs on accept and on reject alike; a failed save still lets the dialog close after
    // its warning.
    QDialog::done(r);
}
