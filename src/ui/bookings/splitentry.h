#pragma once

#include "bookings/bookingstore.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <optional>
#include <utility>

class Book;
class QLabel;
class QPushButton;
class QWidget;

// "Aufteilen" of the booking window: the button that opens the parts of a split booking
// (SplitPartsDialog), the parts in words under the category line, and the parts the window
// writes with its booking. A transfer and a fixed cost are never split: the button is greyed
// with the reason as its tip.
class SplitEntry : public QObject {
    Q_OBJECT
public:
    // The controls are made in window, in the order of its Tab chain.
    explicit SplitEntry(QWidget* window);

    QPushButton* button() const { return m_button; }
    QLabel* summary() const { return m_summary; }
    void setBook(Book* book) { m_book = book; }

    // A fresh window: no parts.
    void reset();
    // A stored booking: its parts (none when it is not split); a booking of a fixed cost or
    // a transfer (told by its remark) cannot be split.
    void load(qint64 nr, bool fixedCost, const QString& remark);
    // "manuel als Festkosten eintragen" was chosen or taken back.
    void setFixedCostChosen(bool on);

    bool isSplit() const { return !m_parts.isEmpty(); }
    const QList<BookingPart>& parts() const { return m_parts; }
    // The names of the first part's categories (main, sub; sub empty for "Ohne").
    std::pair<QString, QString> firstCategoryNames() const;

    // Opens the parts for the payment as the window shows it (amount as typed, its kind, its
    // day); the category chosen starts a new split. False (after telling why) when the amount
    // is missing or no amount.
    bool edit(const QString& amountText, bool income, const QDate& date,
              const std::optional<std::pair<QString, QString>>& chosen);

Q_SIGNALS:
    // The button was pressed: the window hands edit() its amount.
    void requested();
    // The booking became split (true) or one booking again (false).
    void splitChanged(bool split);

private:
    void showParts();
    void setRefusal(const QString& reason);

    Book* m_book = nullptr;
    QWidget* m_window;
    QPushButton* m_button;
    QLabel* m_summary;
    QString m_refusal;
    QList<BookingPart> m_parts;
};
