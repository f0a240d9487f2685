#pragma once

#include "bookings/statementimport.h"

#include <QDialog>
#include <optional>

class Book;
class BookSession;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class StatementPreviewModel;

// "Kontoauszug importieren": a bank statement file (CSV, CAMT.053, MT940) is read and its
// lines shown with the category and company the program proposes and a mark for those the
// book has already; the chosen lines are booked in one go, and an earlier import can be
// taken back as a whole.
class StatementImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit StatementImportDialog(QWidget* parent = nullptr);

    void setSession(BookSession* session);

    // Asks for a file and opens it.
    void chooseFile();
    // Reads the file and shows its lines. False, with the reader's message shown, when it
    // cannot be read; a CSV table without known captions opens the column assignment.
    bool openFile(const QString& path);
    // The column assignment for the open CSV file; the assignment taken is stored in the
    // book and the file read with it.
    void mapColumns();
    // Books the chosen lines. False with the message shown.
    bool importLines();
    // Takes back the import chosen in the list of earlier imports, after asking: the
    // operation that wrote it, undone through the change journal.
    bool undoChosenImport();

    StatementPreviewModel* model() const { return m_model; }
    const StatementImport::Preview& preview() const { return m_preview; }
    QTableView* grid() const { return m_grid; }
    QLabel* infoLabel() const { return m_infoLabel; }
    QLabel* summaryLabel() const { return m_summaryLabel; }
    QPushButton* importButton() const { return m_importButton; }
    QPushButton* mapButton() const { return m_mapButton; }
    QPushButton* undoButton() const { return m_undoButton; }
    QComboBox* importList() const { return m_importList; }

Q_SIGNALS:
    // Bookings were written by an import (the views follow the book's change signals).
    void imported(qint64 importNr, const QList<qint64>& bookings);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QHBoxLayout* buildFileRow();
    QTableView* buildPreviewGrid();
    QHBoxLayout* buildSelectionRow();
    QGroupBox* buildImportHistory();
    // The info line as a warning or in the style's text colour.
    void markInfo(bool error);
    void clearPreview();
    // Drops the file and its lines (the book is being closed).
    void forgetFile();
    void showStatement(const StatementImport::StatementResult& result);
    void showError(const QString& text);
    // Reads the open file again as before and shows its lines as the book has them now.
    void showAgain();
    void refreshImports();
    void updateSummary();

    BookSession* m_session = nullptr;
    QString m_path;
    QByteArray m_bytes;
    std::optional<StatementImport::CsvProfile> m_profile;
    // The assignment the file was read with: a stored profile's or the user's; none when
    // the reader recognised the columns itself.
    std::optional<StatementImport::CsvColumnMapping> m_mapping;
    StatementImport::Preview m_preview;
    StatementImport::TargetChoices m_choices;
    QList<StatementImport::ImportRecord> m_imports;
    // A statement read while the book's bookings were still being read.
    std::optional<StatementImport::StatementResult> m_waiting;

    QLineEdit* m_fileEdit = nullptr;
    QPushButton* m_mapButton = nullptr;
    QLabel* m_infoLabel = nullptr;
    bool m_infoError = false;
    QTableView* m_grid = nullptr;
    StatementPreviewModel* m_model = nullptr;
    QLabel* m_summaryLabel = nullptr;
    QPushButton* m_importButton = nullptr;
    QComboBox* m_importList = nullptr;
    QPushButton* m_undoButton = nullptr;
};
