#pragma once

#include "contracts/costcentre.h"
#include "contracts/costcentrepayments.h"

#include <QWidget>
#include <optional>

class BookSession;
class ContractGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// The bookings of the shown cost centre: the fixed-cost grid with its count and sum, its
// popup ("Summe/Datum ab: …", "Löschen ab: …"), and the box of the companies of the
// bookings, which filters the grid or gives one booking another company.
class CostCentrePaymentsPanel : public QWidget {
    Q_OBJECT
public:
    explicit CostCentrePaymentsPanel(QWidget* parent = nullptr);

    void setSession(BookSession* session) { m_session = session; }
    // Shows the bookings of the cost centre (all companies), or an empty grid for none.
    void showCostCentre(const std::optional<CostCentres::CostCentre>& c);
    // Refills the grid with the bookings of one company or of all; keeps the booking
    // keepBooking current where it is listed, else the first one of the period's month.
    void showPayments(std::optional<qint64> company, qint64 keepBooking = 0);
    const CostCentres::Payment* currentPayment() const;
    bool hasPayments() const { return !m_rows.isEmpty(); }

    // The popup of the grid, prepared for the current booking.
    QMenu* gridMenu();
    void deleteFromCursor();
    void toggleCompanyFilter();
    void companyChosen(int index);
    bool asking() const { return m_asking; }

    ContractGrid* grid() const { return m_grid; }
    QLabel* caption() const { return m_caption; }
    QComboBox* companyBox() const { return m_companyBox; }
    QPushButton* companyFilterButton() const { return m_companyFilter; }
    QCheckBox* reassignBox() const { return m_reassign; }
    QLineEdit* reassignDate() const { return m_reassignDate; }
    QLineEdit* reassignAmount() const { return m_reassignAmount; }

Q_SIGNALS:
    // "Summe/Datum ab: … ändern" of the popup.
    void changeSeriesRequested();
    // The bookings were changed here; the cost centre is to be shown anew, keeping the
    // booking keepBooking current (0: none).
    void reloadRequested(qint64 keepBooking);

private:
    QWidget* buildCompanyBox();
    void paymentRowChanged();
    void setCompanyFiltered(bool on);
    class Book* book() const;

    BookSession* m_session = nullptr;
    std::optional<CostCentres::CostCentre> m_shown;
    QVector<CostCentres::Payment> m_rows;
    bool m_companyFiltered = false;
    bool m_asking = false;

    QLabel* m_caption;
    ContractGrid* m_grid;
    QComboBox* m_companyBox;
    QPushButton* m_companyFilter;
    QCheckBox* m_reassign;
    QLineEdit* m_reassignDate;
    QLabel* m_reassignAmountCaption;
    QLineEdit* m_reassignAmount;
    QMenu* m_menu;
    QAction* m_changeAction;
    QAction* m_deleteFromAction;
};
