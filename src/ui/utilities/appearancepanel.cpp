#include "appearancepanel.h"

#include "app/settings.h"
#include "ui/common/appearance.h"
#include "ui/common/calendarcolours.h"
#include "ui/common/calendarview.h"
#include "ui/common/categorytreeaccess.h"
#include "ui/common/colours.h"
#include "utilities/appearanceoptions.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QFrame* panelFrame(const QString& name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

void paintFace(QPushButton* b, const QColor& face, const QColor& text) {
    b->setStyleSheet(QStringLiteral("QPushButton { %1 border: 1px solid palette(mid); padding: 4px 8px; }")
                         .arg(Appearance::fieldCss(face, text)));
}

} // namespace

AppearancePanel::AppearancePanel(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("PanelDesign"));
    setAutoFillBackground(true);
    chooseColour = [this](const QColor& start, const QString& caption) {
        const QColor c = QColorDialog::getColor(start, this, caption);
        return c.isValid() ? c : QColor();
    };

    QFrame* stylePanel = buildStylePanel();
    QFrame* colourPanel = buildColourPanel();
    m_closeButton = new QPushButton(
        QStringLiteral("        Farbeinstellung                                                   Schließen"),
        this);
    m_closeButton->setObjectName(QStringLiteral("ButtonFarbeSchliessen"));

    auto* columns = new QHBoxLayout;
    columns->addWidget(stylePanel, 2);
    columns->addWidget(colourPanel, 3);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addLayout(columns, 1);
    outer->addWidget(m_closeButton);

    Appearance& a = Appearance::instance();
    a.addActiveButton(m_activeButtonSample, [] { return true; });
    a.addIndicator(m_switchSample, [] { return true; });
    connect(&a, &Appearance::coloursChanged, this, &AppearancePanel::paintSamples);
    // The list marks the style in force, however it came (a click, the reset with style).
    connect(&a, &Appearance::styleChanged, this, &AppearancePanel::showStyleInForce);

    connectOptions();
    connectColourChoices();

    paintSamples();
    hide();
}

// The list of styles, the grid options and the reset to the standard.
QFrame* AppearancePanel::buildStylePanel() {
    QFrame* stylePanel = panelFrame(QStringLiteral("PanelStyle"), this);
    auto* sv = new QVBoxLayout(stylePanel);
    sv->addWidget(new QLabel(QStringLiteral("Style:"), stylePanel));
    m_styleList = new QListWidget(stylePanel);
    m_styleList->setObjectName(QStringLiteral("ListBoxStyles"));
    m_styleList->addItems(AppearanceOptions::styleNames());
    sv->addWidget(m_styleList, 1);
    m_weekend = new QCheckBox(QStringLiteral("Sa/So in Tabelle einfärben"), stylePanel);
    m_stripes = new QCheckBox(QStringLiteral("Datenbank Tabellen  (Stripe Color)"), stylePanel);
    m_magnifier = new QCheckBox(QStringLiteral("Lupe (nur selectierte Summe)"), stylePanel);
    sv->addWidget(m_weekend);
    sv->addWidget(m_stripes);
    sv->addWidget(m_magnifier);
    sv->addSpacing(10);
    m_resetButton = new QPushButton(QStringLiteral("Standard Wiederherstellen"), stylePanel);
    m_withStyle = new QCheckBox(QStringLiteral("inkl. Style (Standard:  \"Auric\")"), stylePanel);
    m_withPresets = new QCheckBox(QStringLiteral("inkl. Voreinst. Checkboxen/Schalter"), stylePanel);
    sv->addWidget(m_resetButton);
    sv->addWidget(m_withStyle);
    sv->addWidget(m_withPresets);
    return stylePanel;
}

// The colour fields, each with its sample, and the colours of the calendar.
QFrame* AppearancePanel::buildColourPanel() {
    QFrame* colourPanel = panelFrame(QStringLiteral("PanelFarben"), this);
    auto* cv = new QGridLayout(colourPanel);
    int row = 0;
    auto* heading = new QLabel(QStringLiteral("Farb-Einstellungen:"), colourPanel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    cv->addWidget(heading, row++, 0, 1, 2);
    m_backgroundField =
        new QPushButton(QStringLiteral("Hintergrundfarbe ändern          >> Klick <<"), colourPanel);
    cv->addWidget(m_backgroundField, row++, 0, 1, 2);
    m_activeField = new QPushButton(QStringLiteral("KW Anzeige, aktive DB, diverse Anzeigen"), colourPanel);
    m_activeTextButton = new QPushButton(QStringLiteral("Schrift"), colourPanel);
    cv->addWidget(m_activeField, row, 0);
    cv->addWidget(m_activeTextButton, row++, 1);
    m_headingSample = new QLabel(QStringLiteral("Schriftfarbe einzelner Überschriften"), colourPanel);
    m_headingColourButton = new QPushButton(QStringLiteral("Schrift"), colourPanel);
    cv->addWidget(m_headingSample, row, 0);
    cv->addWidget(m_headingColourButton, row++, 1);
    m_headings = new QCheckBox(QStringLiteral("einzelne Beschriftungen einfärben"), colourPanel);
    cv->addWidget(m_headings, row++, 0, 1, 2);
    m_activeButtonSample = new QPushButton(QStringLiteral("Schriftfarbe aktive Taste"), colourPanel);
    cv->addWidget(m_activeButtonSample, row++, 0, 1, 2);
    m_switchButton = new QPushButton(QStringLiteral("Farbe der Schalter E/A"), colourPanel);
    m_switchSample = new QFrame(colourPanel);
    m_switchSample->setObjectName(QStringLiteral("SchalterMuster"));
    m_switchSample->setFixedSize(14, 22);
    m_switchSample->setFrameShape(QFrame::Box);
    cv->addWidget(m_switchButton, row, 0);
    cv->addWidget(m_switchSample, row++, 1, Qt::AlignLeft);
    m_hover = new QCheckBox(QStringLiteral("bei Maus dunkle Schrift"), colourPanel);
    cv->addWidget(m_hover, row++, 0, 1, 2);
    m_calendarColours = new CalendarColours(colourPanel);
    m_calendarColours->chooseColour = [this](const QColor& start, const QString& caption) {
        return chooseColour(start, caption);
    };
    cv->addWidget(m_calendarColours, row++, 0, 1, 2);
    cv->setRowStretch(row, 1);
    return colourPanel;
}

// The style list and the options take effect as they are clicked.
void AppearancePanel::connectOptions() {
    connect(m_styleList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseStyle(item->text()); });
    connect(m_weekend, &QCheckBox::clicked, this, [](bool on) {
        Settings::instance().colourWeekdays = on;
        Appearance::instance().gridOptionsChanged();
    });
    connect(m_magnifier, &QCheckBox::clicked, this, [](bool on) {
        Settings::instance().magnifier = on;
        Appearance::instance().gridOptionsChanged();
    });
    connect(m_stripes, &QCheckBox::clicked, this, [](bool on) {
        Settings::instance().gridLines = on;
        Appearance::instance().repaintColours();
    });
    connect(m_headings, &QCheckBox::clicked, this, [](bool on) {
        Settings::instance().colourHeadings = on;
        Appearance::instance().repaintColours();
    });
    connect(m_hover, &QCheckBox::clicked, this, [](bool on) { Settings::instance().darkenOnHover = on; });
    connect(m_resetButton, &QPushButton::clicked, this, &AppearancePanel::restoreDefaults);
    connect(m_closeButton, &QPushButton::clicked, this, &AppearancePanel::close);
}

// The colours: a confirmed choice takes effect at once, Cancel changes nothing.
void AppearancePanel::connectColourChoices() {
    Settings& s = Settings::instance();
    auto choose = [this](int* target, const QString& caption, std::function<void()> then) {
        bool ok = false;
        const QColor c = ask(*target, caption, &ok);
        if (!ok)
            return;
        *target = toColourNumber(c);
        then();
    };
    connect(m_backgroundField, &QPushButton::clicked, this, [choose, &s] {
        choose(&s.backgroundColour, QStringLiteral("Hintergrundfarbe"),
               [] { Appearance::instance().repaintColours(); });
    });
    connect(m_activeField, &QPushButton::clicked, this, [this, choose, &s] {
        choose(&s.highlightColour, QStringLiteral("KW Anzeige, aktive DB, diverse Anzeigen"), [this] {
            Appearance::instance().repaintColours();
            Q_EMIT calendarColoursChanged();
        });
    });
    connect(m_activeTextButton, &QPushButton::clicked, this, [this, choose, &s] {
        choose(&s.activeTextColour, QStringLiteral("Schrift"), [this] {
            Appearance::instance().repaintColours();
            Q_EMIT calendarColoursChanged();
        });
    });
    connect(m_headingColourButton, &QPushButton::clicked, this, [choose, &s] {
        choose(&s.headingTextColour, QStringLiteral("Schriftfarbe einzelner Überschriften"),
               [] { Appearance::instance().repaintColours(); });
    });
    connect(m_activeButtonSample, &QPushButton::clicked, this, [this, choose, &s] {
        choose(&s.activeButtonTextColour, QStringLiteral("Schriftfarbe aktive Taste"), [this] {
            Appearance::instance().repaintColours();
            m_closeButton->setFocus();
        });
    });
    connect(m_switchButton, &QPushButton::clicked, this, [choose, &s] {
        choose(&s.directionSwitchColour, QStringLiteral("Farbe der Schalter E/A"),
               [] { Appearance::instance().repaintIndicators(); });
    });
    connect(m_calendarColours, &CalendarColours::coloursChanged, this, [this] {
        // "Kalender Standardfarben" puts the active text colour back as well.
        Appearance::instance().repaintColours();
        Q_EMIT calendarColoursChanged();
    });
}

void AppearancePanel::build(MainWindowContext& context) {
    m_context = &context;
    if (auto* main = qobject_cast<QMainWindow*>(context.window()); main && main->centralWidget())
        setParent(main->centralWidget());
    hide();
    if (QAction* design = context.menuAction(QStringLiteral("MenuDesign"))) {
        design->setEnabled(true);
        connect(design, &QAction::triggered, this, &AppearancePanel::open);
    }
    if (QAction* centre = context.menuAction(QStringLiteral("MenuScreenMitte"))) {
        centre->setEnabled(true);
        connect(centre, &QAction::triggered, this, &AppearancePanel::centreMainWindow);
    }
    if (auto* calendar = context.find<CalendarView>()) {
        connect(calendar, &CalendarView::designRequested, this, &AppearancePanel::open);
        connect(this, &AppearancePanel::calendarColoursChanged, calendar, &CalendarView::refresh);
    }
    connect(this, &AppearancePanel::shownChanged, &context.links(), &PartLinks::designPanelShown);
    // The program end closes open panels as their button does.
    context.addExitStep(0, [this] {
        if (isOpen())
            close();
    });
}

QColor AppearancePanel::ask(int colour, const QString& caption, bool* ok) {
    const QColor c = chooseColour(fromColourNumber(colour), caption);
    *ok = c.isValid();
    return c;
}

void AppearancePanel::open() {
    Q_EMIT shownChanged(true);
    if (m_context) {
        // The list panel beside the calendar stays hidden; its own buttons bring it back.
        if (auto* calendar = m_context->find<CalendarView>())
            if (calendar->listPanelShown())
                calendar->showTodoList();
    }
    showStyleInForce();
    showValues();
    placeOverLeftPart();
    show();
    raise();
}

void AppearancePanel::close() {
    Q_EMIT shownChanged(false);
    hide();
    m_calendarColours->save();
}

void AppearancePanel::placeOverLeftPart() {
    QWidget* host = parentWidget();
    if (!host)
        return;
    int top = 0;
    int height = host->height();
    if (m_context && m_context->categoryPanel()) {
        const QRect tree = m_context->categoryPanel()->geometry();
        if (m_context->categoryPanel()->parentWidget() == host) {
            top = tree.top();
            height = tree.height();
        }
    }
    const int width = std::min(host->width(), std::max(760, sizeHint().width()));
    setGeometry(std::max(0, host->contentsRect().left() + 6), top, width,
                std::max(height, sizeHint().height()));
}

void AppearancePanel::showValues() {
    const Settings& s = Settings::instance();
    m_stripes->setChecked(s.gridLines);
    m_weekend->setChecked(s.colourWeekdays);
    m_headings->setChecked(s.colourHeadings);
    m_magnifier->setChecked(s.magnifier);
    m_hover->setChecked(s.darkenOnHover);
    paintSamples();
    m_calendarColours->paintFields();
}

void AppearancePanel::showStyleInForce() {
    const QString style = Appearance::instance().styleInForce();
    const QList<QListWidgetItem*> found = m_styleList->findItems(style, Qt::MatchExactly);
    m_styleList->setCurrentItem(found.isEmpty() ? nullptr : found.first());
}

void AppearancePanel::paintSamples() {
    paintFace(m_backgroundField, Appearance::background(), QColor());
    paintFace(m_activeField, Appearance::activeBackground(), Appearance::activeText());
    Appearance::paintCaption(m_headingSample, Appearance::highlight());
    Appearance::paintCaption(m_headings, m_headings->isChecked() ? Appearance::highlight() : QColor());
}

void AppearancePanel::chooseStyle(const QString& name) {
    Settings::instance().styleName = name;
    Appearance::instance().applyStyle(name);
    if (m_context)
        m_context->setStatusText(StatusPanel::Design, Appearance::instance().statusText());
}

void AppearancePanel::restoreDefaults() {
    Appearance::instance().restoreDefaults(m_withStyle->isChecked(), m_withPresets->isChecked());
    if (m_context)
        m_context->setStatusText(StatusPanel::Design, Appearance::instance().statusText());
    showValues();
    Q_EMIT calendarColoursChanged();
}

void AppearancePanel::centreMainWindow() {
    QWidget* w = window();
    QScreen* screen = w->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const int left = (area.width() - w->width()) / 2;
    const int top = (area.height() - w->height()) / 2;
    w->setGeometry(QRect(QPoint(area.left() + left, area.top() + top), w->size()));
}
