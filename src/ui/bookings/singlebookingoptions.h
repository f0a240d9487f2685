#pragma once

#include <QObject>

class QCheckBox;
class QLabel;
class QLayout;
class QWidget;

// The two options only a single booking has, "Kassenbon archiviert" and "Ohne Wertung":
// each a check box with a wrapping label that toggles it on a click and is drawn in the
// highlight colour while it is checked.
class SingleBookingOptions : public QObject {
    Q_OBJECT
public:
    // The controls are made in window, in the order of its Tab chain.
    explicit SingleBookingOptions(QWidget* window);

    // One row per option, for the window to place.
    QLayout* receiptRow() const { return m_receiptRow; }
    QLayout* noEvaluationRow() const { return m_noEvaluationRow; }
    QCheckBox* receiptBox() const { return m_receipt; }
    QCheckBox* noEvaluationBox() const { return m_noEvaluation; }

    // Sets both options; usable false greys them (a fixed cost's booking).
    void reset(bool receipt, bool noEvaluation, bool usable);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void paintLabels();

    QCheckBox* m_receipt;
    QCheckBox* m_noEvaluation;
    QLabel* m_receiptLabel;
    QLabel* m_noEvaluationLabel;
    QLayout* m_receiptRow;
    QLayout* m_noEvaluationRow;
};
