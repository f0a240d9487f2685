#pragma once

#include "analysis/savings.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QVBoxLayout;

// "Einstellungen Spar-Anzeige": edits one of the two savings lists of the open book. The
// books of the book list are offered for adding; while the user types, every block is
// checked against its book and a book or category that is not found is marked, since it
// would add nothing to the total.
class SavingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SavingsDialog(QWidget* parent = nullptr);

    // The book whose lists are edited ("Haushalt.mdb") and the list to show (1 or 2).
    void prepare(const QString& bookFileName, int configuration);
    int configuration() const { return m_configuration; }
    // "Nr.1" / "Nr.2": asks to keep unsaved changes, then shows the other list.
    void chooseConfiguration(int configuration);

    // A click on a listed book: asks, then appends its path.
    void addBook(int row);
    // "Clear": asks, then empties the text.
    void clearText();
    // "Speichern": asks, then writes the list (an empty text removes it).
    bool saveConfiguration();
    // Checks the blocks as typed now (the dialog does it by itself shortly after a change).
    void checkNow();
    const Savings::Total& checked() const { return m_checked; }
    bool isModified() const { return m_modified; }

    QListWidget* bookList() const { return m_books; }
    QPlainTextEdit* textEdit() const { return m_text; }
    QLineEdit* cashEdit() const { return m_cash; }
    QPushButton* reconcileSwitch() const { return m_reconcile; }
    QRadioButton* configurationButton(int configuration) const;
    QLabel* checkLabel() const { return m_checkLabel; }
    QPushButton* saveButton() const { return m_save; }

    void reject() override;

Q_SIGNALS:
    // The user switched between "Nr.1" and "Nr.2"; the main window follows.
    void configurationChosen(int configuration);
    // A list was written or removed; the total is computed anew.
    void saved();

private:
    void buildConfigurationRow(QVBoxLayout* layout);
    void buildListEditor(QVBoxLayout* layout);
    void buildCashAndReconcile(QVBoxLayout* layout);
    void buildButtons(QVBoxLayout* layout);
    void load();
    void fillBookList();
    void setReconcileOnly(bool on);
    bool keepChanges();

    QString m_bookFileName;
    int m_configuration = 1;
    bool m_loading = false;
    bool m_modified = false;
    Savings::Total m_checked;

    QRadioButton* m_config[2];
    QListWidget* m_books;
    QPlainTextEdit* m_text;
    QLabel* m_checkLabel;
    QLineEdit* m_cash;
    QPushButton* m_reconcile;
    QPushButton* m_save;
    QTimer* m_checkTimer;
};
