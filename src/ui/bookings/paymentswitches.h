#pragma once

#include <QWidget>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;

// The payment row of the booking window: cash or card ("Bargeld" / "Karte / EC"),
// "EC >> a.A." (card payments reconciled at once, kept in the settings) and the switch of
// the reconciliation with its mark "X".
class PaymentSwitches : public QWidget {
    Q_OBJECT
public:
    explicit PaymentSwitches(QWidget* parent = nullptr);

    QPushButton* cardToggle() const { return m_cardToggle; }
    QCheckBox* ecAutoBox() const { return m_ecAutoBox; }
    QPushButton* reconcileToggle() const { return m_reconcileToggle; }
    QLineEdit* reconcileField() const { return m_reconcileMarkEdit; }

    bool isCard() const;
    bool isReconciled() const;
    void setReconcile(bool on);
    // The reconciliation the payment implies: cash, or a card with "EC >> a.A.".
    bool reconciledByPayment() const;
    // The mark and the caption of the payment switch as the switches stand.
    void refresh();

Q_SIGNALS:
    // The payment switch was clicked.
    void paymentClicked();

private:
    QPushButton* m_cardToggle;
    QCheckBox* m_ecAutoBox;
    QPushButton* m_reconcileToggle;
    QLineEdit* m_reconcileMarkEdit;
    QFrame* m_reconcileMarker;
};
