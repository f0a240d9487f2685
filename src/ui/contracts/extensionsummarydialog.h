#pragma once

#include "contracts/fixedcosts.h"

#include <QDialog>

class ContractGrid;
class QLabel;
class QListWidget;

// What the extension at program end did: the bookings entered, the contracts it could not
// continue, the inactive ones and those with a fixed end. A closing button only.
class ExtensionSummaryDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExtensionSummaryDialog(QWidget* parent = nullptr);

    void setSummary(const FixedCosts::Summary& summary, const FixedCosts::Extension& extension);

    ContractGrid* grid() const { return m_grid; }
    QLabel* gridCaption() const { return m_gridCaption; }
    QListWidget* inactiveList() const { return m_inactive; }
    QLabel* inactiveCaption() const { return m_inactiveCaption; }
    QListWidget* fixedEndList() const { return m_fixedEnd; }
    QLabel* fixedEndCaption() const { return m_fixedEndCaption; }
    QListWidget* failedList() const { return m_failed; }
    QLabel* failedCaption() const { return m_failedCaption; }

private:
    ContractGrid* m_grid;
    QLabel* m_gridCaption;
    QListWidget* m_inactive;
    QLabel* m_inactiveCaption;
    QListWidget* m_fixedEnd;
    QLabel* m_fixedEndCaption;
    QListWidget* m_failed;
    QLabel* m_failedCaption;
};
