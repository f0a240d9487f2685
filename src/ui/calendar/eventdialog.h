#pragma once

#include "calendar/events.h"

#include <QDialog>

class Book;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class RangeCalendar;

// "Neues Event eintragen": one day or a range of up to 60 days, the text, the marker's
// code and colours, a favourite as template, and the event's reminder timer. "Speichern"
// writes the event (replacing the old one on a change) and closes; a refused or failed
// save tells why and keeps the dialog open with nothing written.
class EventDialog : public QDialog {
    Q_OBJECT

public:
    explicit EventDialog(QWidget* parent = nullptr);

    void setBook(Book* book) { m_book = book; }

    // Fills the dialog for a new event on today.
    void prepareNew();
    // Fills it with the event of that number; text, code and colours from the row rowId.
    // False when the event no longer exists.
    bool prepareChange(qint64 eventNr, qint64 rowId);
    bool isChange() const { return m_replacing != 0; }

    // What the controls hold now.
    Events::Event event() const;
    // The number the last save gave the event.
    qint64 savedEventNr() const { return m_savedNr; }

    RangeCalendar* calendar() const { return m_calendar; }
    QCheckBox* multiBox() const { return m_multi; }
    QLabel* dateLabel() const { return m_dateLabel; }
    QLabel* favouritesLabel() const { return m_favouritesLabel; }
    QComboBox* favouritesList() const { return m_favourites; }
    QPushButton* removeFavouriteButton() const { return m_removeFavourite; }
    QComboBox* codeList() const { return m_code; }
    QPushButton* colourButton() const { return m_colourButton; }
    QList<QPushButton*> backgroundSwatches() const { return m_backgroundSwatches; }
    QList<QPushButton*> textColourSwatches() const { return m_textSwatches; }
    QLabel* preview() const { return m_preview; }
    QLabel* smallPreview() const { return m_smallPreview; }
    QLineEdit* textEdit() const { return m_text; }
    QCheckBox* reminderBox() const { return m_reminder; }
    QComboBox* leadList() const { return m_lead; }
    QCheckBox* favouriteBox() const { return m_favourite; }
    QPushButton* saveButton() const { return m_save; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDateChoice();
    QGridLayout* buildMarkerForm();
    QHBoxLayout* buildReminderRow();
    void loadFavourites();
    void favouriteChosen(int index);
    void removeFavourite();
    void setBackground(int colour);
    void setTextColour(int colour);
    void chooseBackground();
    void updatePreviews();
    void rangeChanged();

    Book* m_book = nullptr;
    qint64 m_replacing = 0;
    qint64 m_savedNr = 0;
    int m_background = Events::DefaultBackground;
    int m_textColour = Events::DefaultTextColour;
    // The date label stays empty for a new event until a day is chosen.
    bool m_showDate = false;
    QWidget* m_initialFocus = nullptr;

    RangeCalendar* m_calendar;
    QCheckBox* m_multi;
    QLabel* m_dateLabel;
    QLabel* m_favouritesLabel;
    QComboBox* m_favourites;
    QPushButton* m_removeFavourite;
    QComboBox* m_code;
    QPushButton* m_colourButton;
    QList<QPushButton*> m_backgroundSwatches;
    QList<QPushButton*> m_textSwatches;
    QLabel* m_preview;
    QLabel* m_smallPreview;
    QLineEdit* m_text;
    QCheckBox* m_reminder;
    QComboBox* m_lead;
    QCheckBox* m_favourite;
    QPushButton* m_save;
};
