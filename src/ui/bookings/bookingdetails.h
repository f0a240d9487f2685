#pragma once

#include "bookings/bookingsview.h"

#include <QWidget>

class Book;
class DocumentBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The details of the booking under the grid's cursor: cost centre, company, receipt flag,
// documents, and the remark area with its edit mode.
class BookingDetailsPanel : public QWidget {
    Q_OBJECT
public:
    explicit BookingDetailsPanel(QWidget* parent = nullptr);

    void setBook(Book* book);
    void showBooking(const Bookings::BookingDetails& details);
    void clear();
    const Bookings::BookingDetails& details() const { return m_details; }
    // The booking's receipts, or its cost centre's documents for a fixed-cost booking.
    DocumentBox* documentBox() const { return m_documents; }

    Bookings::RemarkTarget remarkTarget() const { return m_target; }
    QString remarkText() const;
    QString remarkTitle() const;
    bool inEditMode() const { return m_editing; }
    QPlainTextEdit* remarkArea() const { return m_remark; }

    // The remark area's content: the booking's remark or the cost centre's ("Bemerkung"
    // toggles when there is a cost centre), the company's opening hours or info.
    void showRemark(Bookings::RemarkTarget target);
    void startEdit();
    void cancelEdit();
    // Saves the text to the place the title names; false with a message on failure.
    bool saveRemark();
    void insertShop(const QString& shop);
    void clearBookingRemark();

Q_SIGNALS:
    void remarkFinished(); // saved, cancelled or inserted: the view returns to this booking
    void receiptToggleRequested();
    void costCentreClicked(const QString& name); // empty for "Keine Angabe"
    void companyClicked(const QString& name);
    void homepageClicked(const QString& address);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QGridLayout* buildFields();
    QHBoxLayout* buildRemarkButtons();
    QLineEdit* field(const QString& name);
    void showRemarkMenu(const QPoint& pos);
    void updateScrollBar();
    void leaveEditMode();
    void paintButtons();
    bool hasCostCentre() const { return m_details.costCentreNr > 1; }
    bool hasCompany() const { return m_details.companyNr > 1; }

    Book* m_book = nullptr;
    Bookings::BookingDetails m_details;
    Bookings::RemarkTarget m_target = Bookings::RemarkTarget::Booking;
    bool m_editing = false;
    bool m_asking = false;

    QLabel* m_costCentreLabel = nullptr;
    QLineEdit* m_costCentre = nullptr;
    QLabel* m_costCentreMark = nullptr;
    QLineEdit* m_customerNumber = nullptr;
    QLineEdit* m_begin = nullptr;
    QLabel* m_endLabel = nullptr;
    QLineEdit* m_end = nullptr;
    QLabel* m_companyLabel = nullptr;
    QLineEdit* m_company = nullptr;
    QLabel* m_companyMark = nullptr;
    QLineEdit* m_homepage = nullptr;
    QLabel* m_receiptLabel = nullptr;
    QLineEdit* m_receipt = nullptr;
    DocumentBox* m_documents = nullptr;
    QPushButton* m_remarkButton = nullptr;
    QPushButton* m_hoursButton = nullptr;
    QPushButton* m_infoButton = nullptr;
    QLabel* m_remarkTitle = nullptr;
    QLabel* m_remarkKind = nullptr;
    QPlainTextEdit* m_remark = nullptr;
    QPushButton* m_save = nullptr;
};
