#pragma once

#include <QColor>
#include <QDialog>
#include <QWidget>
#include <functional>

class QPushButton;

// The calendar's part of the colour settings: one coloured field per entry (click: choose
// the background), a "Schrift" button beside it (choose the text colour), and
// "Kalender Standardfarben". A confirmed choice takes effect at once.
class CalendarColours : public QWidget {
    Q_OBJECT

public:
    explicit CalendarColours(QWidget* parent = nullptr);

    // Asks the user for a colour; empty when cancelled. Tests replace it.
    std::function<QColor(const QColor& start, const QString& caption)> chooseColour;

    // Writes the fifteen calendar colour keys to "Einstellungen.ini" (the week colours
    // go at program exit). Shows a message and returns false when that fails.
    bool save();

    // Puts every calendar colour back to its default.
    void resetToDefaults();

    // The field of an entry by its caption ("Heute", "Samstag", ...).
    QPushButton* field(const QString& caption) const;
    QPushButton* textButton(const QString& caption) const;

    void paintFields();

Q_SIGNALS:
    void coloursChanged();

private:
    struct Entry {
        QString caption;
        int* background;
        int* text;
        QPushButton* field = nullptr;
        QPushButton* textButton = nullptr;
    };
    void choose(Entry& e, bool forText);

    std::vector<Entry> m_entries;
};

// A small window around the calendar colours, for as long as no general colour
// settings window hosts them. Closing it stores the colours.
class CalendarColoursDialog : public QDialog {
    Q_OBJECT

public:
    explicit CalendarColoursDialog(QWidget* parent = nullptr);
    CalendarColours* colours() const { return m_colours; }

    void done(int r) override;

private:
    CalendarColours* m_colours;
};
