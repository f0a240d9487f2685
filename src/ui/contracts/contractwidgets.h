#pragma once

#include <QColor>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpressionValidator>

// Small pieces the contract windows share.
namespace ContractWidgets {

// Light green for income, light red for expenses.
inline QColor incomeColour() {
    return QColor(170, 255, 170);
}
inline QColor expenseColour() {
    return QColor(255, 164, 164);
}
inline QColor directionColour(bool income) {
    return income ? incomeColour() : expenseColour();
}

// A field for an amount: digits and the comma only.
inline QLineEdit* amountEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}(,[0-9]{0,4})?")), e));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// A coloured background whose text stays readable while the widget is disabled.
inline void setBackground(QWidget* w, const QColor& colour) {
    const QString type = QString::fromLatin1(w->metaObject()->className());
    w->setStyleSheet(
        QStringLiteral("%1 { background-color: %2; color: black; } %1:disabled { color: #505050; }")
            .arg(type, colour.name()));
}

// A date field with a calendar, in the program's date format.
inline QDateEdit* dateEdit(QWidget* parent) {
    auto* e = new QDateEdit(parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setMinimumWidth(120);
    return e;
}

} // namespace ContractWidgets
