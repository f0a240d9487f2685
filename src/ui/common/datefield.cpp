#include "datefield.h"

#include "app/clock.h"
#include "ui/common/messages.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kFormat = QStringLiteral("dd.MM.yyyy");

// A whole date as the field shows it; only over such a text does typing overwrite.
bool isShownForm(const QString& text) {
    static const QRegularExpression shown(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d\\d\\d$"));
    return shown.match(text).hasMatch();
}

// A text the user has plainly finished (a four-digit year, or all eight digits): it is
// marked at once when it is no date, not only when the field is left.
bool looksFinished(const QString& text) {
    static const QRegularExpression finished(QStringLiteral("^(\\d{1,2}\\.\\d{1,2}\\.\\d{4}|\\d{8})$"));
    return finished.match(text.trimmed()).hasMatch();
}

bool allDigits(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

DateField::DateField(QWidget* parent) : QLineEdit(parent), m_minimum(1900, 1, 1), m_maximum(2199, 12, 31) {
    // A date's width, not a text field's that takes all room offered.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,10}")), this));
    connect(this, &QLineEdit::textChanged, this, &DateField::takeText);
    connect(this, &QLineEdit::textEdited, this, [this] { m_finished = false; });
    connect(this, &QLineEdit::editingFinished, this, &DateField::finishEditing);
}

QDate DateField::parse(const QString& input, const QDate& today) {
    const QString t = input.trimmed();
    QStringList parts;
    if (t.contains(QLatin1Char('.'))) {
        parts = t.split(QLatin1Char('.'));
        if (parts.size() == 3 && parts.last().isEmpty())
            parts.removeLast(); // "1.2."
    } else if (t.size() == 4 || t.size() == 6 || t.size() == 8) {
        parts = {t.left(2), t.mid(2, 2)};
        if (t.size() > 4)
            parts << t.mid(4);
    }
    if (parts.size() < 2 || parts.size() > 3)
        return {};
    for (const QString& p : parts)
        if (!allDigits(p))
            return {};
    if (parts.at(0).size() > 2 || parts.at(1).size() > 2)
        return {};
    int year = today.year();
    if (parts.size() == 3) {
        const QString& y = parts.at(2);
        if (y.size() == 4) {
            year = y.toInt();
        } else if (y.size() == 2) {
            // The year nearest to today's: "28" is 2028, "99" is 1999.
            year = today.year() - today.year() % 100 + y.toInt();
            if (year - today.year() > 50)
                year -= 100;
            else if (today.year() - year > 49)
                year += 100;
        } else {
            return {};
        }
    }
    const QDate d(year, parts.at(1).toInt(), parts.at(0).toInt());
    return d.isValid() ? d : QDate();
}

void DateField::setDate(const QDate& date) {
    m_typing = false;
    if (!date.isValid()) {
        clear();
        return;
    }
    setText(bounded(date).toString(kFormat));
}

QDate DateField::bounded(const QDate& date) const {
    return std::clamp(date, m_minimum, m_maximum);
}

void DateField::setMinimumDate(const QDate& date) {
    setDateRange(date, std::max(date, m_maximum));
}

void DateField::setMaximumDate(const QDate& date) {
    setDateRange(std::min(date, m_minimum), date);
}

void DateField::setDateRange(const QDate& minimum, const QDate& maximum) {
    if (!minimum.isValid() || !maximum.isValid())
        return;
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    takeText();
}

void DateField::takeText() {
    QDate d = parse(text(), Clock::today());
    if (d.isValid() && (d < m_minimum || d > m_maximum))
        d = QDate();
    const bool changed = d != m_date;
    m_date = d;
    update();
    if (changed)
        Q_EMIT dateChanged(m_date);
}

void DateField::finishEditing() {
    // A date typed short is shown whole, so the user sees which one was taken.
    if (m_date.isValid() && text() != m_date.toString(kFormat)) {
        const QSignalBlocker quiet(this);
        setText(m_date.toString(kFormat));
    }
    m_finished = true;
    update();
}

QString DateField::fieldName() const {
    if (!m_fieldName.isEmpty())
        return m_fieldName;
    if (QWidget* w = window())
        for (const QLabel* l : w->findChildren<QLabel*>())
            if (l->buddy() == this) {
                QString name = l->text();
                name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
                name = name.trimmed();
                while (name.endsWith(QLatin1Char(':')))
                    name.chop(1);
                return name.trimmed();
            }
    return QStringLiteral("Datum");
}

QString DateField::refusal() const {
    if (m_date.isValid() || isLeftEmpty())
        return QString();
    const QString name = fieldName();
    const QString typed = text().trimmed();
    if (typed.isEmpty())
        return QStringLiteral("Im Feld \"%1\" fehlt das Datum.").arg(name);
    const QDate d = parse(typed, Clock::today());
    if (d.isValid() && d < m_minimum)
        return QStringLiteral("Das Datum im Feld \"%1\" darf nicht vor dem %2 liegen.")
            .arg(name, m_minimum.toString(kFormat));
    if (d.isValid() && d > m_maximum)
        return QStringLiteral("Das Datum im Feld \"%1\" darf nicht nach dem %2 liegen.")
            .arg(name, m_maximum.toString(kFormat));
    return QStringLiteral("\"%1\" im Feld \"%2\" ist kein gültiges Datum.\n"
                          "Bitte das Datum als Tag.Monat.Jahr eingeben, z. B. 31.01.2028.")
        .arg(typed, name);
}

bool DateField::isLeftEmpty() const {
    return m_optional && text().trimmed().isEmpty();
}

bool DateField::showsInvalid() const {
    return !m_date.isValid() && !isLeftEmpty() && isEnabled() &&
           (m_finished || !hasFocus() || looksFinished(text()));
}

QSize DateField::sizeHint() const {
    // As wide as a date and the calendar's button, not as a text field.
    const int width =
        fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16 + (m_calendarAction ? 24 : 0);
    return QSize(width, QLineEdit::sizeHint().height());
}

QSize DateField::minimumSizeHint() const {
    return sizeHint();
}

bool DateField::confirmDates(QWidget* scope) {
    for (DateField* f : scope->findChildren<DateField*>()) {
        if (f->hasDate() || f->isLeftEmpty() || !f->isVisibleTo(scope) || !f->isEnabled())
            continue;
        f->m_finished = true;
        f->update();
        Messages::information(f->refusal());
        f->setFocus(Qt::OtherFocusReason);
        f->selectAll();
        return false;
    }
    return true;
}

bool DateField::startAnew(QChar c) {
    // The first digit over a whole date, unless it goes on from the date's start: a date typed
    // from the end or the middle never mixes with the old one.
    if (m_typing || !c.isDigit() || !isShownForm(text()))
        return false;
    const bool wholeSelected = hasSelectedText() && selectedText() == text();
    if (wholeSelected || (!hasSelectedText() && cursorPosition() == 0))
        return false;
    m_typing = true;
    m_finished = false;
    setText(QString(c));
    return true;
}

bool DateField::overwrite(QChar c) {
    QString t = text();
    int pos = cursorPosition();
    if (hasSelectedText() || !isShownForm(t) || pos >= t.size())
        return false;
    if (c == QLatin1Char('.')) {
        if (t.at(pos) == QLatin1Char('.')) {
            setCursorPosition(pos + 1);
        } else {
            // The section ends early: what follows is typed anew ("1." then "2.28").
            setText(t.left(pos) + QLatin1Char('.'));
            m_finished = false;
        }
        return true;
    }
    // A digit after a full section goes on behind its ".", never into a refused section.
    if (t.at(pos) == QLatin1Char('.'))
        ++pos;
    if (pos == 6) {
        // A year is typed anew, with two digits or four.
        setText(t.left(pos) + c);
        m_finished = false;
        return true;
    }
    t[pos] = c;
    setText(t);
    setCursorPosition(pos + 1);
    m_finished = false;
    return true;
}

void DateField::step(int delta) {
    if (!m_date.isValid() || isReadOnly())
        return;
    // The section under the cursor: the dots before it tell which.
    const int section = int(text().left(cursorPosition()).count(QLatin1Char('.')));
    QDate d = section == 0   ? m_date.addDays(delta)
              : section == 1 ? m_date.addMonths(delta)
                             : m_date.addYears(delta);
    showNormalized(bounded(d), section == 0 ? 2 : section == 1 ? 5 : 10);
}

void DateField::showNormalized(const QDate& date, int cursor) {
    setText(date.toString(kFormat));
    setCursorPosition(cursor);
}

void DateField::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (calendarPopup() && ((e->key() == Qt::Key_Down && mods == Qt::AltModifier) ||
                            (e->key() == Qt::Key_F4 && mods == Qt::NoModifier))) {
        showCalendar();
        return;
    }
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && mods == Qt::NoModifier) {
        step(e->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    const QString typed = e->text();
    if (typed.size() == 1 && typed.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier)) &&
        !isReadOnly()) {
        QChar c = typed.at(0);
        // The number pad's "," and the other usual separators count as ".".
        if (c == QLatin1Char(',') || c == QLatin1Char('/') || c == QLatin1Char('-'))
            c = QLatin1Char('.');
        if (!c.isDigit() && c != QLatin1Char('.'))
            return; // nothing else belongs in a date
        if (startAnew(c))
            return;
        m_typing = true;
        if (overwrite(c))
            return;
        if (c != typed.at(0)) {
            insert(QString(c));
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void DateField::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    m_typing = false;
}

void DateField::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    m_typing = false;
}

void DateField::mouseDoubleClickEvent(QMouseEvent* e) {
    // The whole date, not the section under the mouse: typing then replaces all of it.
    QLineEdit::mouseDoubleClickEvent(e);
    selectAll();
    m_typing = false;
}

void DateField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // The calendar taking the focus is no end of the editing.
    if (!(m_popup && m_popup->isVisible()))
        finishEditing();
}

void DateField::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    if (!showsInvalid())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xd0, 0, 0), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 2, 2);
}

void DateField::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange)
        updateCalendarIcon();
}

void DateField::setCalendarPopup(bool on) {
    if (on == calendarPopup())
        return;
    if (!on) {
        delete m_calendarAction;
        m_calendarAction = nullptr;
        updateGeometry();
        return;
    }
    m_calendarAction = addAction(QIcon(), QLineEdit::TrailingPosition);
    m_calendarAction->setToolTip(QStringLiteral("Kalender (Alt+Pfeil ab)"));
    connect(m_calendarAction, &QAction::triggered, this, &DateField::showCalendar);
    updateCalendarIcon();
    updateGeometry();
}

void DateField::updateCalendarIcon() {
    if (!m_calendarAction)
        return;
    // A small sheet of a wall calendar in the field's text colour.
    const qreal dpr = devicePixelRatioF();
    QPixmap pm(QSize(16, 16) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::Text);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 1.5, 1.5);
    p.fillRect(QRectF(1.5, 2.5, 13, 3.5), QColor(0xc0, 0x30, 0x30));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(4 + col * 3.2, 8 + row * 3, 1.8, 1.8));
    p.end();
    m_calendarAction->setIcon(QIcon(pm));
}

void DateField::showCalendar() {
    if (!calendarPopup() || isReadOnly() || !isEnabled())
        return;
    if (!m_popup) {
        auto* popup = new QFrame(this, Qt::Popup);
        popup->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(popup);
        layout->setContentsMargins(1, 1, 1, 1);
        m_calendar = new QCalendarWidget(popup);
        m_calendar->setObjectName(QStringLiteral("Kalender"));
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        m_calendar->setGridVisible(true);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // Wide enough for every weekday's name ("Mo." included).
        m_calendar->setMinimumWidth(
            7 * (m_calendar->fontMetrics().horizontalAdvance(QStringLiteral("Mo.")) + 18));
        layout->addWidget(m_calendar);
        auto pick = [this](const QDate& d) {
            m_popup->close();
            setDate(d);
            setFocus(Qt::PopupFocusReason);
            finishEditing();
        };
        connect(m_calendar, &QCalendarWidget::clicked, this, pick);
        connect(m_calendar, &QCalendarWidget::activated, this, pick);
        m_popup = popup;
    }
    m_calendar->setDateRange(m_minimum, m_maximum);
    const QDate shown = m_date.isValid() ? m_date : bounded(Clock::today());
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        const QSize size = m_popup->size();
        if (at.y() + size.height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    }
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}
