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
    std::function<QColor(const QColor& start, const QString& titel)> farbwahl;

    // Writes the fifteen calendar colour keys to "Einstellungen.ini" (the week colours
    // go at program exit). Shows a message and returns false when that fails.
    bool speichern();

    // Puts every calendar colour back to its default.
    void standardfarben();

    // The field of an entry by its caption ("Heute", "Samstag", ...).
    QPushButton* feld(const QString& titel) const;
    QPushButton* schriftKnopf(const QString& titel) const;

    void felderFaerben();

Q_SIGNALS:
    void farbenGeaendert();

private:
    struct Eintrag {
        QString titel;
        int* hintergrund;
        int* schrift;
        QPushButton* feld = nullptr;
        QPushButton* schriftKnopf = nullptr;
    };
    void waehlen(Eintrag& e, bool schrift);

    std::vector<Eintrag> m_eintraege;
};

// A small window around the calendar colours, for as long as no general colour
// settings window hosts them. Closing it stores the colours.
class KalenderFarbenDialog : public QDialog {
    Q_OBJECT

public:
    explicit KalenderFarbenDialog(QWidget* parent = nullptr);
    CalendarColours* farben() const { return m_farben; }

    void done(int r) override;

private:
    CalendarColours* m_farben;
};
