/*
 * Shows the book's quick-start entries on kButtons buttons and a drop-down list, and starts
 * whatever the chosen entry names. refill reads the entries and takes the button captions and list
 * items from captions. It runs when the book opens, when the session reports a QuickStart change
 * and after the organizer closes. Button n starts position n and list index i starts position i +
 * kButtons + 1. startPosition asks startFor what to do: open the organizer, warn about a missing
 * path, start a program, open a document or hand a web address to BrowserChoice. Before build
 * runs, the organizer and session actions return quietly.
 */
#include "quickstartpanel.h"

#include "app/settings.h"
#include "app/shell.h"
#include "ui/common/browserchoice.h"
#include "quickstartorganizer.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"
#include "utilities/quickstart.h"

#include <QComboBox>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

using namespace QuickStart;

QuickStartPanel::QuickStartPanel(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("Schnellstart"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    for (int i = 0; i < kButtons; ++i) {
        // Buttons show the empty caption for their position until refill replaces it.
        auto* b = new QPushButton(emptyCaption(i + 1), this);
        b->setObjectName(QStringLiteral("ButtonSchnellstart%1").arg(i + 1));
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        // The index is captured by value, so button i always starts position i + 1.
        connect(b, &QPushButton::clicked, this, [this, i] { startPosition(i + 1); });
        connect(b, &QWidget::customContextMenuRequested, this, [this, b](const QPoint& pos) {
            QMenu menu;
            // Whichever button is right-clicked, the organizer opens on position 1.
            menu.addAction(QStringLiteral("Einrichtung Schnellstart-Tasten"), this,
                           [this] { openOrganizer(1); });
            menu.exec(b->mapToGlobal(pos));
        });
        m_buttons[i] = b;
        grid->addWidget(b, 0, i);
    }
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("ComboSchnellstart"));
    // The placeholder shows while the current index is -1, which refill sets when no saved choice
    // fits.
    m_list->setPlaceholderText(QStringLiteral("weitere Programme ..."));
    m_listStart = new QPushButton(QStringLiteral("Start"), this);
    m_listStart->setObjectName(QStringLiteral("ButtonSchnellstartListe"));
    m_listStart->setToolTip(QStringLiteral("startet den gewählten Eintrag der Liste"));
    grid->addWidget(m_list, 1, 0, 1, 2);
    grid->addWidget(m_listStart, 1, 2);
    for (int c = 0; c < kButtons; ++c)
        grid->setColumnStretch(c, 1);
    // activated fires only on a choice by the user, so the index that refill restores is never
    // written back to the settings.
    connect(m_list, &QComboBox::activated, this, [](int index) { Settings::instance().quickStartIndex = index; });
    connect(m_listStart, &QPushButton::clicked, this, &QuickStartPanel::startListEntry);
    // Everything stays disabled until a book opens and refill enables it.
    setBookOpen(false);
}

void QuickStartPanel::build(MainWindowContext& context) {
    m_session = &context.session();
    // The organizer is parented to the main window when there is one, and to this panel otherwise.
    m_organizer = new QuickStartOrganizer(context.window() ? context.window() : this);
    m_organizer->setBook(&m_session->book());
    // Only QuickStart changes trigger a refill; other book changes leave the panel as it is.
    connect(m_session, &BookSession::changed, this, [this](BookChanges what) {
        if (what.testFlag(BookChange::QuickStart))
            refill();
    });
}

void QuickStartPanel::setBookOpen(bool open) {
    for (QPushButton* b : m_buttons)
        b->setEnabled(open);
    m_list->setEnabled(open);
    m_listStart->setEnabled(open);
}

void QuickStartPanel::bookClosing() {
    setBookOpen(false);
}

void QuickStartPanel::refill() {
    // With no open book, nothing is read and the controls keep their current state.
    if (!m_session || !m_session->isOpen())
        return;
    setBookOpen(true);
    QVector<Entry> rows;
    try {
        rows = entries(m_session->book());
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Schnellstart-Tasten konnten nicht gelesen werden: ") +
                        e.message());
        return;
    }
    const Captions c = captions(rows);
    for (int i = 0; i < kButtons; ++i) {
        m_buttons[i]->setText(c.buttons.at(i));
        // Each tooltip takes the path of rows[i]; buttons beyond the number of rows get no
        // tooltip.
        m_buttons[i]->setToolTip(i < rows.size() ? rows[i].path : QString());
    }
    // When captions asks to keep the list, its items and its selection stay untouched.
    if (c.keepList)
        return;
    // The blocker keeps clear and addItems from emitting signals while the list is rebuilt.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    m_list->addItems(c.list);
    const int chosen = Settings::instance().quickStartIndex;
    // A saved index outside the list falls back to -1. For example, a saved 7 with five items
    // shows the placeholder.
    m_list->setCurrentIndex(chosen >= 0 && chosen < m_list->count() ? chosen : -1);
}

void QuickStartPanel::startPosition(int position) {
    if (!m_session || !m_session->isOpen())
        return;
    Start start;
    try {
        start = startFor(m_session->book(), position);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Schnellstart-Tasten konnten nicht gelesen werden: ") +
                        e.message());
        return;
    }
    Shell& shell = Shell::current();
    // The file URL is built once and serves both the Program case and the Document case.
    const QString asUrl = QUrl::fromLocalFile(start.path).toString();
    switch (start.action) {
    case Action::Organize:
        openOrganizer(position);
        return;
    case Action::Missing:
        Messages::warning(missingText(start.path));
        return;
    case Action::Program:
        // A file marked executable that is no program (from a stick formatted for
        // Windows, say) is opened like a document instead.
        if (shell.startProgram(start.path, {}) || shell.openUrl(asUrl))
            return;
        break;
    case Action::Document:
        if (shell.openUrl(asUrl))
            return;
        break;
    case Action::WebPage:
        // The browser choice reports a refused address or a browser that does not start.
        BrowserChoice::instance().open(start.path);
        return;
    }
    // Reached only when a program or a document could not be started by any means.
    Messages::error(failedText(start.path));
}

void QuickStartPanel::startListEntry() {
    const int index = m_list->currentIndex();
    if (index < 0) {
        Messages::information(noListEntryText());
        return;
    }
    // With three buttons, list index 0 is position 4 and index 2 is position 6.
    startPosition(index + kButtons + 1);
}

void QuickStartPanel::openOrganizer(int position) {
    if (!m_organizer || !m_session || !m_session->isOpen())
        return;
    m_organizer->showPosition(position);
    {
        // On-top mode is suspended only while the organizer is modal, and the guard ends before
        // refill.
        OnTopSuspend guard;
        m_organizer->exec();
    }
    // The organizer stores its changes straight into the book, so the panel rereads the entries
    // afterwards.
    refill();
}
