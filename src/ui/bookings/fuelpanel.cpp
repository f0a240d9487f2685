/*
 * Builds the fuel group box: three editable fields for start reading, end reading and litres, two
 * read-only fields for distance and consumption, a close button and a history list. Every text
 * change in the editable fields reruns recalculate, which hands the three trimmed texts to
 * FuelLog::calculate and shows its distance and consumption. An event filter on the editable
 * fields turns Enter into a step from start to end to litres and then a done signal. The owner
 * fills the fields through setFields and the history through showHistory and reads the values back
 * through start, end and litres.
 */
#include "fuelpanel.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

namespace {

QLineEdit* field(QWidget* parent, const QString& name, const QString& pattern) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    // The validator also holds against pasted text.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    return e;
}

// Output fields take no focus, so Tab and clicks never leave the cursor in them.
QLineEdit* readOnly(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

FuelPanel::FuelPanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("PanelTanken"));
    setTitle(QStringLiteral("Tanken"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    // Readings allow up to seven digits with no separators; zero digits are allowed, so an emptied
    // field stays acceptable.
    m_start = field(this, QStringLiteral("EditKmStart"), QStringLiteral("\\d{0,7}"));
    m_end = field(this, QStringLiteral("EditKmEnde"), QStringLiteral("\\d{0,7}"));
    // Litres allow up to four digits, an optional comma and up to three decimals, e.g. "45,67"; a
    // point is refused.
    m_litres = field(this, QStringLiteral("EditLiter"), QStringLiteral("\\d{0,4}(,\\d{0,3})?"));
    m_distance = readOnly(this, QStringLiteral("EditStrecke"));
    m_consumption = readOnly(this, QStringLiteral("EditVerbrauch"));
    grid->addWidget(new QLabel(QStringLiteral("Km Startwert:"), this), 0, 0);
    grid->addWidget(m_start, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Strecke :"), this), 0, 2);
    grid->addWidget(m_distance, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Km Endwert:"), this), 1, 0);
    grid->addWidget(m_end, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Verbrauch l/100km"), this), 1, 2);
    grid->addWidget(m_consumption, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("getankte Liter:"), this), 2, 0);
    grid->addWidget(m_litres, 2, 1);
    m_close = new QPushButton(QStringLiteral("Tankberechnung Schließen"), this);
    m_close->setObjectName(QStringLiteral("ButtonTankenSchliessen"));
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &FuelPanel::closeRequested);
    grid->addWidget(m_close, 2, 2, 1, 2);
    // Only the two field columns stretch, so the captions in columns 0 and 2 keep their natural
    // width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_history = new QTreeWidget(this);
    m_history->setObjectName(QStringLiteral("ListTankverlauf"));
    m_history->setRootIsDecorated(false);
    m_history->setFocusPolicy(Qt::NoFocus);
    m_history->setSelectionMode(QAbstractItemView::NoSelection);
    m_history->setHeaderLabels({QStringLiteral("getankt am"), QStringLiteral("Km-Stand"),
                                QStringLiteral("Strecke"), QStringLiteral("Liter"),
                                QStringLiteral("l/100km")});
    m_history->header()->setStretchLastSection(false);
    m_history->header()->setSectionResizeMode(QHeaderView::Stretch);
    // Column 0 holds the date; the four numeric headers from column 1 on are right-aligned to
    // match the rows.
    for (int c = 1; c < 5; ++c)
        m_history->headerItem()->setTextAlignment(c, Qt::AlignRight);
    // The list is held at five lines of text plus 16 pixels, whatever the number of entries.
    m_history->setFixedHeight(m_history->fontMetrics().lineSpacing() * 5 + 16);
    grid->addWidget(m_history, 3, 0, 1, 4);

    for (QLineEdit* e : {m_start, m_end, m_litres}) {
        connect(e, &QLineEdit::textChanged, this, &FuelPanel::recalculate);
        e->installEventFilter(this);
    }
    // Run once so the computed fields match the empty inputs from the start.
    recalculate();
}

QString FuelPanel::start() const {
    // Trimmed, so text set through setFields with surrounding spaces still reads clean or empty.
    return m_start->text().trimmed();
}
QString FuelPanel::end() const {
    return m_end->text().trimmed();
}
QString FuelPanel::litres() const {
    return m_litres->text().trimmed();
}

void FuelPanel::setFields(const QString& start, const QString& end, const QString& litres) {
    m_start->setText(start);
    // Each setText fires textChanged, so one setFields call reruns recalculate three times.
    m_end->setText(end);
    m_litres->setText(litres);
}

void FuelPanel::clearFields() {
    setFields(QString(), QString(), QString());
}

bool FuelPanel::isEmpty() const {
    // One filled field is enough to count as filled, which close and appendToLog rely on.
    return start().isEmpty() && end().isEmpty() && litres().isEmpty();
}

void FuelPanel::showHistory(const QVector<FuelLog::Entry>& entries) {
    m_history->clear();
    // The list is hidden entirely when the log has no entries.
    m_history->setVisible(!entries.isEmpty());
    // Walked backwards so the last entry of the vector is the top row: entries A, B, C are listed
    // C, B, A.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const QString date =
            it->date.isValid() ? it->date.toString(QStringLiteral("dd.MM.yyyy")) : it->dateText;
        auto* item = new QTreeWidgetItem(
            m_history,
            {date, it->end, it->distance.isEmpty() ? QString() : it->distance + QStringLiteral(" km"),
             it->litres, it->consumption});
        for (int c = 1; c < 5; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void FuelPanel::recalculate() {
    const FuelLog::Calculation c = FuelLog::calculate(start(), end(), litres());
    m_distance->setText(c.distanceText);
    m_consumption->setText(c.consumption);
}

bool FuelPanel::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Both Return and the keypad Enter are handled, and returning true consumes the key so it
        // goes no further.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves on to the next field.
            if (watched == m_start)
                m_end->setFocus();
            else if (watched == m_end)
                m_litres->setFocus();
            else
                Q_EMIT done();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, e);
}
