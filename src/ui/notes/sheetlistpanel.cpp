#include "sheetlistpanel.h"
#include "sheetlist.h"

#include "app/settings.h"
#include "ui/common/browserchoice.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A switch that names its state, as wide as its longer caption so it does not jump.
void captionSwitch(QPushButton* b, const QString& on, const QString& off) {
    int w = 0;
    for (const QString& t : {on, off})
        w = qMax(w, b->fontMetrics().horizontalAdvance(t) + 28);
    b->setMinimumWidth(w);
    b->setText(b->isChecked() ? on : off);
}

} // namespace

SheetListPanel::SheetListPanel(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(buildListColumn(), 0, Qt::AlignTop);
    row->addWidget(buildSwitchColumn(), 0, Qt::AlignTop);
}

QWidget* SheetListPanel::buildListColumn() {
    auto* column = new QWidget(this);
    m_label = new QLabel(column);
    m_label->setObjectName(QStringLiteral("MerkzettelAuswahl"));
    m_list = new SheetList(column);
    m_list->setObjectName(QStringLiteral("MerkzettelListe"));
    m_list->setFixedHeight(18 * 9 + 4);
    auto* newButton = new QPushButton(QStringLiteral("Neuer Merkzettel"), column);
    newButton->setObjectName(QStringLiteral("ButtonNeuerMerkzettel"));
    auto* renameButton = new QPushButton(QStringLiteral("Ändern"), column);
    renameButton->setObjectName(QStringLiteral("ButtonMerkzettelAendern"));
    auto* deleteButton = new QPushButton(QStringLiteral("Löschen"), column);
    deleteButton->setObjectName(QStringLiteral("ButtonMerkzettelLoeschen"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(newButton);
    buttons->addWidget(renameButton);
    buttons->addWidget(deleteButton);
    auto* left = new QVBoxLayout(column);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    left->addWidget(m_label);
    left->addWidget(m_list);
    left->addLayout(buttons);
    column->setFixedWidth(330);
    connect(newButton, &QPushButton::clicked, this, &SheetListPanel::newRequested);
    connect(renameButton, &QPushButton::clicked, this, &SheetListPanel::renameRequested);
    connect(deleteButton, &QPushButton::clicked, this, &SheetListPanel::deleteRequested);
    connect(m_list, &SheetList::focusLeft, this, &SheetListPanel::untickDragging);
    return column;
}

QWidget* SheetListPanel::buildSwitchColumn() {
    auto* column = new QWidget(this);
    m_orderSwitch = new QPushButton(column);
    m_orderSwitch->setObjectName(QStringLiteral("SchalterReihenfolge"));
    m_orderSwitch->setCheckable(true);
    m_dragBox = new QCheckBox(QStringLiteral("Sortierung per Drag / Drop "), column);
    m_dragBox->setObjectName(QStringLiteral("SortierungDragDrop"));
    auto* hint = new QLabel(
        QStringLiteral("(bei Aktivierung kann die Reihenfolge durch klicken, halten und verschieben geändert "
                       "werden)"),
        column);
    hint->setWordWrap(true);
    QFont small = hint->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    hint->setFont(small);
    m_saveSwitch = new QPushButton(column);
    m_saveSwitch->setObjectName(QStringLiteral("SchalterSpeichern"));
    m_saveSwitch->setCheckable(true);
    auto* middle = new QVBoxLayout(column);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(6);
    middle->addSpacing(m_label->sizeHint().height() + 4);
    middle->addWidget(m_orderSwitch, 0, Qt::AlignLeft);
    middle->addWidget(m_dragBox);
    middle->addWidget(hint);
    middle->addSpacing(10);
    middle->addWidget(m_saveSwitch, 0, Qt::AlignLeft);
    middle->addSpacing(10);
    middle->addWidget(
        BrowserChoice::instance().createSwitchButton(column, QStringLiteral("ButtonBrowserNotiz")), 0,
        Qt::AlignLeft);
    middle->addStretch(1);
    column->setFixedWidth(270);
    connect(m_dragBox, &QCheckBox::toggled, this,
            [this](bool on) { m_list->setDragging(on && m_settings && m_settings->sheetsManualOrder); });
    connect(m_orderSwitch, &QPushButton::clicked, this, &SheetListPanel::manualOrderChosen);
    connect(m_saveSwitch, &QPushButton::clicked, this, &SheetListPanel::autoSaveChosen);
    return column;
}

void SheetListPanel::showSwitches(bool manualOrder, bool autoSave) {
    m_orderSwitch->setChecked(manualOrder);
    m_saveSwitch->setChecked(autoSave);
    m_dragBox->setEnabled(manualOrder);
    captionSwitches();
}

void SheetListPanel::untickDragging() {
    m_dragBox->setChecked(false);
}

void SheetListPanel::captionSwitches() {
    captionSwitch(m_orderSwitch, QStringLiteral("manuelle Reihenfolge"),
                  QStringLiteral("alphabetische Reihenfolge"));
    captionSwitch(m_saveSwitch, QStringLiteral("automatisch Speichern"), QStringLiteral("manuell Speichern"));
}
