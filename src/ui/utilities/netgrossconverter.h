#pragma once

#include <QGroupBox>

class QLineEdit;
class QPushButton;

// "Brutto <-> Netto Rechner", the extended view of the calculator: a net amount gives gross
// and VAT, a gross amount net and VAT, at the rate in the rate field and the calculator's
// decimal places. A click into a field empties the amounts; one into the rate swaps 19 and 7.
class NetGrossConverter : public QGroupBox {
    Q_OBJECT
public:
    explicit NetGrossConverter(QWidget* parent = nullptr);

    void setDecimals(int decimals);
    // Back to the rate a fresh extended view starts with.
    void resetRate();
    void clearAmounts();

    // Converts as leaving the field would.
    void convertFromNet();
    void convertFromGross();

    QLineEdit* netEdit() const { return m_net; }
    QLineEdit* grossEdit() const { return m_gross; }
    QLineEdit* rateEdit() const { return m_rate; }
    QLineEdit* vatEdit() const { return m_vat; }

Q_SIGNALS:
    // What the last conversion had to say; empty when it went well.
    void messageChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* amountEdit(const QString& name);

    int m_decimals = 2;
    QLineEdit* m_net;
    QLineEdit* m_gross;
    QLineEdit* m_rate;
    QLineEdit* m_vat;
};
