#pragma once

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QRadioButton;

// The amount block of the booking window: "Betrag:" takes digits and a comma only, "+"
// moves the amount into the running sum above ("Summen:"), Return totals the sum into the
// amount, and "Ausgabe" / "Einnahme" colour the field by the kind of the booking.
class AmountBox : public QGroupBox {
    Q_OBJECT
public:
    explicit AmountBox(QWidget* parent = nullptr);

    QLineEdit* amountField() const { return m_amountEdit; }
    QLineEdit* sumLine() const { return m_sumsEdit; }
    QRadioButton* expenseButton() const { return m_expenseRadio; }
    QRadioButton* incomeButton() const { return m_incomeRadio; }

    bool isIncome() const { return m_income; }
    void setIncome(bool income);
    // The kind the user chose by hand (a click or a key on the radio buttons), apart from
    // the one a category proposes; a category without history falls back to it.
    bool chosenIncome() const { return m_chosenIncome; }
    // Starts the window afresh: the kind shown becomes the one chosen.
    void resetIncome(bool income);
    // Paints the field in the colour of the booking's kind.
    void paintKind();
    // An empty running sum.
    void clearSum();
    // The calculator's "Eintragen": an ordinary change of the amount.
    void takeValue(const QString& value);
    // Key handling of the amount field: returns true when the key was consumed.
    bool amountKey(int key, const QString& text);

Q_SIGNALS:
    // Return totalled the sum: the booking button comes next.
    void totalled();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool m_income = false;
    bool m_chosenIncome = false;
    QLabel* m_sumsLabel;
    QLineEdit* m_sumsEdit;
    QLineEdit* m_amountEdit;
    QRadioButton* m_expenseRadio;
    QRadioButton* m_incomeRadio;
};
