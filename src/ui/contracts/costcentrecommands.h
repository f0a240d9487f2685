#pragma once

#include "contracts/costcentre.h"

#include <QObject>
#include <optional>

class ContractEndDialog;
class CostCentreEditDialog;
class MainWindowContext;
class NewCostCentreDialog;
class SeriesChangeDialog;

// The commands on one cost centre, each with its dialog and its questions: new (the
// wizard), change, delete, set or lift the contract end, and change the series of
// payments from a booking on. The tab shows what came of them.
class CostCentreCommands : public QObject {
    Q_OBJECT
public:
    CostCentreCommands(MainWindowContext& context, QObject* parent = nullptr);

    // The name of the cost centre created or changed; nothing when the dialog was left.
    std::optional<QString> createNew();
    std::optional<QString> edit(qint64 nr);
    // True when the cost centre was deleted.
    bool remove(const CostCentres::CostCentre& c);
    // Opens the end dialog for a contract without end, else asks to lift the end; true
    // when the contract changed.
    bool toggleContractEnd(qint64 nr);
    // The series of cost centre costCentreNr from booking bookingNr on (0: none chosen); true
    // when the last change of a series went through.
    bool changeSeries(qint64 costCentreNr, qint64 bookingNr);

    NewCostCentreDialog* wizard() const { return m_wizard; }
    CostCentreEditDialog* editDialog() const { return m_editDialog; }
    ContractEndDialog* endDialog() const { return m_endDialog; }
    SeriesChangeDialog* seriesDialog() const { return m_seriesDialog; }

private:
    class Book* book() const;

    MainWindowContext& m_context;
    NewCostCentreDialog* m_wizard;
    CostCentreEditDialog* m_editDialog;
    ContractEndDialog* m_endDialog;
    SeriesChangeDialog* m_seriesDialog;
};
