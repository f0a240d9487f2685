#include "booklistcontroller.h"

#include "app/home.h"
#include "app/settings.h"
#include "session/booksession.h"
#include "store/backup.h"
#include "store/book.h"
#include "store/booklist.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"
#include "ui/store/accesstakeoverdialog.h"
#include "ui/store/bookpathcleanupdialog.h"
#include "ui/store/newbookdialog.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString listedWithoutMdb(const QString& name) {
    return name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

// "Fav1Datenbank" and the other favourite fields by index.
QString& favBook(int i) {
    Settings& s = Settings::instance();
    QString* f[] = {&s.favourite1Book, &s.favourite2Book, &s.favourite3Book, &s.favourite4Book};
    return *f[i];
}
QString& favName(int i) {
    Settings& s = Settings::instance();
    QString* f[] = {&s.favourite1Name, &s.favourite2Name, &s.favourite3Name, &s.favourite4Name};
    return *f[i];
}

QString buttonStyle(const QColor& text) {
    return QStringLiteral("QPushButton { color: %1; }").arg(text.name());
}

} // namespace

BookListController::BookListController(BookSession& session, QWidget* window)
    : QObject(window), m_session(session), m_window(window) {
    m_panel = new QGroupBox(QStringLiteral("Aktive Datenbank"), window);
    m_panel->setObjectName(QStringLiteral("PanelDatenbank"));
    auto* layout = new QVBoxLayout(m_panel);
    m_count = new QLabel(QStringLiteral("Datenbanken (ges. 0)"), m_panel);
    layout->addWidget(m_count);
    m_list = new QListWidget(m_panel);
    m_list->setObjectName(QStringLiteral("DBListBox"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setFixedHeight(96);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { switchToEntry(m_list->row(item)); });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(m_window);
        addListEntries(&menu);
        Q_EMIT listMenuRequested(&menu);
        menu.exec(m_list->mapToGlobal(pos));
    });
    auto* favRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QStringLiteral("Fav.%1").arg(i + 1), m_panel);
        b->setObjectName(QStringLiteral("FavButton%1").arg(i + 1));
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, i] { favouriteClicked(i); });
        connect(b, &QWidget::customContextMenuRequested, this,
                [this, i, b](const QPoint& p) { showFavouriteMenu(i, b->mapToGlobal(p)); });
        auto* edit = new QLineEdit(m_panel);
        edit->setObjectName(QStringLiteral("FavEdit%1").arg(i + 1));
        edit->hide();
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::editingFinished, this, [this, i] {
            if (m_favEdits[size_t(i)]->isVisible())
                renameFavourite(i, m_favEdits[size_t(i)]->text());
        });
        m_favButtons[size_t(i)] = b;
        m_favEdits[size_t(i)] = edit;
        favRow->addWidget(b);
        favRow->addWidget(edit);
    }
    layout->addLayout(favRow);
    m_savingsPlace = new QWidget(m_panel);
    m_savingsPlace->setObjectName(QStringLiteral("SavingsPlace"));
    (new QVBoxLayout(m_savingsPlace))->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_savingsPlace);

    Appearance& look = Appearance::instance();
    look.addHeading(m_panel);
    look.addActiveDisplay(m_list);
    connect(&look, &Appearance::coloursChanged, this, [this] {
        for (int i = 0; i < 4; ++i)
            paintFavourite(i, m_favButtons[size_t(i)]->property("highlighted").toBool());
    });

    m_newBook = new NewBookDialog(window);
    m_cleanup = new BookPathCleanupDialog(window);
    connect(m_cleanup, &BookPathCleanupDialog::listChanged, this, [this] { showBookList(m_name); });
}

void BookListController::applySettings() {
    for (int i = 0; i < 4; ++i)
        m_favButtons[size_t(i)]->setText(favName(i));
}

void BookListController::addListEntries(QMenu* menu) {
    connect(menu->addAction(QStringLiteral("Neue Datenbank erstellen")), &QAction::triggered, this,
            [this] { createNewBook(false); });
    connect(menu->addAction(QStringLiteral("Datenbank hinzufügen (Pfad Angabe)")), &QAction::triggered, this,
            &BookListController::addExistingBook);
    connect(menu->addAction(QStringLiteral("Datenbank Pfade bereinigen")), &QAction::triggered, this,
            &BookListController::cleanBookPaths);
}

QString BookListController::startBook(const BookList& list, int* favourite) {
    *favourite = -1;
    for (int i = 0; i < 2; ++i) {
        if (list.check(favBook(i))) {
            *favourite = i;
            return favBook(i);
        }
    }
    const QString last = Settings::instance().lastBook;
    return list.check(last) ? last : QString();
}

bool BookListController::hasStartBook() {
    BookList list(Home::bookListFile());
    list.load();
    int favourite = -1;
    return !startBook(list, &favourite).isEmpty();
}

void BookListController::chooseStartBook() {
    BookList list(Home::bookListFile());
    list.load();
    int favourite = -1;
    const QString chosen = startBook(list, &favourite);
    if (!chosen.isEmpty()) {
        m_name = chosen;
        QString path = list.pathOf(chosen);
        if (path.isEmpty()) {
            // a name found as part of a line: the line after the first such line
            const QStringList lines = list.lines();
            for (int i = 0; i + 1 < lines.size() && path.isEmpty(); ++i)
                if (lines.at(i).contains(chosen))
                    path = lines.at(i + 1);
        }
        openBookFile(path);
        if (favourite >= 0)
            paintFavourite(favourite, true);
        if (m_session.schemaOutcome() == BookSchema::Outcome::Upgraded)
            upgradeOtherBooks();
        return;
    }
    Messages::Choice c;
    c.beep = true;
    c.caption = QStringLiteral("Talerwerk2");
    c.text = QStringLiteral("Es wurde keine Datenbank gefunden!");
    c.bold = true;
    c.colour = 255; // red
    c.captions = {QStringLiteral("  Neue DB Erstellen  "), QStringLiteral("  DB auswählen  "),
                  QStringLiteral("  Programm beenden  ")};
    c.defaultButton = 1;
    c.escapeButton = 0;
    const int answer = Messages::current().choose(c);
    if (answer == 1) {
        createNewBook(true);
    } else if (answer == 2) {
        OnTopSuspend guard;
        const QString file =
            QFileDialog::getOpenFileName(m_window, QStringLiteral("Datenbank auswählen"), Home::bookFolder(),
                                         QStringLiteral("Datenbanken (*.mdb);;Alle Dateien (*)"));
        if (file.isEmpty() || !openBookFile(file))
            Q_EMIT endRequested();
    } else {
        Q_EMIT endRequested();
    }
}

void BookListController::upgradeOtherBooks() {
    BookList list(Home::bookListFile());
    list.load();
    const QStringList lines = list.lines();
    if (lines.size() < 4) {
        Messages::information(
            QStringLiteral("Bei der Datenbank, Update ausgeführt. Programm , bitte manuell neu starten!"));
        return;
    }
    Messages::information(QStringLiteral("%1 weitere Datenbanken gefunden, diese werden ebenfalls geupdatet!")
                              .arg(lines.size() / 2 - 1));
    const QString firstPath = m_session.path();
    int count = 1;
    for (int i = 1; i < lines.size(); i += 2) {
        const QString path = lines.at(i);
        if (!QFileInfo(path).isFile()) {
            Messages::information(QStringLiteral("KEIN UPDATE, DATENBANK NICHT GEFUNDEN >>>  ") + path);
            continue;
        }
        if (QFileInfo(path).absoluteFilePath() == QFileInfo(firstPath).absoluteFilePath() ||
            Book::fileKind(path) == Book::FileKind::AccessFile)
            continue;
        Messages::information(QStringLiteral("UPDATE >>>  ") + path);
        openBookFile(path);
        if (m_session.isOpen() && m_session.schemaOutcome() == BookSchema::Outcome::Upgraded)
            ++count;
        else
            Messages::information(QStringLiteral("KEIN UPDATE DURCHGEFÜHRT (AKTUELL) >>>  ") + path);
    }
    openBookFile(firstPath);
    Messages::information(
        QStringLiteral("Bei  %1  Datenbanken, Updates ausgeführt. Programm , bitte manuell neu starten!")
            .arg(count));
}

bool BookListController::openBookFile(const QString& path) {
    // A book kept in the Access format is taken over first; the open book stays open
    // until the new one is there.
    if (Book::fileKind(path) == Book::FileKind::AccessFile) {
        const QString taken = AccessTakeOverDialog::offer(path, m_window);
        if (!taken.isEmpty())
            return openBookFile(taken);
        if (m_session.isOpen())
            m_name = m_session.fileName();
        showBookList(m_name);
        return false;
    }
    // An empty file is asked about first; the open book stays open when nothing comes of it.
    if (Book::fileKind(path) == Book::FileKind::Empty && !settleEmptyFile(path)) {
        // The list stays usable for another book.
        if (m_session.isOpen())
            m_name = m_session.fileName();
        showBookList(m_name);
        return false;
    }
    m_session.close();
    if (m_session.isOpen())
        return false;
    m_name = QFileInfo(path).fileName();
    addToBookList(path);
    QString error;
    const bool ok = m_session.open(path, &error);
    if (!ok && !error.isEmpty())
        Messages::error(error);
    if (ok) {
        // At once, so that a program that is killed still opens this book at the next start.
        // A settings file that cannot be written is told at the program's end.
        Settings& s = Settings::instance();
        s.lastBook = m_name;
        s.writeNow(Home::settingsFile(), {Settings::Key::lastBook});
    }
    showBookList(m_name);
    if (ok && m_session.schemaOutcome() == BookSchema::Outcome::Created)
        Messages::information(
            QStringLiteral("Für eine Richtige Initialisierung, bitte das Programm neu starten!"));
    if (!ok && m_session.schemaOutcome() == BookSchema::Outcome::CreateFailed)
        Q_EMIT endRequested();
    return ok && m_session.isOpen();
}

bool BookListController::settleEmptyFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const auto copy = Backup::latestCopyOf(path, Settings::instance().backupFolder);
    const QString restore = QStringLiteral("  Sicherung zurückholen  ");
    const QString anew = QStringLiteral("  Leere DB neu anlegen  ");
    const QString cancel = QStringLiteral("  Abbrechen  ");
    Messages::Choice c;
    c.beep = true;
    c.caption = QStringLiteral("Talerwerk2");
    c.text = BookSession::emptyFileText(path) + QStringLiteral("\r\n\r\n");
    if (copy) {
        c.text += QStringLiteral("Die letzte Sicherung dieser Datenbank ist vom %1 Uhr:\r\n%2\r\n\r\n"
                                 "Soll die Datenbank aus dieser Sicherung zurückgeholt werden?")
                      .arg(copy->written.toString(QStringLiteral("dd.MM.yyyy, HH:mm")),
                           QDir::toNativeSeparators(copy->path));
        c.captions = {restore, anew, cancel};
        c.defaultButton = 1;
        c.escapeButton = 3;
    } else {
        c.text += QStringLiteral("Es wurde keine Sicherung dieser Datenbank gefunden. Soll an ihrer Stelle "
                                 "eine neue, leere Datenbank angelegt werden?");
        c.captions = {anew, cancel};
        c.defaultButton = 2;
        c.escapeButton = 2;
    }
    const int answer = Messages::current().choose(c);
    const QString chosen = c.captions.value(answer - 1);
    if (chosen != restore && chosen != anew)
        return false;
    // The open book is closed first: it may be the one to be replaced.
    if (QFileInfo(m_session.path()) == QFileInfo(path))
        m_session.close();
    QString error;
    if (chosen == restore) {
        if (!Book::backupFile(copy->path, path, &error)) {
            Messages::error(QStringLiteral("Die Sicherung konnte nicht zurückgeholt werden: ") + error);
            return false;
        }
        Messages::information(QStringLiteral("Die Datenbank \"%1\" wurde aus der Sicherung vom %2 Uhr "
                                             "zurückgeholt.")
                                  .arg(shown, copy->written.toString(QStringLiteral("dd.MM.yyyy, HH:mm"))));
        return true;
    }
    // Made anew as a new book is made: a file with its header, which the schema then fills.
    if (QFileInfo(path).size() != 0 || !QFile::remove(path) || !Book::createEmpty(path, &error)) {
        Messages::error(QStringLiteral("Die Datenbank \"%1\" konnte nicht neu angelegt werden. %2")
                            .arg(shown, error));
        return false;
    }
    return true;
}

void BookListController::addToBookList(const QString& path) {
    // Only real books join the list.
    const auto kind = Book::fileKind(path);
    if (kind != Book::FileKind::Sqlite && kind != Book::FileKind::Empty)
        return;
    BookList list(Home::bookListFile());
    QString error;
    if (!list.add(path, &error))
        Messages::error(error);
}

void BookListController::showBookList(const QString& name) {
    BookList list(Home::bookListFile());
    list.load();
    const QStringList names = list.names();
    m_list->clear();
    int current = -1;
    for (const QString& n : names) {
        if (n.trimmed().isEmpty())
            continue;
        m_list->addItem(QStringLiteral("  ") + listedWithoutMdb(n));
        if (n == name)
            current = m_list->count() - 1;
    }
    m_count->setText(QStringLiteral("Datenbanken (ges. %1)").arg(m_list->count()));
    Q_EMIT bookCountChanged(list.bookCount());
    if (current >= 0)
        m_list->setCurrentRow(current);
}

void BookListController::switchToEntry(int row) {
    if (row < 0 || row >= m_list->count())
        return;
    Q_EMIT switching();
    const QString entry = m_list->item(row)->text();
    m_name = entry.mid(2) + QStringLiteral(".mdb");
    BookList list(Home::bookListFile());
    list.load();
    const QString path = list.pathOf(m_name);
    if (list.check(m_name) && !path.isEmpty()) {
        openBookFile(path);
    } else {
        Messages::warning(QStringLiteral("Datenbank nicht gefunden, bitte Pfade prüfen!"));
        cleanBookPaths();
        // The open book stays the current one.
        if (m_session.isOpen())
            m_name = m_session.fileName();
        showBookList(m_name);
    }
    drawFavouriteButtons(entry);
}

void BookListController::drawFavouriteButtons(const QString& chosenEntry) {
    for (int i = 0; i < 4; ++i)
        paintFavourite(i,
                       !favBook(i).isEmpty() && chosenEntry.trimmed() + QStringLiteral(".mdb") == favBook(i));
}

void BookListController::paintFavourite(int index, bool highlighted, bool hover) {
    QPushButton* b = m_favButtons[size_t(index)];
    b->setProperty("highlighted", highlighted);
    if (hover && Settings::instance().darkenOnHover)
        b->setStyleSheet(buttonStyle(Appearance::captionColour(Qt::black, true)));
    else
        b->setStyleSheet(highlighted
                             ? buttonStyle(Appearance::captionColour(Appearance::activeButton(), true))
                             : QString());
}

void BookListController::favouriteClicked(int index) {
    const QString key = favBook(index);
    if (key.isEmpty())
        return;
    const QString part = listedWithoutMdb(key);
    int found = -1;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text().contains(part))
            found = i;
    if (found >= 0) {
        m_list->setCurrentRow(found);
        switchToEntry(found);
    }
}

void BookListController::showFavouriteMenu(int index, const QPoint& pos) {
    QMenu menu(m_window);
    QMenu* set = menu.addMenu(QStringLiteral("Favorit %1 setzen (max 9)").arg(index + 1));
    for (int i = 0; i < 9 && i < m_list->count(); ++i) {
        const QString text = m_list->item(i)->text();
        QAction* a = set->addAction(text);
        a->setCheckable(true);
        a->setChecked(text.trimmed() + QStringLiteral(".mdb") == favBook(index));
        connect(a, &QAction::triggered, this, [this, index, text] { setFavourite(index, text); });
    }
    connect(menu.addAction(QStringLiteral("Taste umbenennen")), &QAction::triggered, this,
            [this, index] { startFavouriteRename(index); });
    menu.exec(pos);
}

void BookListController::setFavourite(int index, const QString& entryText) {
    favBook(index) = entryText.trimmed() + QStringLiteral(".mdb");
    favName(index) = entryText.trimmed();
    m_favButtons[size_t(index)]->setText(favName(index));
    const QListWidgetItem* current = m_list->currentItem();
    drawFavouriteButtons(current ? current->text() : QString());
}

void BookListController::startFavouriteRename(int index) {
    QLineEdit* e = m_favEdits[size_t(index)];
    e->setText(m_favButtons[size_t(index)]->text());
    m_favButtons[size_t(index)]->hide();
    e->show();
    e->setFocus();
    e->selectAll();
}

void BookListController::renameFavourite(int index, const QString& caption) {
    m_favEdits[size_t(index)]->hide();
    m_favButtons[size_t(index)]->show();
    m_favButtons[size_t(index)]->setText(caption);
    favName(index) = caption;
}

bool BookListController::eventFilter(QObject* watched, QEvent* e) {
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = m_favButtons[size_t(i)];
        if (watched == b) {
            if (e->type() == QEvent::Enter)
                paintFavourite(i, b->property("highlighted").toBool(), true);
            else if (e->type() == QEvent::Leave)
                paintFavourite(i, b->property("highlighted").toBool(), false);
        } else if (watched == m_favEdits[size_t(i)] && e->type() == QEvent::FocusOut &&
                   m_favEdits[size_t(i)]->isVisible()) {
            renameFavourite(i, m_favEdits[size_t(i)]->text());
        }
    }
    return QObject::eventFilter(watched, e);
}

bool BookListController::createNewBook(bool atStart) {
    BookList list(Home::bookListFile());
    list.load();
    OnTopSuspend guard;
    m_newBook->prepare(list.bookCount() == 0);
    if (m_newBook->exec() != QDialog::Accepted) {
        if (atStart)
            Q_EMIT endRequested();
        return false;
    }
    const QString fileName = m_newBook->cleanedName() + QStringLiteral(".mdb");
    const QString path = QDir(Home::bookFolder()).filePath(fileName);
    if (QFileInfo::exists(path)) {
        Messages::information(QStringLiteral("Diese Datenbank existiert schon! "));
        return false;
    }
    QString error;
    if (!Book::createEmpty(path, &error)) {
        Messages::error(error);
        return false;
    }
    m_session.setStandardCategoriesForNew(m_newBook->standardCategories());
    const bool ok = openBookFile(path);
    m_session.setStandardCategoriesForNew(false);
    return ok;
}

void BookListController::addExistingBook() {
    OnTopSuspend guard;
    QFileDialog dlg(m_window, QStringLiteral("Datenbank hinzufügen"), Home::bookFolder());
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("mdb"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    const QString file = dlg.selectedFiles().first();
    // A file that is not a book is refused before the open book is closed.
    const auto kind = Book::fileKind(file);
    if (kind != Book::FileKind::Sqlite && kind != Book::FileKind::Empty &&
        kind != Book::FileKind::AccessFile) {
        Book probe;
        QString error;
        probe.open(file, &error);
        Messages::error(error);
        return;
    }
    openBookFile(file);
}

void BookListController::cleanBookPaths() {
    OnTopSuspend guard;
    m_cleanup->prepare(m_session.isOpen() ? m_session.path() : QString());
    if (m_session.isOpen())
        m_name = m_session.fileName();
    m_cleanup->exec();
    showBookList(m_name);
}
