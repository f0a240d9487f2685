#include "bookpathcleanupdialog.h"

#include "app/home.h"
#include "app/settings.h"
#include "store/booklist.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

BookPathCleanupDialog::BookPathCleanupDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tdbpruefform"));
    setWindowTitle(
        QStringLiteral("Datenbankpfade bereinigen (die Datenbank wird nicht gelöscht, nur aus der Liste der "
                       "vorhandenen Datenbanken entfernt)"));
    resize(860, 440);
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListPfade"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_list);
    auto* row = new QHBoxLayout;
    auto* up = new QPushButton(QStringLiteral("hoch"), this);
    auto* down = new QPushButton(QStringLiteral("runter"), this);
    m_removeButton = new QPushButton(this);
    m_removeButton->setObjectName(QStringLiteral("ButtonEntfernen"));
    m_removeButton->setToolTip(QStringLiteral("Datenbank entfernen"));
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    row->addWidget(up);
    row->addWidget(down);
    row->addStretch();
    row->addWidget(m_removeButton);
    row->addWidget(close);
    layout->addLayout(row);

    connect(m_list, &QListWidget::itemClicked, this, [this] { selectBook(0); });
    connect(up, &QPushButton::clicked, this, [this] {
        if (!m_paths.isEmpty())
            selectBook(m_selected == 0 ? int(m_paths.size()) - 1 : m_selected - 1);
    });
    connect(down, &QPushButton::clicked, this, [this] {
        if (!m_paths.isEmpty())
            selectBook(m_selected + 1 >= m_paths.size() ? 0 : m_selected + 1);
    });
    connect(m_removeButton, &QPushButton::clicked, this, &BookPathCleanupDialog::removeSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void BookPathCleanupDialog::prepare(const QString& openBookPath) {
    m_openPath = openBookPath;
    fill();
}

void BookPathCleanupDialog::fill() {
    BookList list(Home::bookListFile());
    list.load();
    m_paths = list.paths();
    m_list->clear();
    for (const QString& p : std::as_const(m_paths)) {
        m_list->addItem(p);
        m_list->addItem(QFileInfo(p).isFile() ? QStringLiteral("Datenbank ok")
                                              : QStringLiteral("Datenbank nicht gefunden"));
        m_list->addItem(QString(47, QLatin1Char('*')));
    }
    selectBook(0);
}

void BookPathCleanupDialog::selectBook(int index) {
    m_selected = m_paths.isEmpty() ? 0 : std::clamp(index, 0, int(m_paths.size()) - 1);
    const QString caption =
        m_paths.isEmpty() ? QString()
                          : QFileInfo(m_paths.at(m_selected)).fileName() + QStringLiteral("  - entfernen!");
    m_removeButton->setText(caption);
    m_removeButton->setEnabled(!m_paths.isEmpty());
    m_removeButton->setMinimumWidth(std::max(120, int(caption.size()) * 8));
    paintRows();
}

void BookPathCleanupDialog::paintRows() {
    const Settings& s = Settings::instance();
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const bool selected = !m_paths.isEmpty() && i / 3 == m_selected && i % 3 != 2;
        if (selected) {
            item->setBackground(fromColourNumber(s.highlightColour));
            item->setForeground(fromColourNumber(s.activeTextColour));
        } else if (item->text() == QLatin1String("Datenbank nicht gefunden")) {
            item->setBackground(fromColourNumber(10790143));
            item->setForeground(Qt::black);
        } else {
            item->setBackground(fromColourNumber(s.backgroundColour));
            item->setForeground(Qt::black);
        }
    }
    if (!m_paths.isEmpty())
        m_list->scrollToItem(m_list->item(m_selected * 3));
}

void BookPathCleanupDialog::removeSelected() {
    if (m_paths.isEmpty())
        return;
    const QString path = m_paths.at(m_selected);
    if (!m_openPath.isEmpty() &&
        QFileInfo(path).absoluteFilePath() == QFileInfo(m_openPath).absoluteFilePath()) {
        Messages::information(QStringLiteral("Die aktive Datenbank kann nicht gelöscht werden!"));
        return;
    }
    if (!Messages::confirm(QStringLiteral("Soll die Datenbank  \" ") + path +
                           QStringLiteral(" \"  wirklich entfernt werden?")))
        return;
    BookList list(Home::bookListFile());
    list.load();
    QString error;
    if (!list.removePath(path, &error)) {
        Messages::error(error);
        return;
    }
    fill();
    Q_EMIT listChanged();
}
