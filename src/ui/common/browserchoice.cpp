/*
 * Keeps the program-wide browser choice: the number stored in the settings, a cache of program
 * paths found for each non-System browser, and the widgets that show and change it. program()
 * fills the cache on first use through rescan(), and available() and effective() read that cache.
 * A chosen browser without a found program falls back to System. Every change of the setting or of
 * the found programs ends in changed(), which the switch buttons, the status panel and the menus
 * listen to so they redraw. open() sends mail addresses and the System choice to the desktop
 * shell, and starts the program of any other browser with its arguments.
 */
#include "browserchoice.h"

#include "app/settings.h"
#include "app/shell.h"
#include "ui/common/appearance.h"
#include "ui/common/mainpart.h"
#include "ui/common/messages.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPushButton>

using namespace Browsers;

BrowserChoice& BrowserChoice::instance() {
    // Never destroyed: buttons and menus of any window may still ask it at the end.
    static auto* choice = new BrowserChoice;
    return *choice;
}

BrowserChoice::BrowserChoice() {
    // "Standard Wiederherstellen" with presets puts the browser setting back.
    connect(&Appearance::instance(), &Appearance::presetsRestored, this, &BrowserChoice::applySettings);
}

// Reads the number back through browser(), so the result is that entry's own number rather than
// the raw setting.
int BrowserChoice::chosen() const {
    return browser(Settings::instance().browser).number;
}

int BrowserChoice::effective() const {
    const int n = chosen();
    // Example: a stored 3 whose program path is empty gives System here, while the setting itself
    // stays 3.
    return available(n) ? n : int(System);
}

bool BrowserChoice::available(int number) const {
    // System needs no program; any other number counts only with a non-empty path from the scan.
    return browser(number).number == System || !program(number).isEmpty();
}

QString BrowserChoice::program(int number) const {
    // The first caller triggers the scan lazily; const_cast lets const readers such as available()
    // fill the cache.
    if (!m_scanned)
        const_cast<BrowserChoice*>(this)->rescan();
    // The lookup uses browser()'s number, the same kind of key rescan() stored; a number without
    // an entry gives an empty string.
    return m_programs.value(browser(number).number);
}

void BrowserChoice::rescan() {
    // Builds a fresh table for every number from kFirst to kLast except System, including empty
    // paths for browsers not found.
    QHash<int, QString> found;
    for (int n = kFirst; n <= kLast; ++n)
        if (n != System)
            found.insert(n, findProgram(n, m_searchPath));
    // changed() goes out only when an earlier scan existed and its result differs. This keeps the
    // first lazy scan inside program() silent, and a menu opened repeatedly does not redraw for
    // nothing.
    const bool differs = m_scanned && found != m_programs;
    m_programs = found;
    m_scanned = true;
    if (differs)
        Q_EMIT changed();
}

void BrowserChoice::setSearchPath(const QStringList& paths) {
    m_searchPath = paths;
    // Clearing m_scanned first keeps rescan() from emitting, so exactly one changed() follows
    // whether or not the programs differ.
    m_scanned = false;
    rescan();
    Q_EMIT changed();
}

void BrowserChoice::resetSearch() {
    m_searchPath.clear();
    m_programs.clear();
    // Nothing is emitted; the next program() call scans the PATH again.
    m_scanned = false;
}

bool BrowserChoice::choose(int number) {
    // A refused number leaves the setting untouched and shows that browser's hint instead.
    if (!available(number)) {
        Messages::information(unavailableHint(number));
        return false;
    }
    Settings::instance().browser = browser(number).number;
    Q_EMIT changed();
    return true;
}

void BrowserChoice::advance() {
    // Starts from the effective browser, not the stored one, so after a fallback the cycle moves
    // on from System; next() skips numbers the lambda rejects.
    Settings::instance().browser = next(effective(), [this](int n) { return available(n); });
    Q_EMIT changed();
}

QString BrowserChoice::openSelectionCaption() const {
    return QStringLiteral("Auswahl im ") + current().caption + QStringLiteral(" öffnen");
}

bool BrowserChoice::open(const QString& address) {
    QString error;
    const auto url = checkedAddress(address, &error);
    if (!url) {
        Messages::warning(error);
        return false;
    }
    const int n = effective();
    // Mail addresses go to the desktop whatever browser is chosen; the scheme is matched without
    // regard to case.
    const bool mail = url->startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    if (mail || n == System) {
        if (Shell::current().openUrl(*url))
            return true;
        Messages::error(QStringLiteral("Die Adresse „%1“ konnte nicht geöffnet werden, es ist kein passendes "
                                       "Programm eingerichtet.")
                            .arg(*url));
        return false;
    }
    // Only a non-System number that effective() found usable reaches this point, so program(n) is
    // non-empty here.
    const QString browserProgram = program(n);
    if (Shell::current().startProgram(browserProgram, arguments(n, *url)))
        return true;
    Messages::error(QStringLiteral("Der Browser „%1“ (%2) konnte nicht gestartet werden.")
                        .arg(browser(n).menuText, browserProgram));
    return false;
}

QPushButton* BrowserChoice::createSwitchButton(QWidget* parent, const QString& objectName) {
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(QStringLiteral("Wechsel Standardbrowser"));
    button->setAutoDefault(false);
    // As wide as the longest caption, so that switching does not move its neighbours.
    int width = 0;
    for (int n = kFirst; n <= kLast; ++n)
        width = qMax(width, button->fontMetrics().horizontalAdvance(browser(n).caption));
    button->setMinimumWidth(width + 24);
    // The connection uses the button as context, so it ends when the button is destroyed.
    const auto show = [this, button] { button->setText(current().caption); };
    show();
    connect(this, &BrowserChoice::changed, button, show);
    connect(button, &QPushButton::clicked, this, &BrowserChoice::advance);
    return button;
}

void BrowserChoice::attach(MainWindowContext& context) {
    if (QMenu* menu = context.menu(QStringLiteral("MenuBrowser")))
        fillMenu(menu);
    // The lambda captures the context by reference; connecting with the context as receiver ends
    // the connection when that object goes away.
    const auto status = [this, &context] { context.setStatusText(StatusPanel::Browser, current().status); };
    status();
    connect(this, &BrowserChoice::changed, &context, status);
    // Re-emitting after the settings are read makes every listener show the browser just loaded.
    connect(&context, &MainWindowContext::settingsRead, this, &BrowserChoice::applySettings);
}

void BrowserChoice::fillMenu(QMenu* menu) {
    menu->clear();
    menu->setEnabled(true);
    menu->setToolTipsVisible(true);
    // The group belongs to the menu, and exclusive checking makes the entries act as radio
    // buttons.
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (int n = kFirst; n <= kLast; ++n) {
        // A separator stands just above the System entry.
        if (n == System)
            menu->addSeparator();
        QAction* a = menu->addAction(browser(n).menuText);
        a->setObjectName(QStringLiteral("MenuBrowser%1").arg(n));
        a->setCheckable(true);
        a->setActionGroup(group);
        // The browser number travels in the action's data, which refreshMenu() reads back.
        a->setData(n);
        connect(a, &QAction::triggered, this, [this, n] { choose(n); });
    }
    // Each opening rescans. If that finds different programs, changed() also triggers the
    // connection below, so the refresh can run twice.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, group] {
        rescan();
        refreshMenu(menu, group);
    });
    connect(this, &BrowserChoice::changed, menu, [this, menu, group] { refreshMenu(menu, group); });
    refreshMenu(menu, group);
}

void BrowserChoice::refreshMenu(QMenu* menu, QActionGroup* group) {
    Q_UNUSED(menu)
    const int inUse = effective();
    for (QAction* a : group->actions()) {
        const int n = a->data().toInt();
        const bool usable = available(n);
        // Unusable entries stay in the menu but are disabled and carry their hint as tool tip.
        // Usable ones show their program path, and System shows a description.
        a->setEnabled(usable);
        a->setToolTip(usable ? (n == System
                                    ? QStringLiteral("der Browser, den der Desktop für Internet-Adressen "
                                                     "eingestellt hat")
                                    : program(n))
                             : unavailableHint(n));
        a->setChecked(n == inUse);
    }
}
