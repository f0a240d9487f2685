#include "shopsdialog.h"
#include "ui/common/namedialog.h"

#include "bookings/shops.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ShopsDialog::ShopsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tgeschaefteform"));
    setWindowTitle(QStringLiteral("Geschäfte Organisieren"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListGeschaefte"));
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setToolTip(QStringLiteral("Rechtsklick: Neues Geschäft, Geschäft Ändern, Geschäft Löschen"));
    m_list->setMinimumSize(260, 300);
    layout->addWidget(m_list);
    layout->addWidget(new QLabel(QStringLiteral("Verschieben per Drag / Drop "), this));
    auto* hint = new QLabel(QStringLiteral("Neu, Ändern, Löschen: rechte Maustaste"), this);
    Appearance::instance().addHint(hint);
    layout->addWidget(hint);

    m_popup = new QMenu(this);
    connect(m_popup->addAction(QStringLiteral("Neues Geschäft")), &QAction::triggered, this,
            &ShopsDialog::newShop);
    connect(m_popup->addAction(QStringLiteral("Geschäft Ändern")), &QAction::triggered, this,
            &ShopsDialog::renameShop);
    connect(m_popup->addAction(QStringLiteral("Geschäft Löschen")), &QAction::triggered, this,
            &ShopsDialog::deleteShop);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_popup->exec(m_list->viewport()->mapToGlobal(p)); });
    // The model reports a move while the drop is still going on; take the order after it.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this,
            [this] { QTimer::singleShot(0, this, &ShopsDialog::orderChanged); });

    auto* buttons = new QHBoxLayout;
    auto* standard = new QPushButton(QStringLiteral("Standard laden"), this);
    standard->setObjectName(QStringLiteral("ButtonStandard"));
    standard->setAutoDefault(false);
    connect(standard, &QPushButton::clicked, this, &ShopsDialog::restoreStandard);
    auto* ok = new QPushButton(QStringLiteral("ok"), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(standard);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

namespace {
// The name dialog's caption names the characters a shop name cannot hold.
QString shopNameCaption() {
    return QStringLiteral("Neu / ändern  (no >> \\, /, :, *, ?, \", <, >)");
}
} // namespace

void ShopsDialog::reload(int selectRow) {
    m_list->clear();
    if (!m_book || !m_book->isOpen())
        return;
    for (const Shops::Shop& s : Shops::list(*m_book)) {
        auto* item = new QListWidgetItem(s.name, m_list);
        item->setData(Qt::UserRole, s.id);
        if (s.learnt())
            item->setToolTip(s.main + (s.sub.isEmpty() ? QString() : QStringLiteral(" / ") + s.sub));
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::clamp(selectRow, 0, m_list->count() - 1));
}

qint64 ShopsDialog::selectedId() const {
    const QListWidgetItem* item = m_list->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toLongLong() : 0;
}

void ShopsDialog::selectId(qint64 id) {
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole).toLongLong() == id)
            m_list->setCurrentRow(i);
}

void ShopsDialog::newShop() {
    if (!m_book)
        return;
    const qint64 after = selectedId();
    // An empty list takes its first shop without a choice.
    if (after == 0 && m_list->count() > 0) {
        Messages::information(
            QStringLiteral("Fehler, es war kein Geschäft/Laden ausgewählt (Speicherposition)"));
        return;
    }
    const auto name = NameDialog::getName(this, shopNameCaption());
    if (!name)
        return;
    const Shops::Result r = Shops::add(*m_book, *name, after);
    if (!r.ok) {
        Messages::information(r.message);
        return;
    }
    reload();
    selectId(r.id);
}

void ShopsDialog::renameShop() {
    const qint64 id = selectedId();
    if (!m_book || id == 0) {
        Messages::information(QStringLiteral("Es wurde kein Geschäft ausgewählt"));
        return;
    }
    const auto name = NameDialog::getName(this, shopNameCaption(), m_list->currentItem()->text());
    if (!name)
        return;
    const Shops::Result r = Shops::rename(*m_book, id, *name);
    if (!r.ok) {
        Messages::information(r.message);
        return;
    }
    reload();
    selectId(id);
}

void ShopsDialog::deleteShop() {
    const qint64 id = selectedId();
    if (!m_book || id == 0) {
        Messages::information(QStringLiteral("Es wurde kein Geschäft ausgewählt"));
        return;
    }
    const int row = m_list->currentRow();
    Shops::remove(*m_book, id);
    // The selection stays at its place, or on the new last shop.
    reload(std::min(row, m_list->count() - 2));
}

void ShopsDialog::restoreStandard() {
    if (!m_book ||
        !Messages::confirm(QStringLiteral("Achtung, Alle Geschäfe werden gelöscht und der Standard "
                                          "wieder hergestellt, wenn sie mit ok bestätigen!")))
        return;
    Shops::restoreStandard(*m_book);
    reload();
}

void ShopsDialog::orderChanged() {
    if (!m_book)
        return;
    const qint64 current = selectedId();
    QVector<qint64> ids;
    for (int i = 0; i < m_list->count(); ++i)
        ids.append(m_list->item(i)->data(Qt::UserRole).toLongLong());
    Shops::reorder(*m_book, ids);
    reload();
    selectId(current);
}
