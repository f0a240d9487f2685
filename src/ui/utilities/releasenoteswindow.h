#pragma once

#include <QDialog>

class QTextBrowser;

// "VersionsInfo": the release notes delivered with the last update, read-only; links in
// them open in the chosen browser.
class ReleaseNotesWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReleaseNotesWindow(QWidget* parent = nullptr);

    // Loads the notes (rich text, or plain text); a missing file leaves the window empty.
    void load(const QString& file);
    QTextBrowser* text() const { return m_text; }

private:
    QTextBrowser* m_text;
};
