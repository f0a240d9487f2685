#pragma once

#include "contracts/companies.h"

#include <QHash>
#include <QWidget>

class QGridLayout;
class QLineEdit;
class QPlainTextEdit;

// The fields of a company in two columns, the bank and the notes on the right. The
// companies tab shows them read-only (a click in the e-mail or homepage field asks to open
// the address, the browser switch beside the homepage); the company dialog takes them, with
// each label leading to its field and the name marked as required.
class CompanyForm : public QWidget {
    Q_OBJECT
public:
    enum class Use { Display, Entry };
    CompanyForm(Use use, QWidget* parent);

    void showCompany(const Companies::Company& c);
    // The fields' texts into c; its number and login stay.
    void readInto(Companies::Company& c) const;
    void clear();

    QLineEdit* field(const QString& column) const { return m_lines.value(column); }
    QPlainTextEdit* memo(const QString& column) const { return m_memos.value(column); }

Q_SIGNALS:
    void mailClicked();
    void homepageClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void addRow(QGridLayout* grid, int row, const QString& label, const QString& column, bool multiLine);
    void makeAddressesClickable();

    const Use m_use;
    QHash<QString, QLineEdit*> m_lines;
    QHash<QString, QPlainTextEdit*> m_memos;
};
