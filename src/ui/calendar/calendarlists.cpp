#include "calendarlists.h"

#include "app/settings.h"
#include "holidaylist.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Width as the toggle button should have, but never narrower than its caption needs.
void setListCaptionWidth(QPushButton* b, const QString& text, int wanted) {
    b->setText(text);
    b->setFixedWidth(qMax(wanted, b->sizeHint().width()));
}

} // namespace

CalendarLists::CalendarLists(QWidget* parent) : QStackedWidget(parent) {
    addWidget(buildTodoPage());
    addWidget(buildListPage());
}

// The to-do page: the to-do list with two buttons under it.
QWidget* CalendarLists::buildTodoPage() {
    m_todoPage = new QWidget(this);
    auto* todoLayout = new QVBoxLayout(m_todoPage);
    todoLayout->setContentsMargins(0, 0, 0, 0);
    m_todoSlot = new QVBoxLayout;
    m_todoSlot->setContentsMargins(0, 0, 0, 0);
    todoLayout->addLayout(m_todoSlot, 1);
    m_holidaysButton = new QPushButton(QStringLiteral("Feiertage"), m_todoPage);
    m_holidaysButton->setObjectName(QStringLiteral("FeiertageZeigen"));
    m_eventsButton = new QPushButton(QStringLiteral("Events"), m_todoPage);
    m_eventsButton->setObjectName(QStringLiteral("EventsZeigen"));
    auto* todoButtons = new QHBoxLayout;
    todoButtons->addWidget(m_holidaysButton);
    todoButtons->addWidget(m_eventsButton);
    todoButtons->addStretch(1);
    todoLayout->addLayout(todoButtons);
    connect(m_holidaysButton, &QPushButton::clicked, this, &CalendarLists::showHolidayList);
    connect(m_eventsButton, &QPushButton::clicked, this, &CalendarLists::showEventsList);
    return m_todoPage;
}

// The list panel: holiday list or events list, with its buttons.
QWidget* CalendarLists::buildListPage() {
    m_listPage = new QWidget(this);
    auto* listLayout = new QVBoxLayout(m_listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_lists = new QStackedWidget(m_listPage);
    m_holidayList = new HolidayList(m_lists);
    m_eventsSlot = new QWidget(m_lists);
    auto* eventsLayout = new QVBoxLayout(m_eventsSlot);
    eventsLayout->setContentsMargins(0, 0, 0, 0);
    m_lists->addWidget(m_holidayList);
    m_lists->addWidget(m_eventsSlot);
    listLayout->addWidget(m_lists, 1);
    m_switchListButton = new QPushButton(m_listPage);
    m_switchListButton->setObjectName(QStringLiteral("EventsFeiertage"));
    m_todoButton = new QPushButton(QStringLiteral("To-Do-Liste"), m_listPage);
    m_todoButton->setObjectName(QStringLiteral("ToDoListe"));
    m_calculatorButton = new QPushButton(QStringLiteral("Rechner"), m_listPage);
    m_calculatorButton->setObjectName(QStringLiteral("Rechner"));
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(m_switchListButton);
    listButtons->addWidget(m_todoButton);
    listButtons->addStretch(1);
    listButtons->addWidget(m_calculatorButton);
    listLayout->addLayout(listButtons);
    connect(m_switchListButton, &QPushButton::clicked, this, [this] {
        if (eventsShown())
            showHolidayList();
        else
            showEventsList();
    });
    connect(m_todoButton, &QPushButton::clicked, this, &CalendarLists::showTodoList);
    connect(m_calculatorButton, &QPushButton::clicked, this, &CalendarLists::calculatorRequested);
    connect(m_holidayList, &HolidayList::holidayOptionsRequested, this, &CalendarLists::holidayOptionsRequested);
    connect(m_holidayList, &HolidayList::todoListRequested, this, &CalendarLists::showTodoList);
    connect(m_holidayList, &HolidayList::calculatorRequested, this, &CalendarLists::calculatorRequested);
    return m_listPage;
}

bool CalendarLists::listPanelShown() const {
    return currentWidget() == m_listPage;
}

bool CalendarLists::eventsShown() const {
    return listPanelShown() && m_lists->currentWidget() == m_eventsSlot;
}

void CalendarLists::showListPanel(bool events) {
    setCurrentWidget(m_listPage);
    if (events) {
        m_lists->setCurrentWidget(m_eventsSlot);
        setListCaptionWidth(m_switchListButton, QStringLiteral("Feiertage"), 84);
    } else {
        m_lists->setCurrentWidget(m_holidayList);
        setListCaptionWidth(m_switchListButton, QStringLiteral("Events"), 71);
    }
}

void CalendarLists::showHolidayList() {
    showListPanel(false);
    if (m_settings) {
        m_settings->calendarListShown = true;
        m_settings->calendarListIsEvents = false;
    }
}

void CalendarLists::showEventsList() {
    if (!m_events)
        return;
    showListPanel(true);
    if (m_settings) {
        m_settings->calendarListShown = true;
        m_settings->calendarListIsEvents = true;
    }
}

void CalendarLists::showTodoList() {
    if (!m_todo)
        return;
    setCurrentWidget(m_todoPage);
    if (m_settings)
        m_settings->calendarListShown = false;
}

void CalendarLists::applyListState() {
    if (!m_settings)
        return;
    const Settings& s = *m_settings;
    if (!s.calendarListShown && m_todo)
        setCurrentWidget(m_todoPage);
    else
        showListPanel(s.calendarListIsEvents && m_events);
}

void CalendarLists::setTodoWidget(QWidget* widget) {
    if (m_todo)
        m_todoSlot->removeWidget(m_todo);
    m_todo = widget;
    if (m_todo) {
        m_todoSlot->addWidget(m_todo);
        // A part waits hidden until it is placed.
        m_todo->show();
    }
    enableButtons();
    applyListState();
}

void CalendarLists::setEventsWidget(QWidget* widget) {
    auto* slot = static_cast<QVBoxLayout*>(m_eventsSlot->layout());
    if (m_events)
        slot->removeWidget(m_events);
    m_events = widget;
    if (m_events) {
        slot->addWidget(m_events);
        m_events->show();
    }
    enableButtons();
    applyListState();
}

void CalendarLists::setCalculatorAvailable(bool available) {
    m_calculatorAvailable = available;
    enableButtons();
}

void CalendarLists::enableButtons() {
    m_todoButton->setEnabled(m_todo != nullptr);
    m_calculatorButton->setEnabled(m_calculatorAvailable);
    m_eventsButton->setEnabled(m_events != nullptr);
    m_switchListButton->setEnabled(m_events != nullptr);
    m_holidayList->setMenuAvailable(m_todo != nullptr, m_calculatorAvailable);
}

