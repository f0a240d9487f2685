/*
 * Turns the list of the bookings tab into a print or an export file, reading the title, search
 * text, filters, model and sums from the tab. It also adds the two export entries to the menu
 * "Datenbank". Both outputs do nothing without an open book. Afterwards the grid gets the focus
 * back: always after an export, after printing only when it succeeds.
 */
#include "bookingsoutput.h"

#include "bookingsexporter.h"
#include "bookingsgrid.h"
#include "bookingsreport.h"
#include "bookingstab.h"
#include "searchbar.h"
#include "sumspanel.h"
#include "ui/common/mainpart.h"

#include <QAction>
#include <QMenu>

BookingsOutput::BookingsOutput(BookingsTab* tab) : QObject(tab), m_tab(tab) {}

void BookingsOutput::print() {
    if (!m_tab->book())
        return;
    // A search's title names the filters that narrow it; the terms follow.
    QStringList lines;
    // While searching, the title names only the search terms and the filters are not listed.
    if (m_tab->searching())
        lines << QStringLiteral("Suche im ganzen Buch: ") + m_tab->searchBar()->text();
    else if (const QString filters = m_tab->filterText(); !filters.isEmpty())
        lines << filters;
    // The focus returns to the grid only when print() reports success.
    if (BookingsReport::print(*m_tab->book(), *m_tab->grid(), m_tab->titleText(), lines, *m_tab->sumsPanel(),
                              m_tab->sums(), m_tab->window()))
        m_tab->grid()->setFocus();
}

void BookingsOutput::exportRows(bool excel) {
    if (!m_tab->book())
        return;
    // The file's title (and the name offered for it) says what the list holds.
    const QString title = m_tab->searching()
                              ? m_tab->titleText() + QStringLiteral(" / Suche: ") + m_tab->searchBar()->text()
                              : m_tab->titleText();
    BookingsExporter::run(excel ? BookingsExporter::Format::Xlsx : BookingsExporter::Format::Csv,
                          m_tab->window(), *m_tab->book(), *m_tab->model(), title);
    m_tab->grid()->setFocus();
}

void BookingsOutput::placeMenuEntries(MainWindowContext& context) {
    QMenu* database = context.menu(QStringLiteral("MenuDatenbank"));
    if (!database)
        return;
    // The entries go before the action "MenuSicherung"; with no such action, insertAction()
    // appends them.
    QAction* before = context.menuAction(QStringLiteral("MenuSicherung"));
    // CSV is inserted first, then Excel, so they appear in that order.
    for (bool excel : {false, true}) {
        auto* exportEntry = new QAction(excel ? QStringLiteral("Exportieren als Excel ...")
                                              : QStringLiteral("Exportieren als CSV ..."),
                                        database);
        exportEntry->setObjectName(excel ? QStringLiteral("MenuExportExcel")
                                         : QStringLiteral("MenuExportCsv"));
        exportEntry->setToolTip(QStringLiteral("die Buchungen, die der Reiter \"Buchungen\" auflistet"));
        database->insertAction(before, exportEntry);
        // The enabled state is checked each time the menu opens, so it follows the book that is
        // open then.
        connect(database, &QMenu::aboutToShow, exportEntry,
                [this, exportEntry] { exportEntry->setEnabled(m_tab->book() != nullptr); });
        connect(exportEntry, &QAction::triggered, this, [this, excel, &context] {
            // What goes into the file is what the user sees.
            if (context.currentTab() != m_tab->objectName())
                context.showTab(m_tab->objectName());
            exportRows(excel);
        });
    }
    // The separator lies between the export entries and the entry they were put before.
    database->insertSeparator(before);
}
