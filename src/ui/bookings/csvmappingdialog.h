#pragma once

#include "bookings/statementimport.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTableWidget;

// "Spalten zuordnen": which column of a bank's CSV export holds the date, the amount, the
// other side and the purpose. The user assigns them once; the import window stores the
// assignment in the book under the name given here.
class CsvMappingDialog : public QDialog {
    Q_OBJECT
public:
    explicit CsvMappingDialog(QWidget* parent = nullptr);

    // The file's bytes, the assignment to start from, the stored profiles to choose from
    // and the name proposed for a new one.
    void setFile(const QByteArray& bytes, const StatementImport::CsvColumnMapping& start,
                 const QList<StatementImport::CsvProfile>& profiles, const QString& name);
    // Sets every control from a mapping.
    void setMapping(const StatementImport::CsvColumnMapping& mapping);

    StatementImport::CsvColumnMapping mapping() const;
    QString profileName() const;
    // The captions of the header row as the mapping finds it; empty without a header row.
    QStringList header() const;

    // Refuses an incomplete mapping or an empty name with a message.
    void accept() override;

    // For tests: the column chosen for a field by its caption ("Buchungstag", "Betrag", ...).
    QComboBox* fieldBox(const QString& caption) const;
    QListWidget* purposeList() const { return m_purposeList; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLabel* resultLabel() const { return m_resultLabel; }
    QComboBox* profileBox() const { return m_profileBox; }

private:
    QGroupBox* buildFileLayout();
    QGroupBox* buildColumns();
    void reread();
    void refillColumns();
    void checkReading();

    QByteArray m_bytes;
    QList<StatementImport::CsvProfile> m_profiles;
    StatementImport::CsvColumnMapping m_base; // keeps what the window shows no control for
    StatementImport::CsvTable m_table;
    bool m_filling = false;

    QComboBox* m_profileBox = nullptr;
    QComboBox* m_separatorBox = nullptr;
    QSpinBox* m_skipBox = nullptr;
    QCheckBox* m_headerBox = nullptr;
    QComboBox* m_dateFormatBox = nullptr;
    QCheckBox* m_commaBox = nullptr;
    QTableWidget* m_sample = nullptr;
    QList<QComboBox*> m_fieldBoxes;
    QListWidget* m_purposeList = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLabel* m_resultLabel = nullptr;
    bool m_resultError = false;
};
