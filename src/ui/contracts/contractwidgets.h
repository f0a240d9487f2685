#pragma once

#include "categories/categories.h"
#include "ui/common/appearance.h"
#include "ui/common/datefield.h"

#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <algorithm>
#include <functional>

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

// A date as the contract windows show it; empty for no date.
inline QString dateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// A read-only field in the colours of shown data.
inline QLineEdit* readOnlyLine(QWidget* parent, const QString& objectName = QString()) {
    auto* l = new QLineEdit(parent);
    l->setReadOnly(true);
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    Appearance::instance().addData(l);
    return l;
}

inline QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A heading in the highlight colour while "Einzelne Faerben" is on.
inline QLabel* heading(const QString& text, QWidget* parent) {
    QLabel* l = boldLabel(text, parent);
    Appearance::instance().addHeading(l);
    return l;
}

// A read-only grid of whole rows over a model, striped, with a popup of its own.
inline QTableView* rowGrid(QAbstractItemModel* model, const QString& objectName, QWidget* parent) {
    auto* v = new QTableView(parent);
    v->setObjectName(objectName);
    v->setTabKeyNavigation(false);
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 8);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    Appearance::instance().addStriped(v);
    return v;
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
inline DateField* dateEdit(QWidget* parent) {
    auto* e = new DateField(parent);
    e->setCalendarPopup(true);
    e->setMinimumWidth(120);
    return e;
}

// The row "OK" (default, runs onOk) / "Abbrechen" (rejects) at the foot of a dialog.
inline QHBoxLayout* okCancelRow(QDialog* dialog, std::function<void()> onOk) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), dialog);
    cancel->setObjectName(QStringLiteral("ButtonAbbrechen"));
    cancel->setAutoDefault(false);
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, std::move(onOk));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

// Fills sub with the sub-categories of the main category chosen in main (key as data) and
// chooses select, else the first; a main category without sub-categories books to "Ohne".
inline void fillSubCategories(QComboBox* sub, Book* book, const QComboBox* main, qint64 select = 0) {
    sub->clear();
    if (!book || main->currentIndex() < 0)
        return;
    for (const auto& [nr, name] : Categories::subEntries(*book, main->currentData().toLongLong()))
        sub->addItem(name, nr);
    if (sub->count() == 0)
        sub->addItem(QStringLiteral("Ohne"), qint64(1));
    sub->setCurrentIndex(std::max(0, sub->findData(select)));
}

} // namespace ContractWidgets
