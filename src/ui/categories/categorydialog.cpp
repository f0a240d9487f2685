#include "categorydialog.h"

#include "app/settings.h"
#include "categories/categories.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget* makeGrid(QWidget* parent, const QString& title) {
    auto* g = new QTableWidget(0, 1, parent);
    g->setTabKeyNavigation(false);
    g->setHorizontalHeaderLabels({title});
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    Appearance::paintBackground(g, Appearance::background());
    return g;
}

QString quoted(const QString& s) {
    return QStringLiteral("\" ") + s + QStringLiteral(" \"");
}

} // namespace

CategoryNameDialog::CategoryNameDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tkateditform"));
    auto* layout = new QVBoxLayout(this);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("EditName"));
    m_nameEdit->setAlignment(Qt::AlignCenter);
    m_nameEdit->setMaxLength(50);
    m_nameEdit->setMinimumWidth(360);
    layout->addWidget(m_nameEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CategoryNameDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString CategoryNameDialog::name() const {
    return m_nameEdit->text().trimmed();
}

void CategoryNameDialog::accept() {
    if (check) {
        const QString refusal = check(name());
        if (!refusal.isEmpty()) {
            Messages::warning(refusal);
            m_nameEdit->setFocus();
            m_nameEdit->selectAll();
            return;
        }
    }
    QDialog::accept();
}

CategoryDialog::CategoryDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tkatform"));
    resize(640, 520);
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    m_mainGrid = makeGrid(this, QStringLiteral("Hauptkategorie"));
    m_mainGrid->setObjectName(QStringLiteral("GridHauptkategorien"));
    m_mainCount = new QLabel(this);
    left->addWidget(m_mainGrid, 1);
    left->addWidget(m_mainCount);
    layout->addLayout(left, 1);

    m_subBox = new QWidget(this);
    auto* right = new QVBoxLayout(m_subBox);
    right->setContentsMargins(0, 0, 0, 0);
    m_subGrid = makeGrid(m_subBox, QStringLiteral("Unterkategorie"));
    m_subGrid->setObjectName(QStringLiteral("GridUnterkategorien"));
    m_subCount = new QLabel(m_subBox);
    right->addWidget(m_subGrid, 1);
    right->addWidget(m_subCount);
    layout->addWidget(m_subBox, 1);

    m_nameDialog = new CategoryNameDialog(this);
    m_mainMenu = new QMenu(this);
    m_subMenu = new QMenu(this);

    connect(m_mainGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            reloadSub();
    });
    connect(m_mainGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_mainMenu->exec(m_mainGrid->viewport()->mapToGlobal(p)); });
    connect(m_subGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_subMenu->exec(m_subGrid->viewport()->mapToGlobal(p)); });
    connect(m_mainMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : m_mainMenu->actions())
            if (a->property("needsRow").toBool())
                a->setEnabled(m_mainGrid->rowCount() > 0);
    });
    connect(m_subMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : m_subMenu->actions())
            if (a->property("needsRow").toBool())
                a->setEnabled(m_subGrid->rowCount() > 0);
    });
}

void CategoryDialog::prepare(int slot) {
    m_slot = slot;
    m_mainMenu->clear();
    m_subMenu->clear();
    auto add = [](QMenu* m, const QString& text, bool needsRow, auto slotFn, QObject* ctx) {
        QAction* a = m->addAction(text);
        a->setProperty("needsRow", needsRow);
        QObject::connect(a, &QAction::triggered, ctx, slotFn);
    };
    if (slot == 0) {
        setWindowTitle(QStringLiteral("Kategorien Verwalten"));
        add(
            m_mainMenu, QStringLiteral("Neue Hauptkategorie"), false, [this] { newMain(); }, this);
        add(
            m_mainMenu, QStringLiteral("Hauptkategorie Ändern"), true, [this] { renameMain(); }, this);
        add(
            m_mainMenu, QStringLiteral("Hauptkategorie Löschen"), true, [this] { deleteMain(); }, this);
        add(
            m_subMenu, QStringLiteral("Neue Unterkategorie"), false, [this] { newSub(); }, this);
        add(
            m_subMenu, QStringLiteral("Unterkategorie Ändern"), true, [this] { renameSub(); }, this);
        add(
            m_subMenu, QStringLiteral("Unterkategorie Löschen"), true, [this] { deleteSub(); }, this);
    } else {
        setWindowTitle(QStringLiteral("Kategorien für Extra´s festlegen"));
        add(
            m_mainMenu, QStringLiteral("E-%1 - Nur Hauptkategorie festlegen").arg(slot), true,
            [this] { assignSlot(false); }, this);
        add(
            m_subMenu, QStringLiteral("E-%1 - Haupt- u. Unterkategorie festlegen").arg(slot), true,
            [this] { assignSlot(true); }, this);
    }
    reloadMain();
}

void CategoryDialog::reloadMain(qint64 keepNumber, int keepRow) {
    m_mainGrid->blockSignals(true);
    m_mainGrid->setRowCount(0);
    int select = keepRow;
    if (m_book && m_book->isOpen()) {
        const auto rows = Categories::mainEntries(*m_book);
        m_mainGrid->setRowCount(int(rows.size()));
        for (int row = 0; row < rows.size(); ++row) {
            auto* item = new QTableWidgetItem(rows.at(row).second);
            item->setData(Qt::UserRole, rows.at(row).first);
            m_mainGrid->setItem(row, 0, item);
            if (keepNumber && rows.at(row).first == keepNumber)
                select = row;
        }
    }
    m_mainCount->setText(QStringLiteral("Anzahl: %1").arg(m_mainGrid->rowCount()));
    m_mainGrid->blockSignals(false);
    if (m_mainGrid->rowCount() > 0)
        m_mainGrid->setCurrentCell(std::clamp(select, 0, m_mainGrid->rowCount() - 1), 0);
    m_subBox->setVisible(m_mainGrid->rowCount() > 0);
    reloadSub();
}

void CategoryDialog::reloadSub(qint64 keepNumber, int keepRow) {
    m_subGrid->setRowCount(0);
    const qint64 main = currentMainNumber();
    m_subGrid->setHorizontalHeaderLabels({QStringLiteral(" Unterk.von: ") + currentMainName()});
    int select = keepRow;
    if (m_book && m_book->isOpen() && main > 0) {
        const auto rows = Categories::subEntries(*m_book, main);
        m_subGrid->setRowCount(int(rows.size()));
        for (int row = 0; row < rows.size(); ++row) {
            auto* item = new QTableWidgetItem(rows.at(row).second);
            item->setData(Qt::UserRole, rows.at(row).first);
            m_subGrid->setItem(row, 0, item);
            if (keepNumber && rows.at(row).first == keepNumber)
                select = row;
        }
    }
    m_subCount->setText(QStringLiteral("Anzahl: %1").arg(m_subGrid->rowCount()));
    if (m_subGrid->rowCount() > 0)
        m_subGrid->setCurrentCell(std::clamp(select, 0, m_subGrid->rowCount() - 1), 0);
}

qint64 CategoryDialog::currentMainNumber() const {
    const QTableWidgetItem* i = m_mainGrid->item(m_mainGrid->currentRow(), 0);
    return i ? i->data(Qt::UserRole).toLongLong() : 0;
}
qint64 CategoryDialog::currentSubNumber() const {
    const QTableWidgetItem* i = m_subGrid->item(m_subGrid->currentRow(), 0);
    return i ? i->data(Qt::UserRole).toLongLong() : 0;
}
QString CategoryDialog::currentMainName() const {
    const QTableWidgetItem* i = m_mainGrid->item(m_mainGrid->currentRow(), 0);
    return i ? i->text() : QString();
}
QString CategoryDialog::currentSubName() const {
    const QTableWidgetItem* i = m_subGrid->item(m_subGrid->currentRow(), 0);
    return i ? i->text() : QString();
}

bool CategoryDialog::selectMain(const QString& name) {
    for (int r = 0; r < m_mainGrid->rowCount(); ++r)
        if (m_mainGrid->item(r, 0)->text() == name) {
            m_mainGrid->setCurrentCell(r, 0);
            return true;
        }
    return false;
}

bool CategoryDialog::selectSub(const QString& name) {
    for (int r = 0; r < m_subGrid->rowCount(); ++r)
        if (m_subGrid->item(r, 0)->text() == name) {
            m_subGrid->setCurrentCell(r, 0);
            return true;
        }
    return false;
}

bool CategoryDialog::askName(const QString& caption, const QString& preset,
                             std::function<QString(const QString&)> check, QString& name) {
    m_nameDialog->setWindowTitle(caption);
    m_nameDialog->field()->setText(preset);
    m_nameDialog->field()->selectAll();
    m_nameDialog->field()->setFocus();
    m_nameDialog->check = std::move(check);
    m_nameDialog->move(pos() + QPoint(117, 210));
    const bool ok = m_nameDialog->exec() == QDialog::Accepted;
    m_nameDialog->check = nullptr;
    name = m_nameDialog->name();
    return ok;
}

void CategoryDialog::newMain() {
    if (!m_book)
        return;
    QString name;
    if (!askName(
            QStringLiteral("Neue Hauptkategorie anlegen"), QString(),
            [this](const QString& n) { return Categories::checkMainName(*m_book, n); }, name))
        return;
    const auto c = Categories::newMain(*m_book, name);
    if (!c.ok) {
        Messages::warning(c.message);
        return;
    }
    reloadMain(c.number);
}

void CategoryDialog::renameMain() {
    const qint64 nr = currentMainNumber();
    if (!m_book || nr <= 0)
        return;
    const QString old = currentMainName();
    const int row = m_mainGrid->currentRow();
    QString name;
    if (!askName(
            QStringLiteral("Hauptkategorie (") + old + QStringLiteral(") ändern"), old,
            [this, nr](const QString& n) { return Categories::checkMainName(*m_book, n, nr); }, name))
        return;
    if (!Messages::confirm(QStringLiteral("Soll die Hauptkategorie ") + quoted(old) +
                           QStringLiteral(" in  ") + quoted(name) + QStringLiteral(" umbenannt werden ?")))
        return;
    const auto c = Categories::renameMain(*m_book, nr, name);
    if (!c.ok) {
        Messages::warning(c.message);
        return;
    }
    reloadMain(0, row);
}

void CategoryDialog::deleteMain() {
    const qint64 nr = currentMainNumber();
    if (!m_book || nr <= 0)
        return;
    const QString refusal = Categories::mainDeleteRefusal(*m_book, nr);
    if (!refusal.isEmpty()) {
        Messages::warning(refusal);
        return;
    }
    if (!Messages::confirm(QStringLiteral("Soll die Hauptkategorie ") + quoted(currentMainName()) +
                           QStringLiteral("  wirklich gelöscht werden ?")))
        return;
    const int row = m_mainGrid->currentRow();
    Categories::deleteMain(*m_book, nr);
    reloadMain(0, row);
}

void CategoryDialog::newSub() {
    const qint64 main = currentMainNumber();
    if (!m_book || main <= 0)
        return;
    const QString refusal = Categories::newSubRefusal(*m_book, main);
    if (!refusal.isEmpty()) {
        Messages::warning(refusal);
        return;
    }
    QString name;
    if (!askName(
            QStringLiteral("Neue Unterkat. von (") + currentMainName() + QLatin1Char(')'), QString(),
            [this, main](const QString& n) { return Categories::checkSubName(*m_book, main, n); }, name))
        return;
    const auto c = Categories::newSub(*m_book, main, name);
    if (!c.ok) {
        Messages::warning(c.message);
        return;
    }
    reloadSub(c.number);
}

void CategoryDialog::renameSub() {
    const qint64 main = currentMainNumber();
    const qint64 nr = currentSubNumber();
    if (!m_book || nr <= 0)
        return;
    const QString old = currentSubName();
    const int row = m_subGrid->currentRow();
    QString name;
    if (!askName(
            QStringLiteral("Unterkat. (") + old + QStringLiteral(") ändern"), old,
            [this, main, nr](const QString& n) { return Categories::checkSubName(*m_book, main, n, nr); },
            name))
        return;
    if (!Messages::confirm(QStringLiteral("Soll die Unterkategorie ") + quoted(old) +
                           QStringLiteral(" in  ") + quoted(name) + QStringLiteral(" umbenannt werden ?")))
        return;
    const auto c = Categories::renameSub(*m_book, nr, main, name);
    if (!c.ok) {
        Messages::warning(c.message);
        return;
    }
    reloadSub(0, row);
}

void CategoryDialog::deleteSub() {
    const qint64 main = currentMainNumber();
    const qint64 nr = currentSubNumber();
    if (!m_book || nr <= 0)
        return;
    const QString refusal = Categories::subDeleteRefusal(*m_book, main, nr);
    if (!refusal.isEmpty()) {
        Messages::warning(refusal);
        return;
    }
    if (!Messages::confirm(QStringLiteral("Soll die Unterkategorie ") + quoted(currentSubName()) +
                           QStringLiteral("  wirklich gelöscht werden ?")))
        return;
    const int row = m_subGrid->currentRow();
    Categories::deleteSub(*m_book, nr);
    reloadSub(0, row);
}

void CategoryDialog::assignSlot(bool withSub) {
    if (!m_book || m_slot == 0 || currentMainNumber() <= 0)
        return;
    if (withSub && currentSubNumber() <= 0)
        return;
    Categories::assignSlot(*m_book, m_slot, currentMainNumber(), withSub ? currentSubNumber() : 0);
    Q_EMIT slotAssigned(m_slot);
}
