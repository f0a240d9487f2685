/*
 * Implements the dialog for entering or changing a calendar event: a range calendar for one day or
 * several, a marker code with background and text colours shown in two previews, a text, a
 * reminder with lead days, and favourites to copy from or delete. prepareNew() resets every
 * control and is called by the constructor. prepareChange() runs it and then loads a stored event,
 * setting m_replacing so that accept() saves over that event. event() reads the controls into an
 * Events::Event, which accept() hands to Events::save and rangeChanged formats for the date label.
 * Favourites, loading and saving all go through m_book.
 */
#include "eventdialog.h"

#include "app/clock.h"
#include "rangecalendar.h"
#include "store/book.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Turns both colour numbers into QColor names (#rrggbb) for one style sheet used by both previews.
QString colourStyle(int background, int text) {
    return QStringLiteral("background-color: %1; color: %2; border: 1px solid #808080;")
        .arg(fromColourNumber(background).name(), fromColourNumber(text).name());
}

// A fixed 22x22 swatch without focus, so clicking it does not take the keyboard focus away from
// the text.
QPushButton* swatch(int colour, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setFixedSize(22, 22);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #606060; }")
                         .arg(fromColourNumber(colour).name()));
    return b;
}

// The click on a preview is caught in eventFilter, which opens the colour dialog; the cursor and
// tooltip only signal that.
QLabel* previewLabel(const QString& name, const QSize& size, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(size);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setCursor(Qt::PointingHandCursor);
    l->setToolTip(QStringLiteral("Farbe der Markierung"));
    return l;
}

} // namespace

// The size is fixed from the hint only after prepareNew has filled the controls.
EventDialog::EventDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TEreignisform"));
    setWindowTitle(QStringLiteral("Neues Event eintragen"));

    buildDateChoice();
    QGridLayout* form = buildMarkerForm();
    QHBoxLayout* reminderRow = buildReminderRow();
    m_save = new QPushButton(QStringLiteral("Speichern"), this);
    m_save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(m_calendar);
    top->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_multi, 0, Qt::AlignHCenter);
    layout->addWidget(m_dateLabel);
    layout->addSpacing(4);
    layout->addLayout(form);
    layout->addSpacing(4);
    layout->addLayout(reminderRow);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // The checkbox only decides whether the calendar accepts ranges; the selection itself is
    // reported through rangeChanged.
    connect(m_multi, &QCheckBox::toggled, m_calendar, &RangeCalendar::setRangeAllowed);
    // prepareNew clears m_showDate, so a freshly prepared dialog shows no date until the calendar
    // reports a range change; from then on the label stays visible.
    connect(m_calendar, &RangeCalendar::rangeChanged, this, [this] {
        m_showDate = true;
        rangeChanged();
    });
    // activated fires only on a user's choice, so clearing and refilling the box in loadFavourites
    // does not copy a favourite.
    connect(m_favourites, &QComboBox::activated, this, &EventDialog::favouriteChosen);
    connect(m_removeFavourite, &QPushButton::clicked, this, &EventDialog::removeFavourite);
    // The previews show the code's text, so every change of the code redraws them.
    connect(m_code, &QComboBox::currentTextChanged, this, &EventDialog::updatePreviews);
    connect(m_colourButton, &QPushButton::clicked, this, &EventDialog::chooseBackground);
    // Choosing a lead time asks for the reminder.
    connect(m_lead, &QComboBox::activated, this, [this] { m_reminder->setChecked(true); });
    // Save goes through the overridden accept(), which closes the dialog only after a successful
    // save.
    connect(m_save, &QPushButton::clicked, this, &EventDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    prepareNew();
    setFixedSize(sizeHint());
}

// The calendar of the days, the switch to choose several, and the label with the choice.
void EventDialog::buildDateChoice() {
    m_calendar = new RangeCalendar(this);
    // The calendar caps a range at Events::MaxDays days.
    m_calendar->setMaxDays(Events::MaxDays);
    m_calendar->setMinimumSize(340, 210);
    m_multi = new QCheckBox(QStringLiteral("Multiselect  (+ Shift für Zeitraum, max. 60 Tage)"), this);
    m_dateLabel = new QLabel(this);
    m_dateLabel->setObjectName(QStringLiteral("Datumsanzeige"));
    m_dateLabel->setAlignment(Qt::AlignCenter);
    QFont bold = m_dateLabel->font();
    bold.setBold(true);
    m_dateLabel->setFont(bold);
    // The minimum height keeps the layout steady while the label is empty.
    m_dateLabel->setMinimumHeight(m_dateLabel->fontMetrics().height() + 4);
}

// The favourites, the marker's code and colours with their previews, and the text.
QGridLayout* EventDialog::buildMarkerForm() {
    // The label starts with a count of 0; loadFavourites sets the real count.
    m_favouritesLabel = new QLabel(Events::favouritesLabel(0), this);
    m_favourites = new QComboBox(this);
    m_favourites->setObjectName(QStringLiteral("Favoriten"));
    m_favourites->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_favourites->setMinimumContentsLength(24);
    m_removeFavourite = new QPushButton(QStringLiteral("diesen Fav. Eintrag löschen"), this);

    m_code = new QComboBox(this);
    m_code->setObjectName(QStringLiteral("Markierung"));
    m_code->addItems(Events::shortCodes());
    m_code->setMaxVisibleItems(24);
    m_colourButton = new QPushButton(QStringLiteral("Farbe"), this);
    auto* backgroundRow = new QHBoxLayout;
    backgroundRow->addWidget(m_colourButton);
    for (int colour : Events::backgroundSwatches()) {
        QPushButton* b = swatch(colour, this);
        // Each swatch captures its own colour number and sets it directly as the background.
        connect(b, &QPushButton::clicked, this, [this, colour] { setBackground(colour); });
        m_backgroundSwatches << b;
        backgroundRow->addWidget(b);
    }
    backgroundRow->addStretch(1);
    auto* textRow = new QHBoxLayout;
    for (int colour : Events::textColourSwatches()) {
        QPushButton* b = swatch(colour, this);
        connect(b, &QPushButton::clicked, this, [this, colour] { setTextColour(colour); });
        m_textSwatches << b;
        textRow->addWidget(b);
    }
    textRow->addStretch(1);
    m_preview = previewLabel(QStringLiteral("Vorschau"), QSize(64, 44), this);
    m_smallPreview = previewLabel(QStringLiteral("VorschauKlein"), QSize(34, 24), this);
    // The filter makes both previews clickable.
    m_preview->installEventFilter(this);
    m_smallPreview->installEventFilter(this);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("EventText"));
    m_text->setMaxLength(Events::MaxTextLength);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    form->addWidget(m_favouritesLabel, 0, 0);
    form->addWidget(m_favourites, 0, 1);
    form->addWidget(m_removeFavourite, 0, 2);
    form->addWidget(new QLabel(QStringLiteral("Markierung:"), this), 1, 0);
    form->addWidget(m_code, 1, 1, Qt::AlignLeft);
    // The large preview spans rows 1 to 3, beside the code and both colour rows.
    form->addWidget(m_preview, 1, 2, 3, 1, Qt::AlignCenter);
    form->addWidget(new QLabel(QStringLiteral("Farbe der Markierung:"), this), 2, 0);
    form->addLayout(backgroundRow, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Schriftfarbe:"), this), 3, 0);
    form->addLayout(textRow, 3, 1);
    form->addWidget(new QLabel(QStringLiteral("Event / Bemerkung:"), this), 4, 0);
    auto* textLine = new QHBoxLayout;
    textLine->addWidget(m_text, 1);
    textLine->addWidget(m_smallPreview);
    form->addLayout(textLine, 4, 1, 1, 2);
    form->setColumnStretch(1, 1);
    return form;
}

// The reminder with its lead time, and the switch that keeps the event as a favourite.
QHBoxLayout* EventDialog::buildReminderRow() {
    m_reminder = new QCheckBox(QStringLiteral("Timer aktivieren"), this);
    m_lead = new QComboBox(this);
    m_lead->setObjectName(QStringLiteral("Vorlauf"));
    // The items are 0..MaxLeadDays in order, so an item's index equals its day count; event() and
    // prepareChange rely on that.
    for (int d = 0; d <= Events::MaxLeadDays; ++d)
        m_lead->addItem(QString::number(d));
    m_favourite = new QCheckBox(QStringLiteral("als Fav. sichern"), this);

    auto* reminderRow = new QHBoxLayout;
    reminderRow->addWidget(m_reminder);
    reminderRow->addSpacing(12);
    reminderRow->addWidget(m_lead);
    reminderRow->addWidget(new QLabel(QStringLiteral("Tage Vorlauf"), this));
    reminderRow->addStretch(1);
    reminderRow->addWidget(m_favourite);
    return reminderRow;
}

void EventDialog::prepareNew() {
    // m_replacing 0 means a new event; m_savedNr stays 0 until a save succeeds.
    m_replacing = 0;
    m_savedNr = 0;
    {
        // Blocked so the toggled connection does not fire; the range mode is set explicitly on the
        // next line.
        const QSignalBlocker quiet(m_multi);
        m_multi->setChecked(false);
    }
    m_calendar->setRangeAllowed(false);
    m_calendar->selectDay(Clock::today());
    // m_showDate is cleared before rangeChanged runs, so the date label is emptied.
    m_showDate = false;
    rangeChanged();
    loadFavourites();
    m_text->clear();
    m_code->setCurrentIndex(0);
    m_lead->setCurrentIndex(0);
    m_reminder->setChecked(false);
    m_favourite->setChecked(false);
    m_background = Events::DefaultBackground;
    m_textColour = Events::DefaultTextColour;
    updatePreviews();
    // For a new event, focus goes to the text; showEvent applies it.
    m_initialFocus = m_text;
}

bool EventDialog::prepareChange(qint64 eventNr, qint64 rowId) {
    // Returns false without a book or when the event cannot be loaded, and in both cases leaves
    // the dialog as it was.
    if (!m_book)
        return false;
    const std::optional<Events::Event> e = Events::load(*m_book, eventNr, rowId);
    if (!e)
        return false;
    prepareNew();
    // prepareNew clears m_replacing, so it must be set after that call.
    m_replacing = eventNr;
    {
        const QSignalBlocker quiet(m_multi);
        m_multi->setChecked(e->multi);
    }
    m_calendar->setRangeAllowed(e->multi);
    if (e->multi)
        m_calendar->selectRange(e->first, e->last);
    else
        m_calendar->selectDay(e->first);
    m_text->setText(e->text);
    m_text->setCursorPosition(0);
    const int code = m_code->findText(e->code);
    // An unknown code falls back to the first entry.
    m_code->setCurrentIndex(code >= 0 ? code : 0);
    m_background = e->background;
    m_textColour = e->textColour;
    m_reminder->setChecked(e->reminder);
    // The lead is clamped: a negative value selects 0, and one above MaxLeadDays selects
    // MaxLeadDays.
    m_lead->setCurrentIndex(qBound(0, e->leadDays, Events::MaxLeadDays));
    m_favourite->setChecked(e->favourite);
    updatePreviews();
    // When changing an event, focus goes to Save, so Enter stores it unchanged.
    m_initialFocus = m_save;
    return true;
}

Events::Event EventDialog::event() const {
    Events::Event e;
    e.multi = m_multi->isChecked();
    e.first = m_calendar->first();
    // For a single day, last equals first, whatever the calendar holds; the lead days are the
    // combo index, which equals the day count.
    e.last = e.multi ? m_calendar->last() : e.first;
    e.text = m_text->text();
    e.code = m_code->currentText();
    e.background = m_background;
    e.textColour = m_textColour;
    e.reminder = m_reminder->isChecked();
    e.leadDays = m_lead->currentIndex();
    e.favourite = m_favourite->isChecked();
    return e;
}

void EventDialog::accept() {
    // Without an open book, the dialog stays open and nothing is saved.
    if (!m_book || !m_book->isOpen())
        return;
    QString error;
    try {
        // Events::save returns the event's number, or no value together with an error text. Either
        // failure keeps the dialog open so the input is not lost.
        const std::optional<qint64> nr = Events::save(*m_book, event(), m_replacing, &error);
        if (!nr) {
            Messages::warning(error);
            return;
        }
        // m_savedNr keeps the number of the stored event.
        m_savedNr = *nr;
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Das Event konnte nicht gespeichert werden.\r\n") + e.message());
        return;
    }
    QDialog::accept();
}

void EventDialog::loadFavourites() {
    m_favourites->clear();
    QList<Events::Favourite> list;
    if (m_book && m_book->isOpen()) {
        try {
            // After a read error the list stays empty, but the blank first entry is still added
            // below.
            list = Events::favourites(*m_book);
        } catch (const DbError& e) {
            Messages::error(QStringLiteral("Die Favoriten konnten nicht gelesen werden.\r\n") + e.message());
        }
    }
    // Index 0 is a blank entry with id 0, so real favourites start at index 1.
    m_favourites->addItem(QString(), 0);
    for (const Events::Favourite& f : list)
        m_favourites->addItem(f.text, f.id);
    m_favouritesLabel->setText(Events::favouritesLabel(int(list.size())));
    // The box is disabled when there are no favourites; the remove button waits until one is
    // chosen.
    m_favourites->setEnabled(!list.isEmpty());
    m_removeFavourite->setEnabled(false);
}

void EventDialog::favouriteChosen(int index) {
    // Choosing the blank entry disables removing and copies nothing. A favourite replaces the
    // text, the code (only if known) and the colours; the dates, reminder and favourite switch
    // stay as they are.
    m_removeFavourite->setEnabled(index > 0);
    if (index <= 0 || !m_book)
        return;
    const std::optional<Events::Template> t =
        Events::favourite(*m_book, m_favourites->itemData(index).toLongLong());
    if (!t)
        return; // gone meanwhile: nothing to copy
    m_text->setText(t->text);
    m_text->setCursorPosition(0);
    const int code = m_code->findText(t->code);
    if (code >= 0)
        m_code->setCurrentIndex(code);
    m_background = t->background;
    m_textColour = t->textColour;
    updatePreviews();
}

void EventDialog::removeFavourite() {
    // The list is reloaded even after an error, which resets the choice to the blank entry and
    // disables the remove button again.
    const int index = m_favourites->currentIndex();
    if (index <= 0 || !m_book)
        return;
    if (!Messages::confirm(Events::removeFavouriteQuestion(m_favourites->currentText())))
        return;
    try {
        Events::removeFavourite(*m_book, m_favourites->itemData(index).toLongLong());
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Der Favorit konnte nicht entfernt werden.\r\n") + e.message());
    }
    loadFavourites();
}

void EventDialog::setBackground(int colour) {
    m_background = colour;
    updatePreviews();
}

void EventDialog::setTextColour(int colour) {
    m_textColour = colour;
    updatePreviews();
}

void EventDialog::chooseBackground() {
    // The guard lasts for the modal colour dialog. A cancelled dialog returns an invalid colour,
    // which leaves the background unchanged.
    OnTopSuspend guard;
    const QColor c =
        QColorDialog::getColor(fromColourNumber(m_background), this, QStringLiteral("Farbe der Markierung"));
    if (c.isValid())
        setBackground(toColourNumber(c));
}

void EventDialog::updatePreviews() {
    // Both previews show the current code in the chosen background and text colours.
    const QString style = colourStyle(m_background, m_textColour);
    for (QLabel* l : {m_preview, m_smallPreview}) {
        l->setText(m_code->currentText());
        l->setStyleSheet(style);
    }
}

void EventDialog::rangeChanged() {
    // The date text is formatted from event(), so it follows multi-select and the chosen range.
    m_dateLabel->setText(m_showDate ? Events::dateLabel(event()) : QString());
}

void EventDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus is set after the base showEvent, once the dialog is visible.
    if (m_initialFocus)
        m_initialFocus->setFocus();
}

bool EventDialog::eventFilter(QObject* watched, QEvent* event) {
    // A left-button release on either preview opens the colour dialog and consumes the event;
    // everything else goes on to QDialog.
    if ((watched == m_preview || watched == m_smallPreview) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        chooseBackground();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
