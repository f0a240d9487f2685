#pragma once

#include <QWidget>

class BookSession;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// The remarks of the shown cost centre ("Bemerkungen:"): read-only until the memo is
// clicked, then written with "Bem. Speichern" or its popup. Leaving the memo with changes,
// or showing another cost centre, asks whether to keep them.
class CostCentreRemarksEditor : public QWidget {
    Q_OBJECT
public:
    explicit CostCentreRemarksEditor(QWidget* parent = nullptr);

    void setSession(BookSession* session) { m_session = session; }
    // The remarks of the cost centre nr (0: none shown). listed tells whether the tab's
    // list holds any cost centre; without one there is nothing to write remarks to.
    void showRemarks(qint64 nr, const QString& name, const QString& remarks, bool enabled, bool listed);

    void start();
    void save();
    // Back to the stored remarks.
    void undo();
    // Stops editing and keeps the text as it is on screen.
    void cancel();
    // Asks whether the changed remarks are to be saved, then saves or drops them.
    void askAboutChanges();
    bool editing() const { return m_editing; }
    bool asking() const { return m_asking; }

    QPlainTextEdit* memo() const { return m_memo; }
    QPushButton* saveButton() const { return m_saveButton; }

Q_SIGNALS:
    // The remarks were written; the text now stored.
    void saved(const QString& remarks);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void end(bool reload);

    BookSession* m_session = nullptr;
    qint64 m_nr = 0;
    QString m_name;
    bool m_listed = false;
    bool m_editing = false;
    bool m_asking = false;
    QPlainTextEdit* m_memo;
    QPushButton* m_saveButton;
    QMenu* m_menu;
};
