#include "categorydialog.h"

#include "app/messages.h"
#include "app/settings.h"
#include "categories/categories.h"
#include "ui/common/colours.h"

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
    g->setHorizontalHeaderLabels({title});
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette p = g->palette();
    p.setColor(QPalette::Base, fromColourNumber(Settings::instance().hintergrundfarbe));
    g->setPalette(p);
    return g;
}

QString quoted(const QString& s) {
    return QStringLiteral("\" ") + s + QStringLiteral(" \"");
}

} // namespace

CategoryNameDialog::CategoryNameDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tkateditform"));
    auto* layout = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->setMaxLength(50);
    Edit1->setMinimumWidth(360);
    layout->addWidget(Edit1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CategoryNameDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString CategoryNameDialog::name() const {
    return Edit1->text().trimmed();
}

void CategoryNameDialog::accept() {
    if (check) {
        const QString refusal = check(name());
        if (!refusal.isEmpty()) {
            Messages::warning(refusal);
            Edit1->setFocus();
            Edit1->selectAll();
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
    DBGrid1 = makeGrid(this, QStringLiteral("Hauptkategorie"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_mainCount = new QLabel(this);
    left->addWidget(DBGrid1, 1);
    left->addWidget(m_mainCount);
    layout->addLayout(left, 1);

    m_subBox = new QWidget(this);
    auto* right = new QVBoxLayout(m_subBox);
    right->setContentsMargins(0, 0, 0, 0);
    DBGrid2 = makeGrid(m_subBox, QStringLiteral("Unterkategorie"));
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    m_subCount = new QLabel(m_subBox);
    right->addWidget(DBGrid2, 1);
    right->addWidget(m_subCount);
    layout->addWidget(m_subBox, 1);

    m_edit = new CategoryNameDialog(this);
    m_mainMenu = new QMenu(this);
    m_subMenu = new QMenu(this);

    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            reloadSub();
    });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_mainMenu->exec(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_subMenu->exec(DBGrid2->viewport()->mapToGlobal(p)); });
    connect(m_mainMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : m_mainMenu->actions())
            if (a->property("needsRow").toBool())
                a->setEnabled(DBGrid1->rowCount() > 0);
    });
    connect(m_subMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : m_subMenu->actions())
            if (a->property("needsRow").toBool())
                a->setEnabled(DBGrid2->rowCount() > 0);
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
    DBGrid1->blockSignals(true);
    DBGrid1->setRowCount(0);
    int select = keepRow;
    if (m_book && m_book->isOpen()) {
        const auto rows = Categories::mainEntries(*m_book);
        DBGrid1->setRowCount(int(rows.size()));
        for (int row = 0; row < rows.size(); ++row) {
            auto* item = new QTableWidgetItem(rows.at(row).second);
            item->setData(Qt::UserRole, rows.at(row).first);
            DBGrid1->setItem(row, 0, item);
            if (keepNumber && rows.at(row).first == keepNumber)
                select = row;
        }
    }
    m_mainCount->setText(QStringLiteral("Anzahl: %1").arg(DBGrid1->rowCount()));
    DBGrid1->blockSignals(false);
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(std::clamp(select, 0, DBGrid1->rowCount() - 1), 0);
    m_subBox->setVisible(DBGrid1->rowCount() > 0);
    reloadSub();
}

void CategoryDialog::reloadSub(qint64 keepNumber, int keepRow) {
    DBGrid2->setRowCount(0);
    const qint64 main = currentMainNumber();
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral(" Unterk.von: ") + currentMainName()});
    int select = keepRow;
    if (m_book && m_book->isOpen() && main > 0) {
        const auto rows = Categories::subEntries(*m_book, main);
        DBGrid2->setRowCount(int(rows.size()));
        for (int row = 0; row < rows.size(); ++row) {
            auto* item = new QTableWidgetItem(rows.at(row).second);
            item->setData(Qt::UserRole, rows.at(row).first);
            DBGrid2->setItem(row, 0, item);
            if (keepNumber && rows.at(row).first == keepNumber)
                select = row;
        }
    }
    m_subCount->setText(QStringLiteral("Anzahl: %1").arg(DBGrid2->rowCount()));
    if (DBGrid2->rowCount() > 0)
        DBGrid2->setCurrentCell(std::clamp(select, 0, DBGrid2->rowCount() - 1), 0);
}

qint64 CategoryDialog::currentMainNumber() const {
    const QTableWidgetItem* i = DBGrid1->item(DBGrid1->currentRow(), 0);
    return i ? i->data(Qt::UserRole).toLongLong() : 0;
}
qint64 CategoryDialog::currentSubNumber() const {
    const QTableWidgetItem* i = DBGrid2->item(DBGrid2->currentRow(), 0);
    return i ? i->data(Qt::UserRole).toLongLong() : 0;
}
QString CategoryDialog::currentMainName() const {
    const QTableWidgetItem* i = DBGrid1->item(DBGrid1->currentRow(), 0);
    return i ? i->text() : QString();
}
QString CategoryDialog::currentSubName() const {
    const QTableWidgetItem* i = DBGrid2->item(DBGrid2->currentRow(), 0);
    return i ? i->text() : QString();
}

bool CategoryDialog::selectMain(const QString& name) {
    for (int r = 0; r < DBGrid1->rowCount(); ++r)
        if (DBGrid1->item(r, 0)->text() == name) {
            DBGrid1->setCurrentCell(r, 0);
            return true;
        }
    return false;
}

bool CategoryDialog::selectSub(const QString& name) {
    for (int r = 0; r < DBGrid2->rowCount(); ++r)
        if (DBGrid2->item(r, 0)->text() == name) {
            DBGrid2->setCurrentCell(r, 0);
            return true;
        }
    return false;
}

bool CategoryDialog::askName(const QString& caption, const QString& preset,
                             std::function<QString(const QString&)> check, QString& name) {
    m_edit->setWindowTitle(caption);
    m_edit->field()->setText(preset);
    m_edit->field()->selectAll();
    m_edit->field()->setFocus();
    m_edit->check = std::move(check);
    m_edit->move(pos() + QPoint(117, 210));
    const bool ok = m_edit->exec() == QDialog::Accepted;
    m_edit->check = nullptr;
    name = m_edit->name();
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
    const int row = DBGrid1->currentRow();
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
    const int row = DBGrid1->currentRow();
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
    const int row = DBGrid2->currentRow();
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
    const int row = DBGrid2->currentRow();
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
