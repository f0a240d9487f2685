#include "lazytabs.h"

#include <QAction>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>

LazyTab::LazyTab(const QString& objectName, const QString& caption, const QMetaObject* partClass, Make make)
    : m_caption(caption), m_partClass(partClass), m_make(std::move(make)) {
    setObjectName(objectName);
}

void LazyTab::wakeOnAction(QAction* action) {
    if (!action)
        return;
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, [this, action] {
        if (!m_woken && needPart())
            action->trigger();
    });
}

bool LazyTab::needPart() {
    if (m_woken)
        return false;
    m_woken = true;
    Q_EMIT needed(this);
    return true;
}

// ---- the window's lazy tabs ---------------------------------------------------------------

LazyTabs::LazyTabs(const Window& window, QObject* parent) : QObject(parent), m_window(window) {}

void LazyTabs::add(LazyTab* tab, std::size_t position) {
    m_entries.push_back({tab, position});
    connect(tab, &LazyTab::needed, this, [this](LazyTab* which) {
        for (Entry& e : m_entries)
            if (e.tab == which)
                build(e);
    });
}

MainPart* LazyTabs::buildAt(int index) {
    QWidget* at = m_window.tabs->widget(index);
    for (Entry& e : m_entries)
        if (e.tab && e.tab == at)
            return build(e);
    return nullptr;
}

MainPart* LazyTabs::buildNamed(const QString& objectName) {
    for (Entry& e : m_entries)
        if (e.tab && e.tab->objectName() == objectName)
            return build(e);
    return nullptr;
}

MainPart* LazyTabs::buildOfClass(const QMetaObject* partClass) {
    for (Entry& e : m_entries)
        if (e.tab && e.tab->standsFor(partClass))
            return build(e);
    return nullptr;
}

void LazyTabs::buildAll() {
    for (Entry& e : m_entries)
        if (e.tab)
            build(e);
}

int LazyTabs::waiting() const {
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.tab.isNull(); }));
}

MainPart* LazyTabs::build(Entry& entry) {
    LazyTab* stand = entry.tab;
    if (!stand)
        return nullptr;
    entry.tab = nullptr;
    MainPart* part = stand->makePart();

    // The part takes the stand-in's place in the tab widget. The tab widget says nothing of
    // the exchange: for the user the same tab stays (or becomes) the current one.
    QTabWidget* tabs = m_window.tabs;
    const int index = tabs->indexOf(stand);
    {
        const QSignalBlocker quiet(tabs);
        const bool current = tabs->currentIndex() == index;
        tabs->insertTab(index, part, stand->caption());
        tabs->removeTab(index + 1);
        if (current)
            tabs->setCurrentIndex(index);
    }
    stand->hide();
    stand->deleteLater();

    // Listed among the parts at its place of registration; the stand-ins after it move on.
    std::vector<MainPart*>& parts = *m_window.parts;
    const std::size_t at = std::min(entry.position, parts.size());
    parts.insert(parts.begin() + std::ptrdiff_t(at), part);
    bool after = false;
    for (Entry& e : m_entries) {
        if (&e == &entry) {
            after = true;
            continue;
        }
        if (e.position > at || (e.position == at && after))
            ++e.position;
    }

    part->build(*m_window.context);
    if (m_window.addSteps)
        m_window.addSteps(part);
    if (m_window.context->session().isOpen())
        part->bookOpened();
    if (m_window.built)
        m_window.built(part);
    return part;
}
