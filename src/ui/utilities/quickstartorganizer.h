#pragma once

#include "utilities/quickstart.h"

#include <QDialog>
#include <QVector>
#include <functional>

class Book;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Schnellstart-Tasten Organisieren  (Neu/Ändern)": caption and path of one quick-start
// entry. A click into the path field chooses a file.
class QuickStartEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit QuickStartEditDialog(QWidget* parent = nullptr);

    void setValues(const QString& name, const QString& path);
    QString name() const;
    QString path() const;
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* pathEdit() const { return m_path; }

    // Chooses a file to start, starting at the given path; empty when cancelled.
    std::function<QString(const QString& start)> chooseFile;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* m_name;
    QLineEdit* m_path;
};

// "Schnellstart-Tasten Organisieren": the quick-start entries of the book in their order,
// with new, change, delete and the moves up and down. Every change is stored at once.
class QuickStartOrganizer : public QDialog {
    Q_OBJECT
public:
    explicit QuickStartOrganizer(QWidget* parent = nullptr);

    void setBook(Book* book) { m_book = book; }
    // Lists the entries and selects the one at the position (the last when there is none).
    void showPosition(int position);

    void addEntry();
    void changeEntry();
    void deleteEntry();
    void moveEntry(bool up);

    QTableWidget* grid() const { return m_grid; }
    QuickStartEditDialog* editDialog() const { return m_edit; }
    // The position of the selected row; 0 with none.
    int currentPosition() const;

private:
    void load(int position);
    bool readable();

    Book* m_book = nullptr;
    QVector<QuickStart::Entry> m_entries;
    QTableWidget* m_grid;
    QuickStartEditDialog* m_edit;
};
