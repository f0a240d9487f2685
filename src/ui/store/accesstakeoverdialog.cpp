/*
 * Runs the take-over of an Access-format book with one window for progress and summary. offer()
 * checks the file header, asks whether to take the book over and whether to rename the Access
 * file, and plans where the new book goes. run() then writes into the staging file while its
 * progress callback keeps the window answering and polls the cancel flag; settle() completes the
 * placement, and showSummary() turns the same window into a report shown with exec(). m_running
 * and m_cancelled are shared between run() and the close, escape and button paths: while running,
 * those only set m_cancelled, which the callback returns as false.
 */
#include "accesstakeoverdialog.h"

#include "app/home.h"
#include "app/settings.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Groups digits in the German manner, e.g. 1234567 becomes 1.234.567.
QString number(qint64 n) {
    return QLocale(QLocale::German, QLocale::Germany).toString(n);
}

// Only the last suffix is dropped: buch.alt.mdb gives buch.alt.
QString bookName(const QString& path) {
    return QFileInfo(path).completeBaseName();
}

} // namespace

AccessTakeOverDialog::AccessTakeOverDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAccessuebernahmeform"));
    setWindowTitle(QStringLiteral("Buch aus dem Access-Format übernehmen"));
    setMinimumWidth(560);
    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setWordWrap(true);
    Appearance::instance().addHeading(m_heading);
    layout->addWidget(m_heading);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LabelFortschritt"));
    layout->addWidget(m_status);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressUebernahme"));
    // A range of 0 to 0 shows a busy bar until the first progress report sets a real range.
    m_progress->setRange(0, 0);
    layout->addWidget(m_progress);
    // Hidden until the summary fills it.
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("GridTabellen"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Tabelle"), QStringLiteral("gelesen"), QStringLiteral("geschrieben")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_table->hide();
    layout->addWidget(m_table, 1);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("LabelErgebnis"));
    m_result->setWordWrap(true);
    // Selectable so the paths in the summary can be copied.
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_result->hide();
    layout->addWidget(m_result);
    auto* row = new QHBoxLayout;
    row->addStretch();
    // The same button cancels during the run and closes afterwards; showSummary() renames it.
    m_button = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_button->setObjectName(QStringLiteral("ButtonSchliessen"));
    connect(m_button, &QPushButton::clicked, this, &AccessTakeOverDialog::cancel);
    row->addWidget(m_button);
    layout->addLayout(row);
}

void AccessTakeOverDialog::cancel() {
    reject();
}

void AccessTakeOverDialog::reject() {
    // While running, only the flag is raised; the progress callback then returns false.
    if (m_running)
        m_cancelled = true;
    else
        QDialog::reject();
}

void AccessTakeOverDialog::closeEvent(QCloseEvent* e) {
    // Closing the window while the book is written means cancelling; it closes when the
    // take-over has stopped.
    if (m_running) {
        m_cancelled = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Returns when the separate process finishes. m_running is cleared afterwards, so the window can
// close again.
AccessTakeOver::Result AccessTakeOverDialog::run(const AccessTakeOver::Placement& placement) {
    m_heading->setText(QStringLiteral("Das Buch \"%1\" wird übernommen …").arg(bookName(placement.access)));
    m_status->setText(QStringLiteral("Die Access-Datei wird gelesen …"));
    m_running = true;
    m_cancelled = false;
    setWindowModality(Qt::ApplicationModal);
    show();
    // Lets the window paint before the run starts.
    QApplication::processEvents();
    // The file is read in a process of its own: libmdb crashes on some damaged files.
    const auto result = AccessTakeOver::runSeparately(
        placement.access, placement.staging, Settings::instance().passwordSettings(),
        [this](const QString& table, qint64 done, qint64 total) {
            // Both values are clamped to 1 << 30 before the int conversion; e.g. total 5000 and
            // done 1200 give a range of 5000 and a value of 1200.
            m_progress->setRange(0, int(qMin<qint64>(total, 1 << 30)));
            m_progress->setValue(int(qMin<qint64>(done, 1 << 30)));
            // An empty table name keeps the previous status line.
            if (!table.isEmpty())
                m_status->setText(
                    QStringLiteral("Tabelle %1 · %2 von %3 Zeilen").arg(table, number(done), number(total)));
            // The window answers (and "Abbrechen" works) while the book is written.
            QApplication::processEvents();
            return !m_cancelled;
        },
        placement.book);
    m_running = false;
    return result;
}

// Fills one row per table and sums the written rows; e.g. tables writing 10 and 25 rows give "35
// Zeilen aus 2 Tabellen".
void AccessTakeOverDialog::showSummary(const AccessTakeOver::Result& result,
                                       const AccessTakeOver::Placement& placement) {
    qint64 rows = 0;
    m_table->setRowCount(int(result.tables.size()));
    for (int i = 0; i < result.tables.size(); ++i) {
        const AccessTakeOver::TableCount& c = result.tables.at(i);
        rows += c.written;
        auto* name = new QTableWidgetItem(c.table);
        auto* read = new QTableWidgetItem(number(c.read));
        auto* written = new QTableWidgetItem(number(c.written));
        read->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        written->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(i, 0, name);
        m_table->setItem(i, 1, read);
        m_table->setItem(i, 2, written);
    }
    m_heading->setText(QStringLiteral("Das Buch \"%1\" ist übernommen.").arg(bookName(placement.book)));
    m_status->setText(QStringLiteral("%1 Zeilen aus %2 Tabellen; Version %3, jetzt %4.")
                          .arg(number(rows))
                          .arg(result.tables.size())
                          .arg(result.version, result.reached));
    m_progress->hide();
    QStringList lines;
    lines << QStringLiteral("Neues Buch: %1").arg(QDir::toNativeSeparators(placement.book));
    lines << QStringLiteral("Die Access-Datei bleibt unverändert: %1")
                 .arg(QDir::toNativeSeparators(placement.renamedAccess.isEmpty() ? placement.access
                                                                                 : placement.renamedAccess));
    if (!result.leftOut.isEmpty())
        lines << QStringLiteral("Nicht übernommen, weil sie zu keinem Buch gehören: %1")
                     .arg(result.leftOut.join(QStringLiteral(", ")));
    // Taken over as they are, but no list shows them: the user should know.
    if (const qint64 n = result.withoutCategory; n > 0)
        lines << (n == 1
                      ? QStringLiteral("1 Buchung gehört zu einer Kategorie, die es im Buch nicht mehr gibt. "
                                       "Sie ist übernommen, erscheint aber in keiner Buchungsliste.")
                      : QStringLiteral("%1 Buchungen gehören zu einer Kategorie, die es im Buch nicht mehr "
                                       "gibt. Sie sind übernommen, erscheinen aber in keiner Buchungsliste.")
                            .arg(number(n)));
    // unlisted is treated as including withoutCategory, so those are not reported twice; e.g.
    // unlisted 5 and withoutCategory 2 leave 3.
    if (const qint64 n = result.unlisted - result.withoutCategory; n > 0)
        lines << (n == 1
                      ? QStringLiteral("1 Buchung verweist auf eine Firma, Kostenstelle oder Zahlungsweise, "
                                       "die es im Buch nicht mehr gibt. Sie ist übernommen, erscheint aber "
                                       "in keiner Buchungsliste.")
                      : QStringLiteral("%1 Buchungen verweisen auf eine Firma, Kostenstelle oder "
                                       "Zahlungsweise, die es im Buch nicht mehr gibt. Sie sind übernommen, "
                                       "erscheinen aber in keiner Buchungsliste.")
                            .arg(number(n)));
    m_result->setText(lines.join(QLatin1Char('\n')));
    m_result->show();
    m_table->show();
    m_button->setText(QStringLiteral("Schließen"));
    m_button->setDefault(true);
    // Every table of a book in view at once, without scrolling.
    m_table->resizeRowsToContents();
    // The height is the rows' total plus the header and both frame edges, capped at 720; beyond
    // that the table scrolls.
    m_table->setMinimumHeight(qMin(m_table->verticalHeader()->length() +
                                       m_table->horizontalHeader()->height() + 2 * m_table->frameWidth(),
                                   720));
    adjustSize();
}

// Returns an empty path on every way out except the final one.
QString AccessTakeOverDialog::offer(const QString& accessPath, QWidget* parent) {
    // A file its header shows damaged is not offered for a take-over that cannot succeed.
    if (const AccessTakeOver::Result header = AccessTakeOver::checkHeader(accessPath); !header.ok()) {
        Messages::error(header.message);
        return QString();
    }
    if (!Messages::question(
            QStringLiteral("Dieses Buch ist im Access-Format gespeichert. Soll es in ein Buch von "
                           "Talerwerk2 übernommen werden? Die Access-Datei bleibt unverändert.")))
        return QString();
    const QFileInfo fi(accessPath);
    // The renaming plan is made first because its renamedAccess name appears in the question.
    const AccessTakeOver::Placement asked = AccessTakeOver::plan(accessPath, true, Home::bookFolder());
    const bool rename = Messages::question(
        QStringLiteral(
            "Soll die Access-Datei in \"%1\" umbenannt werden? Dann tritt das neue Buch an ihre Stelle "
            "und behält den Namen \"%2\".\r\nBei \"Nein\" bleibt die Access-Datei, wie sie ist, und das "
            "neue Buch wird im Ordner \"%3\" angelegt.")
            .arg(QFileInfo(asked.renamedAccess).fileName(), fi.completeBaseName(),
                 QDir::toNativeSeparators(Home::bookFolder())));
    const AccessTakeOver::Placement placement =
        rename ? asked : AccessTakeOver::plan(accessPath, false, Home::bookFolder());
    // Only the plan without renaming needs the book folder, which is created here if missing.
    if (!rename && !QDir().mkpath(Home::bookFolder())) {
        Messages::error(
            QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden. Es wurde nichts übernommen.")
                .arg(QDir::toNativeSeparators(Home::bookFolder())));
        return QString();
    }

    // Held for the rest of offer(), covering both the run and the summary.
    OnTopSuspend guard;
    AccessTakeOverDialog dialog(parent);
    const AccessTakeOver::Result result = dialog.run(placement);
    if (!result.ok()) {
        // The progress window goes away before the message is shown.
        dialog.hide();
        if (result.problem == AccessTakeOver::Problem::Cancelled)
            Messages::information(result.message);
        else
            Messages::error(result.message);
        return QString();
    }
    QString error;
    if (!AccessTakeOver::settle(placement, Home::bookListFile(), &error)) {
        dialog.hide();
        Messages::error(error);
        return QString();
    }
    dialog.showSummary(result, placement);
    // Hidden first, so exec() shows it afresh as a modal dialog and blocks until it is closed.
    dialog.hide();
    dialog.exec();
    return placement.book;
}
