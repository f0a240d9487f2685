#pragma once

#include "calendar/holidays.h"

#include <QDate>
#include <QTableWidget>

// The holiday list of the list panel: a header row ("Datum", "9 Feiertage  /  2026") and
// one row per holiday of the table, in slot order. Rows of today and of the displayed
// month are tinted.
class HolidayList : public QTableWidget {
    Q_OBJECT

public:
    explicit HolidayList(QWidget* parent = nullptr);

    // Refills the list from the table; monat/jahr is the displayed month.
    void fuellen(const Feiertagstabelle& tabelle, int monat, int jahr);

    int anzeigeMonat() const { return m_monat; }
    int anzeigeJahr() const { return m_jahr; }

    // Background and text colour ($00BBGGRR) of a row as drawn.
    struct Zeilenfarben {
        int hintergrund;
        int schrift;
    };
    Zeilenfarben zeilenfarben(int zeile) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void feiertageOptionen(); // "lokale Feiertage"
    void zurTodoListe();      // "Zur To-Do-Liste"
    void rechner();           // "Rechner"

public:
    // Set by the panel: which menu entries can act.
    void setMenueVerfuegbar(bool todo, bool rechner);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int m_monat = 1;
    int m_jahr = 2000;
    bool m_todo = false;
    bool m_rechner = false;
};
