#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// "Datenbankname der neuen Datenbank eingeben": the name of a new book and whether it
// starts with the standard categories.
class NewBookDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewBookDialog(QWidget* parent = nullptr);

    // With firstBook the option is on and cannot be changed.
    void prepare(bool firstBook);
    bool standardCategories() const;
    // The cleaned name, set when the dialog closes.
    QString cleanedName() const { return m_cleaned; }

    QLineEdit* nameField() const { return m_nameEdit; }
    QCheckBox* optionBox() const { return m_standardCategoriesBox; }

    void done(int result) override;

private:
    QLineEdit* m_nameEdit;
    QCheckBox* m_standardCategoriesBox;
    QString m_cleaned;
};
