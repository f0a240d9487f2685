#pragma once

#include "contracts/companies.h"

#include <QGroupBox>
#include <QHash>

class QLineEdit;
class QPlainTextEdit;

// The group "Firmendaten" of the companies tab: the company's fields, read-only, in two
// columns (the bank and the notes on the right). A click in the e-mail or homepage field
// asks to open the address.
class CompanyFieldsBox : public QGroupBox {
    Q_OBJECT
public:
    explicit CompanyFieldsBox(QWidget* parent = nullptr);

    void showCompany(const Companies::Company& c);
    QLineEdit* field(const QString& column) const { return m_lines.value(column); }
    QPlainTextEdit* memo(const QString& column) const { return m_memos.value(column); }

Q_SIGNALS:
    void mailClicked();
    void homepageClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QHash<QString, QLineEdit*> m_lines;
    QHash<QString, QPlainTextEdit*> m_memos;
};
