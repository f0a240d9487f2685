#pragma once

#include "store/book.h"

#include <QLabel>
#include <QWidget>

// The two watched-category label fields "E-1" and "E-2". Clicking one asks whether to
// configure it and opens the category dialog in its watched-category mode.
class WatchedSlots : public QWidget {
    Q_OBJECT
public:
    explicit WatchedSlots(QWidget* parent = nullptr);

    void setBook(Book* book) { m_book = book; }
    // extra_beschriften: writes both labels from the book.
    void extra_beschriften();
    QLabel* label(int slot) const { return slot == 1 ? m_e1 : m_e2; }
    void setHighlighted(int slot, bool on);
    bool isHighlighted(int slot) const;
    // What a click on a slot does; true when the dialog should be opened.
    bool askConfigure(int slot);

Q_SIGNALS:
    // The main window opens the category dialog in watched-category mode for the slot.
    void configureRequested(int slot);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Book* m_book = nullptr;
    QLabel* m_e1;
    QLabel* m_e2;
};
