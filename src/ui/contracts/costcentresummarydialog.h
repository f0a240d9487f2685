#pragma once

#include <QDialog>
#include <QPair>
#include <QVector>

class QGridLayout;
class QPushButton;
class QWidget;

// The summary of a new cost centre before it is stored: OK stores it, "Zurück" returns to
// the wizard with every input kept.
class CostCentreSummaryDialog : public QDialog {
    Q_OBJECT
public:
    explicit CostCentreSummaryDialog(QWidget* parent = nullptr);

    void setRows(const QVector<QPair<QString, QString>>& rows);
    QVector<QPair<QString, QString>> rows() const { return m_rows; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* backButton() const { return m_back; }

private:
    QWidget* m_table;
    QGridLayout* m_grid;
    QVector<QPair<QString, QString>> m_rows;
    QPushButton* m_ok;
    QPushButton* m_back;
};
