#pragma once

#include "app/money.h"
#include "bookings/bookingstore.h"

#include <QDialog>
#include <QList>
#include <vector>

class Book;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The parts of a split booking: each with main and sub-category, amount, direction and
// remark, and the line "Rest" with what is not yet assigned (red until it is zero). The
// parts are taken only when the book's store accepts them: they make up the payment to the
// cent. Keys: Tab / Shift+Tab through the fields, Insert adds a part holding the rest,
// Ctrl+Delete (Delete on a list) removes the part with the focus, Return takes the parts,
// Escape cancels. Used by the booking window and by the statement import's preview.
class SplitPartsDialog : public QDialog {
    Q_OBJECT
public:
    // payment: the signed amount the parts make up; paymentText: the payment in words for
    // the head line.
    SplitPartsDialog(Book& book, Money payment, const QString& paymentText, QWidget* parent = nullptr);

    // The parts shown (a payment already split); a new split starts with one part of the
    // payment's whole amount in firstCategory (main 0: none chosen yet).
    void setParts(const QList<BookingPart>& parts);
    void startWith(const CategoryPair& firstCategory);
    // Offers "Aufteilung aufheben" (for a payment that is split).
    void offerUnsplit(bool on);

    // After the dialog was accepted: the parts, or true when the split is to be removed.
    QList<BookingPart> parts() const { return m_taken; }
    bool unsplitChosen() const { return m_unsplit; }

    // The rest not yet assigned, from the fields as they stand.
    Money rest() const;

    // Controls the tests reach.
    int partCount() const { return int(m_rows.size()); }
    QComboBox* mainBox(int part) const { return m_rows.at(part).main; }
    QComboBox* subBox(int part) const { return m_rows.at(part).sub; }
    QLineEdit* amountEdit(int part) const { return m_rows.at(part).amount; }
    QComboBox* kindBox(int part) const { return m_rows.at(part).kind; }
    QLineEdit* remarkEdit(int part) const { return m_rows.at(part).remark; }
    QLabel* restLabel() const { return m_restLabel; }
    QPushButton* takeButton() const { return m_takeButton; }
    QPushButton* unsplitButton() const { return m_unsplitButton; }

    // Adds a part after the one with the focus, holding the rest; its main category gets
    // the focus.
    void addPart();
    // Removes the part with the focus (the last one when none has it).
    void removeCurrentPart();
    // Return: takes the parts when the store accepts them, else tells why and stays open.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Row {
        QLabel* number = nullptr;
        QComboBox* main = nullptr;
        QComboBox* sub = nullptr;
        QLineEdit* amount = nullptr;
        QComboBox* kind = nullptr;
        QLineEdit* remark = nullptr;
    };

    int insertRow(int at, const BookingPart& part);
    void fillSubs(const Row& row, qint64 sub);
    void layOutRows();
    int focusedRow() const;
    void showRest();
    void askUnsplit();
    // The parts as the fields stand; refusal gets why a field cannot be read.
    QList<BookingPart> readParts(QString* refusal) const;

    Book& m_book;
    Money m_payment;
    QStringList m_mainNames;
    std::vector<Row> m_rows;
    QGridLayout* m_grid;
    QLabel* m_restLabel;
    QPushButton* m_takeButton;
    QPushButton* m_unsplitButton;
    QList<BookingPart> m_taken;
    bool m_unsplit = false;
};
