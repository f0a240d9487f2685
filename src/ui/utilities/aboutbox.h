#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// "Info": name, icon and version of the program, the latest published version with the
// button that installs it, the maker's homepage and contact address, and the terms of use
// beside it. UpdateCheck fills it and carries out its buttons.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 460;
    static constexpr int kWideWidth = 1098;

    explicit AboutBox(QWidget* parent = nullptr);

    // The terms panel beside the box (the wide box), or the narrow box with "©".
    void setTermsShown(bool shown);
    bool termsShown() const;

    void setLocalVersion(const QString& text);
    // "Version: 7.8.1" or "n.v."
    void setPublished(const QString& text);
    // The red line that says why no update can be had; empty hides it.
    void setProblem(const QString& text);
    // A note under the versions (how this program is updated); empty hides it.
    void setNote(const QString& text);
    void setUpdateEnabled(bool enabled);
    // Empty values hide the homepage link or the contact line.
    void setHomepage(const QString& address);
    void setContact(const QString& address);

    QLabel* localVersionLabel() const { return m_localVersion; }
    QLabel* publishedLabel() const { return m_published; }
    QLabel* problemLabel() const { return m_problem; }
    QLabel* noteLabel() const { return m_note; }
    QLabel* homepageLabel() const { return m_homepage; }
    QPushButton* updateButton() const { return m_update; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* termsButton() const { return m_termsButton; }
    QPushButton* acceptTermsButton() const { return m_acceptTerms; }
    QPushButton* copyButton() const { return m_copy; }

Q_SIGNALS:
    void updateRequested();
    void homepageRequested();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildVersions(QVBoxLayout* main);
    void buildContact(QVBoxLayout* main);
    void buildButtons(QVBoxLayout* main);
    void buildTermsPanel();

    QLabel* m_localVersion;
    QLabel* m_published;
    QLabel* m_problem;
    QLabel* m_note;
    QLabel* m_homepage;
    QLabel* m_homepageHint;
    QLabel* m_contact;
    QPushButton* m_copy;
    QPushButton* m_update;
    QPushButton* m_ok;
    QPushButton* m_termsButton;
    QPushButton* m_acceptTerms;
    QGroupBox* m_terms;
    QWidget* m_main;
};
