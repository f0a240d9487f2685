#include "booksession.h"

#include "app/clock.h"
#include "app/taskprogress.h"
#include "bookings/bookingsview.h"
#include "store/bookinfo.h"
#include "store/operation.h"
#include "store/rawstatement.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>

namespace {

qint64 dataVersion(Book& book) {
    RawStatement st(book, "PRAGMA data_version");
    return st.step() ? st.integer(0) : -1;
}

} // namespace

BookSession::BookSession(QObject* parent) : QObject(parent), m_book(std::make_unique<Book>()) {
    const QDate today = Clock::today();
    m_view.year = today.year();
    m_view.month = today.month();
    m_book->setChangeListener(
        [this](BookChanges what, const QList<qint64>& nrs, bool all) { bookChanged(what, nrs, all); });
}

BookSession::~BookSession() {
    // Closing at destruction writes what is pending, but tells no one: the views that
    // listened may be gone already.
    if (isOpen()) {
        const QSignalBlocker quiet(this);
        close();
    }
}

bool BookSession::isOpen() const {
    return m_book->isOpen();
}

QString BookSession::path() const {
    return m_book->path();
}

QString BookSession::fileName() const {
    return m_book->fileName();
}

void BookSession::addOpenStep(int order, std::function<void()> step) {
    m_openSteps.push_back({order, m_added++, std::move(step)});
}

void BookSession::addCloseStep(int order, std::function<void()> step) {
    m_closeSteps.push_back({order, m_added++, std::move(step)});
}

void BookSession::runSteps(std::vector<Step> steps) {
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
        return a.order != b.order ? a.order < b.order : a.added < b.added;
    });
    for (const Step& s : steps)
        s.run();
}

bool BookSession::open(const QString& path, QString* error) {
    close();
    // A book file of no bytes lost its content; a new book in its place is made only when
    // the user asks for one (a new book file is never empty: it has its header).
    if (Book::fileKind(path) == Book::FileKind::Empty) {
        m_schema = BookSchema::Result();
        if (error)
            *error = emptyFileText(path);
        return false;
    }
    if (!m_book->open(path, error))
        return false;
    if (BookSchema::needsUpgrade(*m_book)) {
        // The copy beforehand and the steps take a while on a big book: they run as a long
        // task on a connection of their own, and what they have to tell is told afterwards.
        const QString file = m_book->path();
        m_book->close();
        try {
            LongTask::run(QStringLiteral("Datenbankupdate"), [&](TaskProgress& progress) {
                Book own;
                QString why;
                if (!own.open(file, &why))
                    throw DbError(why);
                m_schema = BookSchema::upgrade(own, m_passwords, &progress);
            });
        } catch (const DbError& e) {
            m_schema = BookSchema::Result();
            m_schema.outcome = BookSchema::Outcome::UpgradeFailed;
            m_schema.error = e.message();
            m_schema.notices << Notice::information(QStringLiteral("Fehler beim Datenbankupdate"));
        }
        if (!m_book->open(file, error))
            return false;
        if (m_schema.outcome == BookSchema::Outcome::UpgradeFailed) {
            m_schema.versionText = BookSchema::readVersion(*m_book);
            m_schema.versionNumber = BookSchema::versionNumber(m_schema.versionText);
        }
    } else {
        m_schema = BookSchema::ensure(*m_book, m_standardCategories, m_passwords);
    }
    if (!m_schema.notices.isEmpty())
        Q_EMIT told(m_schema.notices);
    switch (m_schema.outcome) {
    case BookSchema::Outcome::NotABook:
    case BookSchema::Outcome::CreateFailed:
        if (error)
            *error = m_schema.error;
        m_book->close();
        return false;
    case BookSchema::Outcome::Created:
    case BookSchema::Outcome::Upgraded: {
        // The new schema is used through a fresh connection.
        const QString file = m_book->path();
        m_book->close();
        if (!m_book->open(file, error))
            return false;
        m_schema.versionText = BookSchema::readVersion(*m_book);
        m_schema.versionNumber = BookSchema::versionNumber(m_schema.versionText);
        break;
    }
    case BookSchema::Outcome::Current:
    case BookSchema::Outcome::UpgradeFailed:
        break;
    }
    try {
        // The indexes the bookings view needs; a book that refuses them is only slower.
        Bookings::ensureIndexes(*m_book);
    } catch (const DbError&) {
    }
    readBookState();
    startIndexLoad();
    runSteps(m_openSteps);
    Q_EMIT opened();
    return true;
}

bool BookSession::reopen(const QString& path, QString* error) {
    const bool before = m_reopening;
    m_reopening = true;
    const auto restore = qScopeGuard([&] { m_reopening = before; });
    return open(path, error);
}

QString BookSession::emptyFileText(const QString& path) {
    return QStringLiteral("Die Datenbank \"%1\" ist leer (0 Byte) und enthält keine Daten.")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

void BookSession::readBookState() {
    m_row.read(*m_book);
    // A book opens on today's month in the period kind it stores; the views are built after.
    const QDate today = Clock::today();
    m_view.year = today.year();
    m_view.month = today.month();
    m_view.periodKind = std::clamp(m_row.values().savedPeriodKind, 0, 2);
    try {
        m_seenVersion = dataVersion(*m_book);
    } catch (const DbError&) {
        m_seenVersion = -1;
    }
    m_oneOffLabel = BookInfo::oneOffLabel(*m_book);
    m_hasCompanies = BookInfo::hasCompanies(*m_book);
    m_password.setBook(m_book.get(), m_passwords.key);
}

void BookSession::close() {
    if (!isOpen() || m_closing)
        return;
    m_closing = true;
    Q_EMIT closing();
    try {
        runSteps(m_closeSteps);
        // Only what changed here is written, so another program's values of the others stay.
        if (m_row.values().found)
            m_row.write(*m_book, {QStringLiteral("Bargeldsumme"), QStringLiteral("nochhaben"),
                            QStringLiteral("Nochhabenname"), QStringLiteral("extra"),
                            QStringLiteral("Auswertungsjahr")});
    } catch (const DbError& e) {
        Q_EMIT told({Notice::error(
            QStringLiteral("Die Einstellungen der Datenbank konnten nicht gespeichert werden: ") +
            e.message())});
    }
    m_password.setBook(nullptr, m_passwords.key);
    m_index.clear();
    m_book->close();
    m_row.clear();
    m_seenVersion = -1;
    m_oneOffLabel = QStringLiteral("einmalig");
    m_hasCompanies = false;
    m_closing = false;
    Q_EMIT closed();
}

bool BookSession::setInfoHeader(const QString& text) {
    if (!isOpen() || !m_row.values().found)
        return false;
    m_row.setInfoHeader(text);
    return m_row.write(*m_book, {QStringLiteral("infokopfzeile")});
}

void BookSession::reloadSettingsRow() {
    if (isOpen())
        m_row.reload(*m_book);
}

bool BookSession::checkExternalChanges() {
    if (!isOpen() || m_book->inTransaction())
        return false;
    try {
        const qint64 version = dataVersion(*m_book);
        if (version == m_seenVersion)
            return false;
        m_seenVersion = version;
        const SettingsRow::Values before = m_row.values();
        reloadSettingsRow();
        Q_EMIT changedExternally();
        if (!(m_row.values() == before))
            Q_EMIT settingsRowChanged();
    } catch (const DbError&) {
        return false;
    }
    return true;
}

void BookSession::setOneOffLabel(const QString& label) {
    if (!isOpen())
        return;
    BookInfo::setOneOffLabel(*m_book, label);
    m_oneOffLabel = label;
}

void BookSession::startIndexLoad(bool stale) {
    try {
        m_index.beginLoad(
            *m_book,
            [this] {
                // Called from the reading thread: the rows are taken over in the program's own.
                QMetaObject::invokeMethod(this, &BookSession::finishIndexLoad, Qt::QueuedConnection);
            },
            stale);
    } catch (const DbError&) {
        m_index.clear();
    }
}

void BookSession::finishIndexLoad() {
    if (!isOpen() || !m_index.loading())
        return;
    try {
        // A reading that was begun anew since this one finished calls again.
        if (!m_index.finishLoad(*m_book, false))
            return;
    } catch (const DbError&) {
        // The views stay on SQL; nothing is lost but speed.
        m_index.clear();
        Q_EMIT indexReady();
        return;
    }
    Q_EMIT indexReady();
}

bool BookSession::refreshIfChangedExternally() {
    if (!isOpen() || !m_index.isLoaded())
        return false;
    try {
        if (!m_index.changedExternally(*m_book))
            return false;
    } catch (const DbError&) {
        m_index.clear();
        return false;
    }
    startIndexLoad(true);
    return true;
}

void BookSession::noteWrittenElsewhere(BookChanges what, const QList<qint64>& bookingNrs) {
    if (!isOpen())
        return;
    m_book->noteChanged(what, bookingNrs);
    m_index.acceptOwnWrite(*m_book);
}

void BookSession::bookChanged(BookChanges what, const QList<qint64>& nrs, bool all) {
    if (m_index.isLoaded() || m_index.loading()) {
        const bool everyBooking = what.testFlag(BookChange::Bookings) && (all || nrs.isEmpty());
        try {
            // Many or unknown bookings: the copy is read anew in the background rather
            // than here, where a big book would hold up the window.
            m_index.apply(*m_book, everyBooking ? what & ~BookChanges(BookChange::Bookings) : what, nrs,
                          false);
        } catch (const DbError&) {
            m_index.clear();
        }
        if (everyBooking)
            startIndexLoad(true);
    }
    if (what.testFlag(BookChange::Companies))
        m_hasCompanies = BookInfo::hasCompanies(*m_book);
    if (what.testFlag(BookChange::Intervals))
        m_oneOffLabel = BookInfo::oneOffLabel(*m_book);
    if (what.testFlag(BookChange::SettingsRow))
        reloadSettingsRow();
    Q_EMIT changed(what);
    if (what.testFlag(BookChange::Bookings))
        Q_EMIT bookingsChanged(nrs, all);
    if (what.testFlag(BookChange::Categories))
        Q_EMIT categoriesChanged();
    if (what.testFlag(BookChange::SettingsRow))
        Q_EMIT settingsRowChanged();
}

void BookSession::setPeriod(int year, int month) {
    m_view.year = year;
    m_view.month = std::clamp(month, 1, 12);
    Q_EMIT viewChanged(ViewChange::Period);
}

void BookSession::setPeriodKind(int kind) {
    m_view.periodKind = std::clamp(kind, 0, 2);
    Q_EMIT viewChanged(ViewChange::PeriodKind);
}

void BookSession::setSelection(const CategorySelection& selection) {
    m_view.selection = selection;
    Q_EMIT viewChanged(ViewChange::Selection);
}

void BookSession::setSubcategoriesHidden(bool hidden) {
    m_view.subcategoriesHidden = hidden;
    Q_EMIT viewChanged(ViewChange::SubcategoriesHidden);
}

void BookSession::resetView(int kind) {
    const QDate today = Clock::today();
    m_view.year = today.year();
    m_view.month = today.month();
    m_view.periodKind = std::clamp(kind, 0, 2);
    m_view.selection = CategorySelection();
    Q_EMIT viewChanged(ViewChange::Period | ViewChange::PeriodKind | ViewChange::Selection);
}
