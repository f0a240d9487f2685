#include "receiptfolderspanel.h"
#include "contractwidgets.h"
#include "registermodels.h"
#include "registerreports.h"
#include "spinelabelprint.h"

#include "contracts/registers.h"
#include "session/booksession.h"
#include "ui/common/gridfooter.h"
#include "ui/common/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

ReceiptFoldersPanel::ReceiptFoldersPanel(const std::function<void(const Report& report)>& output,
                                         SpineLabelPrint& labels, QWidget* parent)
    : QWidget(parent), m_output(output), m_labels(labels) {
    auto* folders = new QHBoxLayout(this);
    folders->setContentsMargins(0, 0, 0, 0);
    folders->setSpacing(16);
    auto* folderColumn = new QVBoxLayout;
    folderColumn->setSpacing(0);
    folderColumn->addWidget(ContractWidgets::boldLabel(QStringLiteral("Kassenzettel-Kategorien:"), this));
    folderColumn->addSpacing(4);
    m_model = new ReceiptFoldersModel(this);
    m_folders = ContractWidgets::rowGrid(m_model, QStringLiteral("GridKassenzettel"), this);
    m_folders->setColumnWidth(0, 60);
    m_folders->horizontalHeader()->setStretchLastSection(true);
    folderColumn->addWidget(m_folders, 1);
    m_footer = new GridFooter(m_folders, this, GridFooter::Look{});
    m_footer->setAlignment(0, Qt::AlignHCenter);
    m_footer->setText(1, QStringLiteral("Kassenzettel Kategorien"));
    folderColumn->addWidget(m_footer);
    auto* folderHost = new QWidget(this);
    folderHost->setLayout(folderColumn);
    folderColumn->setContentsMargins(0, 0, 0, 0);
    folderHost->setFixedWidth(440);
    folders->addWidget(folderHost);
    auto* notes = new QVBoxLayout;
    notes->addSpacing(24);
    for (const QString& t :
         {QStringLiteral("Hinzufügen der Inhalte, über das PopUp der Linken Kategorieanzeige."),
          QStringLiteral("Gelöschte Inhalte, bleiben mit \" - \" als Platzhalter erhalten."),
          QStringLiteral("Neue Kassenzettel-Kategorien werden, wenn vorhanden, in diesen Lücken, "
                         "andernfalls am Ende plaziert.")}) {
        auto* l = new QLabel(t, this);
        l->setWordWrap(true);
        notes->addWidget(l);
        notes->addSpacing(6);
    }
    notes->addStretch(1);
    folders->addLayout(notes, 1);
    connect(m_folders, &QWidget::customContextMenuRequested, this, &ReceiptFoldersPanel::showMenu);
}

Book* ReceiptFoldersPanel::book() const {
    return m_session && m_session->isOpen() ? &m_session->book() : nullptr;
}

void ReceiptFoldersPanel::readFolders(qint64 select) {
    Book* b = book();
    QVector<ReceiptFolders::Folder> rows;
    if (b) {
        try {
            rows = ReceiptFolders::list(*b);
        } catch (const DbError& e) {
            Messages::error(QStringLiteral("Die Kassenzettel-Kategorien konnten nicht gelesen werden: ") +
                            e.message());
        }
    }
    m_model->setRows(rows);
    m_footer->setText(0, QString::number(rows.size()));
    if (select)
        setCurrentFolder(select);
    else if (!rows.isEmpty())
        m_folders->selectRow(0);
}

void ReceiptFoldersPanel::clear() {
    m_model->setRows({});
}

qint64 ReceiptFoldersPanel::currentFolder() const {
    const int row = m_folders->currentIndex().row();
    return row >= 0 && row < m_model->rows().size() ? m_model->rows()[row].nr : 0;
}

void ReceiptFoldersPanel::setCurrentFolder(qint64 nr) {
    const auto& rows = m_model->rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].nr == nr)
            m_folders->selectRow(i);
}

QString ReceiptFoldersPanel::selectedCategory() const {
    if (!m_session)
        return QString();
    const CategorySelection& s = m_session->view().selection;
    if (s.level == 0 || s.all)
        return QString();
    return s.level == 3 && !s.sub.isEmpty() ? s.sub : s.main;
}

void ReceiptFoldersPanel::addReceiptFolder() {
    Book* b = book();
    const QString name = selectedCategory();
    if (!b || name.isEmpty())
        return;
    ReceiptFolders::AddResult r;
    try {
        r = ReceiptFolders::add(*b, name);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Kassenzettel-Kategorie konnte nicht gespeichert werden: ") +
                        e.message());
        return;
    }
    if (r.error)
        Messages::error(r.message);
    else
        Messages::information(r.message);
    readFolders(r.nr);
}

void ReceiptFoldersPanel::clearFolder() {
    Book* b = book();
    const int row = m_folders->currentIndex().row();
    if (!b || row < 0 || row >= m_model->rows().size())
        return;
    const ReceiptFolders::Folder f = m_model->rows()[row];
    if (!Messages::confirm(ReceiptFolders::clearQuestion(f.name)))
        return;
    try {
        ReceiptFolders::clear(*b, f.nr);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Kassenzettel-Kategorie konnte nicht gelöscht werden: ") +
                        e.message());
    }
    readFolders(f.nr);
}

void ReceiptFoldersPanel::moveFolder(bool up) {
    Book* b = book();
    const qint64 nr = currentFolder();
    if (!b || !nr)
        return;
    std::optional<qint64> to;
    try {
        to = ReceiptFolders::move(*b, nr, up);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Reihenfolge konnte nicht gespeichert werden: ") + e.message());
    }
    readFolders(to.value_or(nr));
}

void ReceiptFoldersPanel::printFolderRegister() {
    Book* b = book();
    if (!b)
        return;
    try {
        m_output(RegisterReports::folderRegister(ReceiptFolders::list(*b)));
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Kassenzettel-Kategorien konnten nicht gelesen werden: ") +
                        e.message());
    }
}

void ReceiptFoldersPanel::printFolderLabel() {
    m_labels.print(QStringLiteral("Kassenzettel"));
}

void ReceiptFoldersPanel::showMenu(const QPoint& pos) {
    if (!book())
        return;
    const bool row = currentFolder() != 0;
    QMenu menu(this);
    menu.addAction(QStringLiteral("nach oben verschieben"), this, [this] { moveFolder(true); })
        ->setEnabled(row);
    menu.addAction(QStringLiteral("nach unten verschieben"), this, [this] { moveFolder(false); })
        ->setEnabled(row);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Kassenzettel-Kategorie löschen"), this, &ReceiptFoldersPanel::clearFolder)
        ->setEnabled(row);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Kassenzettel-Register"), this, &ReceiptFoldersPanel::printFolderRegister)
        ->setEnabled(row);
    menu.addAction(QStringLiteral("Kassenzettel Ordner Beschriftung"), this,
                   &ReceiptFoldersPanel::printFolderLabel)
        ->setEnabled(row);
    menu.exec(m_folders->viewport()->mapToGlobal(pos));
}
