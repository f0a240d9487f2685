/*
 * Builds seven labelled panels into the window's status bar and keeps them in m_panels, indexed by
 * each panel's StatusPanel value. Every lookup goes through panel(), which checks that index and
 * returns nullptr outside the range. The QPointer also gives null once a label is gone. The Book
 * panel alone is an ElidingPanel: its size hints claim only 40 pixels and it gets the bar's
 * stretch, so it takes the room left over and cuts its text in the middle to fit.
 */
#include "mainstatusbar.h"

#include "app/settings.h"

#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>

namespace {

// A status panel that gives way: its text is shortened in the middle.
class ElidingPanel : public QLabel {
public:
    using QLabel::QLabel;
    // A width hint of 40 lets the layout shrink this panel rather than the panels beside it. The
    // height stays the one QLabel reports.
    QSize minimumSizeHint() const override { return QSize(40, QLabel::minimumSizeHint().height()); }
    QSize sizeHint() const override { return QSize(40, QLabel::sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        drawFrame(&p);
        // The text area is the contents rectangle inset by the margin, plus 2 more pixels on the
        // left and right. elidedText cuts the middle of the text to that width, so a long path
        // keeps its start and its end with an ellipsis between.
        const QRect r = contentsRect().adjusted(margin() + 2, margin(), -margin() - 2, -margin());
        style()->drawItemText(&p, r, int(Qt::AlignLeft | Qt::AlignVCenter), palette(), isEnabled(),
                              fontMetrics().elidedText(text(), Qt::ElideMiddle, r.width()), foregroundRole());
    }
};

} // namespace

MainStatusBar::MainStatusBar(QStatusBar* bar) : QObject(bar) {
    struct Panel {
        StatusPanel panel;
        int minimumWidth; // 0: the panel takes the room left
        const char* text;
    };
    // The order of this table is the order of the panels in the bar, left to right. Each label's
    // slot in m_panels comes from its StatusPanel value, not from its position here.
    const Panel panels[kPanels] = {
        {StatusPanel::Spare, 40, ""},    {StatusPanel::Design, 180, ""}, {StatusPanel::View, 420, ""},
        {StatusPanel::Book, 0, ""},      {StatusPanel::Place1, 10, " "}, {StatusPanel::Place2, 10, " "},
        {StatusPanel::Browser, 200, ""},
    };
    QWidget* window = bar->window();
    for (const Panel& p : panels) {
        QLabel* l = p.panel == StatusPanel::Book ? new ElidingPanel(window)
                                                 : new QLabel(QString::fromUtf8(p.text), window);
        // The object name carries the enum's numeric value, so a panel can be found by name.
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(int(p.panel)));
        l->setFrameShape(QFrame::StyledPanel);
        // Panels with a minimum width get stretch 0. The one entry with width 0 (Book) gets
        // stretch 1 and takes the rest of the bar.
        if (p.minimumWidth > 0) {
            l->setMinimumWidth(p.minimumWidth);
            bar->addWidget(l);
        } else {
            bar->addWidget(l, 1);
        }
        m_panels[int(p.panel)] = l;
    }
}

QLabel* MainStatusBar::panel(StatusPanel panel) const {
    const int i = int(panel);
    // An index outside 0 to kPanels-1 gives nullptr, and data() is null once the label has been
    // deleted.
    return i >= 0 && i < kPanels ? m_panels[i].data() : nullptr;
}

QString MainStatusBar::text(StatusPanel which) const {
    const QLabel* label = panel(which);
    return label ? label->text() : QString();
}

void MainStatusBar::setText(StatusPanel which, const QString& text) {
    if (QLabel* label = panel(which))
        label->setText(text);
}

void MainStatusBar::showBook(const QString& path, const QString& version) {
    const Settings& s = Settings::instance();
    QLabel* label = panel(StatusPanel::Book);
    // The result reads " DB-Pfad = <path> / V<version> (letzte Sicherung: <last backup> / <cycle
    // name> / autom.|manuell)".
    label->setText(QStringLiteral(" DB-Pfad = ") + path + QStringLiteral(" / V") + version +
                   QStringLiteral(" (letzte Sicherung: ") + s.lastBackup + QStringLiteral(" / ") +
                   Settings::cycleName(s.backupCycle) + QStringLiteral(" / ") +
                   (s.backupAutomatic ? QStringLiteral("autom.") : QStringLiteral("manuell")) + QLatin1Char(')'));
    // The tooltip holds the full text, because the panel may show it shortened.
    label->setToolTip(label->text().trimmed());
}
