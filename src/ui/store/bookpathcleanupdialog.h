#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

// Cleans the book list of entries whose files are gone. The books themselves are never
// deleted, only their two lines in "DB.txt".
class BookPathCleanupDialog : public QDialog {
    Q_OBJECT
public:
    explicit BookPathCleanupDialog(QWidget* parent = nullptr);

    // The open book's path (may be empty); refills the list.
    void prepare(const QString& openBookPath);

    QListWidget* list() const { return m_list; }
    QPushButton* removeButton() const { return m_removeButton; }
    int selectedBook() const { return m_selected; }
    void selectBook(int index);
    void removeSelected();

Q_SIGNALS:
    void listChanged();

private:
    void fill();
    void paintRows();

    QListWidget* m_list;
    QPushButton* m_removeButton;
    QString m_openPath;
    QStringList m_paths;
    int m_selected = 0;
};
