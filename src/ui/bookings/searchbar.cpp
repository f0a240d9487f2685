/*
 * Provides a search field with a note label that turns typed terms into a query over the whole
 * book. Typing restarts a short single-shot timer whose timeout emits searchChanged; Return emits
 * at once, and Esc emits searchLeft. The owner then calls applyTo, which parses the text, searches
 * the loaded booking figures, puts the hits into the filter and widens it to all categories.
 * applyTo also remembers the period of that search, so a later call with another period clears the
 * field and ends the search. clear and reset empty the field without signals, and reset also
 * forgets the period and the hits.
 */
#include "searchbar.h"

#include "analysis/bookingfigures.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace Bookings;

namespace {
// Terms are searched this long after the last key, so that typing a word searches once.
constexpr int kTypingPauseMs = 150;
} // namespace

SearchBar::SearchBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SearchBar"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("EditSuche"));
    m_field->setPlaceholderText(QStringLiteral("Suche im ganzen Buch (Strg+F)"));
    m_field->setClearButtonEnabled(true);
    // The tooltip shows the full search rules from rules().
    m_field->setToolTip(rules());
    // The filter catches Esc and Return in the field.
    m_field->installEventFilter(this);
    h->addWidget(m_field, 1);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LabelSuche"));
    h->addWidget(m_note);

    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(kTypingPauseMs);
    connect(m_typing, &QTimer::timeout, this, &SearchBar::searchChanged);
    // Every edit restarts the timer. Five keys typed 100 ms apart therefore give one search, 150
    // ms after the last key.
    connect(m_field, &QLineEdit::textEdited, m_typing, qOverload<>(&QTimer::start));
    // The clear button empties the field without textEdited.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The timer starts only when it is not already running, so an empty field searches once.
        if (t.isEmpty() && !m_typing->isActive())
            m_typing->start();
    });
}

QString SearchBar::rules() {
    return QStringLiteral(
        "Sucht im ganzen Buch, gleich welcher Zeitraum und welche Kategorie im Baum gewählt sind;\n"
        "    die Filtertasten (Fest, Singel, OW, OA, + >, - <) gelten weiter und stehen dann im Titel.\n"
        "Mehrere Begriffe (durch Leerzeichen getrennt) müssen alle zutreffen.\n"
        "Wörter: in Bemerkung, Haupt- und Unterkategorie, Firma, Kostenstelle und Kundennummer,\n"
        "    ohne Rücksicht auf groß/klein; ä = ae, ö = oe, ü = ue, ß = ss. \"In Anführungszeichen\" = ein "
        "Wort,\n"
        "    auch über Zeilenumbrüche hinweg. Die Platzhalter \"Keine Angabe\" und \"Ohne\" werden nicht "
        "durchsucht.\n"
        "Zahlen in Texten zählen nur ganz: 12 findet nicht 0012, 120 oder 1234567;\n"
        "    ein * erlaubt weitere Ziffern an seiner Seite: 12* findet 1234567, *567 ebenso.\n"
        "Beträge, wie angezeigt auf den Cent gerundet: 12,50  12,5  1.234,50  >100  >=100  <50  "
        "50..100;\n"
        "    ohne Vorzeichen gelten Einnahmen und Ausgaben gleich, -12,50 oder +12,50 sucht genau diesen "
        "Betrag.\n"
        "    Ein Bereich braucht beide Enden, ein Vergleich seinen Betrag (nicht: 50..  ..100  >).\n"
        "Daten: 15.03.2025 (Tag)  31.01. (dieser Tag in jedem Jahr)  3.2025 (Monat)  2025 (Jahr).\n"
        "Eine vierstellige Zahl von 1900 bis 2099 ist ein Jahr; eine andere ganze Zahl wie 12 findet\n"
        "    den Betrag 12,00 oder die Zahl 12 in einem Text (z. B. einer Kundennummer); 12,00 sucht nur "
        "den Betrag.\n"
        "F3 / Umschalt+F3: nächster / voriger Treffer; Esc, ein anderer Zeitraum oder eine Kategorie im "
        "Baum:\n"
        "    zurück zur Liste des Zeitraums.");
}

void SearchBar::focusField() {
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

QString SearchBar::text() const {
    return m_field->text();
}

bool SearchBar::active() const {
    // The search is active when the parsed query is not empty.
    return !SearchQuery::parse(m_field->text()).isEmpty();
}

std::shared_ptr<const SearchHits> SearchBar::find(const Analysis::BookingFigures& figures) {
    const SearchQuery query = SearchQuery::parse(m_field->text());
    // A parse error shows in the note; without an error the note hides.
    setNote(query.error);
    if (query.isEmpty())
        return nullptr;
    // The hits are kept in m_lastHits and shared with the caller.
    m_lastHits = figures.search(query);
    return m_lastHits;
}

void SearchBar::setNote(const QString& note) {
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

void SearchBar::clear() {
    m_typing->stop();
    // The signal blocker stops textChanged, so clearing from code does not start the timer and
    // search again.
    const QSignalBlocker block(m_field);
    m_field->clear();
    setNote(QString());
}

void SearchBar::reset() {
    clear();
    m_searchPeriod.clear();
    m_lastHits.reset();
}

bool SearchBar::applyTo(Bookings::BookingFilter& filter, const Analysis::BookingFigures* figures) {
    if (!active()) {
        // When inactive, the note shows any parse error and the remembered period is forgotten.
        setNote(SearchQuery::parse(text()).error);
        m_searchPeriod.clear();
        return false;
    }
    // Another period chosen while the hits are listed ends the search.
    const QString period = QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(int(filter.period))
                               .arg(filter.year)
                               .arg(filter.month)
                               .arg(filter.dayMode)
                               .arg(filter.dayDate.toJulianDay());
    // The first search has no key yet and accepts any period. A later, different period clears the
    // field without signals and ends the search.
    if (!m_searchPeriod.isEmpty() && m_searchPeriod != period) {
        clear();
        m_searchPeriod.clear();
        return false;
    }
    // Without figures the period is not stored, so the next call starts like a first search.
    if (!figures) {
        setNote(QStringLiteral("Die Suche ist bereit, sobald die Buchungen geladen sind."));
        return false;
    }
    filter.search = find(*figures);
    // find returns null for an empty query, and the filter then stays unchanged apart from search.
    if (!filter.search)
        return false;
    // The whole book: the tree's category does not narrow the hits.
    filter.allCategories = true;
    filter.main.clear();
    filter.sub.clear();
    // The period is stored only after a successful search.
    m_searchPeriod = period;
    return true;
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Esc counts only without modifiers, and the event is consumed so the field keeps its
        // text.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            Q_EMIT searchLeft();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return searches at once and goes to the list.
            m_typing->stop();
            Q_EMIT searchChanged();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
