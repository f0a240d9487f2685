/*
 * Builds three printable reports for the paper filing, each as a Report whose callback runs later
 * against the output device. The register sheet is painted by RegisterSheetPainter, which is made
 * anew inside the callback so every size comes from that device's resolution. It lays out five
 * millimetre columns scaled to the page width and starts a new page with a repeated heading
 * whenever a row would not fit. The folder list is an HTML table in a QTextDocument. The spine
 * label fixes its font size and text once through spineText at a fixed reference resolution, and
 * each device then only squeezes that text sideways.
 */
#include "registerreports.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

namespace RegisterReports {

namespace {

// Grey of the rules under the heading and under each row, the same value as border-color #969696
// in the folder list's HTML.
const QColor kRule(150, 150, 150);
// Background of the column-head band; the folder list's head uses the same grey as #e1e1e1.
const QColor kHeaderFill(225, 225, 225);
// Background of the contract-end cell when row() marks it.
const QColor kNoEndFill(255, 236, 150);

// A default font at the given point size, bold on request, passed through Report::searchable as
// every font in these reports is.
QFont pointFont(double points, bool bold = false) {
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    return Report::searchable(f);
}

// Paints the register sheet: a heading on every page and two lines per cost centre.
class RegisterSheetPainter {
public:
    // Sizes are in device units: m_mm is units per millimetre at the device's logical x
    // resolution, about 23.6 at 600 dpi. Later initialisers read earlier members, such as m_line
    // reading m_bodyFont and m_rowHeight reading m_line and m_pad, so the member declarations must
    // keep their order.
    RegisterSheetPainter(QPainter& p, QPagedPaintDevice& device, const QString& registerName,
                         const QDate& printDate)
        : m_p(p), m_device(device), m_registerName(registerName), m_printDate(printDate),
          m_mm(device.logicalDpiX() / 25.4), m_width(device.width()), m_height(device.height()),
          m_titleFont(pointFont(16, true)), m_headFont(pointFont(9, true)), m_bodyFont(pointFont(9)),
          m_boldBody(pointFont(9, true)), m_line(QFontMetricsF(m_bodyFont, &device).height()),
          m_pad(1.5 * m_mm), m_rowHeight(2 * m_line + 2 * m_pad) {
        // Columns: name and company, interval, sum, contract end, position.
        const double widths[] = {88, 30, 28, 28, 16};
        // m_x holds the six column edges as running sums of the widths, 0 to 190 mm in all.
        for (int i = 0; i < 5; ++i)
            m_x[i + 1] = m_x[i] + widths[i] * m_mm;
        // Moves all edges so the last one lands on the printable width. For a 180 mm wide area the
        // scale is 180/190 ≈ 0.95, and the first column becomes about 83 mm.
        const double scale = m_width / m_x[5];
        for (double& v : m_x)
            v *= scale;
    }

    // Draws the heading, then the entries in the given order. If the next row would pass the
    // device height, a new page starts and heading() resets m_y below the new heading. An empty
    // list gives one page with only the heading.
    void paint(const QVector<Registers::Entry>& lines) {
        heading();
        for (const Registers::Entry& e : lines) {
            if (m_y + m_rowHeight > m_height) {
                m_device.newPage();
                heading();
            }
            row(e);
        }
    }

private:
    // Column c spans edges c and c+1, with m_pad taken off each side but not off the top or
    // bottom; c must be 0 to 4.
    QRectF cell(int c, double top, double h) const {
        return QRectF(m_x[c] + m_pad, top, m_x[c + 1] - m_x[c] - 2 * m_pad, h);
    }

    // The register's name and the date, then the column heads.
    void heading() {
        // The title takes the left three quarters of the width, elided at the right, and the date
        // takes the last quarter; both are centred on the title font's height.
        m_p.setPen(Qt::black);
        m_p.setFont(m_titleFont);
        const QFontMetricsF titleMetrics(m_titleFont, &m_device);
        const double titleHeight = titleMetrics.height();
        m_p.drawText(QRectF(0, 0, m_width * 0.75, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_registerName, Qt::ElideRight, m_width * 0.75));
        m_p.setFont(m_bodyFont);
        m_p.drawText(QRectF(m_width * 0.75, 0, m_width * 0.25, titleHeight),
                     Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Stand: ") + m_printDate.toString(QStringLiteral("dd.MM.yyyy")));
        // m_y is set, not advanced, so every page lays out from the same place, 3 mm below the
        // title.
        m_y = titleHeight + 3 * m_mm;
        // The head band has the height of a data row, two lines plus padding, so its two-line
        // first column lines up with the rows.
        const double h = 2 * m_line + 2 * m_pad;
        m_p.fillRect(QRectF(0, m_y, m_width, h), kHeaderFill);
        m_p.setFont(m_headFont);
        m_p.drawText(cell(0, m_y + m_pad, m_line), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Beschreibung / Kundennummer"));
        m_p.drawText(cell(0, m_y + m_pad + m_line, m_line), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Firma"));
        m_p.drawText(cell(1, m_y, h), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zahlungsfrist"));
        m_p.drawText(cell(2, m_y, h), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Summe"));
        m_p.drawText(cell(3, m_y, h), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Vertragsende"));
        m_p.drawText(cell(4, m_y, h), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Nr."));
        m_y += h;
        // The rule under the head is 0.3 mm, twice the 0.15 mm rule under each row; row() sets the
        // pen back to black before its text.
        m_p.setPen(QPen(kRule, 0.3 * m_mm));
        m_p.drawLine(QPointF(0, m_y), QPointF(m_width, m_y));
    }

    // A contract without an end has its end cell marked.
    void row(const Registers::Entry& e) {
        const QString end = Registers::endText(e);
        // The end cell is marked when the end text has fewer than three characters. The fill is
        // drawn before the text and covers the whole column rather than the padded cell.
        if (end.size() < 3)
            m_p.fillRect(QRectF(m_x[3], m_y, m_x[4] - m_x[3], m_rowHeight), kNoEndFill);
        m_p.setPen(Qt::black);
        m_p.setFont(m_boldBody);
        const QFontMetricsF boldMetrics(m_boldBody, &m_device);
        const QFontMetricsF metrics(m_bodyFont, &m_device);
        // Both lines of the first column are elided to its padded width: the bold "name / customer
        // number" on top and the company below.
        const double nameWidth = m_x[1] - m_x[0] - 2 * m_pad;
        m_p.drawText(cell(0, m_y + m_pad, m_line), Qt::AlignLeft | Qt::AlignVCenter,
                     boldMetrics.elidedText(e.name + QStringLiteral(" / ") + e.customerNumber, Qt::ElideRight,
                                            nameWidth));
        m_p.setFont(m_bodyFont);
        m_p.drawText(cell(0, m_y + m_pad + m_line, m_line), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(e.companyName, Qt::ElideRight, nameWidth));
        m_p.drawText(cell(1, m_y, m_rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(e.intervalName, Qt::ElideRight, m_x[2] - m_x[1] - 2 * m_pad));
        m_p.drawText(cell(2, m_y, m_rowHeight), Qt::AlignRight | Qt::AlignVCenter, e.nextAmount.toCurrency());
        m_p.drawText(cell(3, m_y, m_rowHeight), Qt::AlignHCenter | Qt::AlignVCenter, end);
        m_p.drawText(cell(4, m_y, m_rowHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                     QString::number(e.position));
        // Every row has the same height, which paint() relies on for its page-break test.
        m_y += m_rowHeight;
        m_p.setPen(QPen(kRule, 0.15 * m_mm));
        m_p.drawLine(QPointF(0, m_y), QPointF(m_width, m_y));
    }

    QPainter& m_p;
    QPagedPaintDevice& m_device;
    // References only: in registerSheet they point at the lambda's captured copies, which outlive
    // the one paint call that uses this object.
    const QString& m_registerName;
    const QDate& m_printDate;
    const double m_mm;
    const double m_width;
    const double m_height;
    const QFont m_titleFont, m_headFont, m_bodyFont, m_boldBody;
    const double m_line;
    const double m_pad;
    const double m_rowHeight;
    double m_x[6] = {0};
    double m_y = 0;
};

} // namespace

// The lambda keeps copies of the name, lines and date, so the Report does not depend on the
// caller's values.
Report registerSheet(const QString& registerName, const QVector<Registers::Entry>& lines,
                     const QDate& printDate) {
    Report r;
    r.title = registerName;
    r.layout = Report::a4(10);
    r.paint = [registerName, lines, printDate](QPainter& p, QPagedPaintDevice& device) {
        RegisterSheetPainter(p, device, registerName, printDate).paint(lines);
    };
    return r;
}

Report folderRegister(const QVector<ReceiptFolders::Folder>& folders) {
    return Report::fromDocument(
        QStringLiteral("Kassenzettel-Register"), Report::a4(10), [folders](QTextDocument& doc) {
            doc.setDefaultFont(pointFont(11));
            QString html =
                QStringLiteral("<h2>Kassenzettel-Register</h2>"
                               "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"5\" border=\"1\" "
                               "style=\"border-collapse: collapse; border-color: #969696;\">"
                               "<thead><tr style=\"background-color: #e1e1e1;\">"
                               "<th align=\"left\">Kassenzettel-Kategorie</th>"
                               "<th align=\"center\" width=\"15%\">Nr.</th></tr></thead>");
            // Each folder adds one row, with its name HTML-escaped and its number bold in the
            // centred 15% column; with no folders only the head remains.
            for (const ReceiptFolders::Folder& f : folders)
                html += QStringLiteral("<tr><td>%1</td><td align=\"center\"><b>%2</b></td></tr>")
                            .arg(f.name.toHtmlEscaped())
                            .arg(f.nr);
            html += QStringLiteral("</table>");
            doc.setHtml(html);
        });
}

SpineText spineText(const QString& text, const QFont& font, double roomMm) {
    // Measured once at a fixed fine resolution, so the preview, the printer and the PDF
    // all show the same text in the same size.
    constexpr int kDpi = 1200;
    // Text is measured on a 1×1 image set to 1200 dots per inch, and room is roomMm on that grid,
    // so 160 mm gives about 7559.
    QImage reference(1, 1, QImage::Format_ARGB32);
    reference.setDotsPerMeterX(qRound(kDpi / 0.0254));
    reference.setDotsPerMeterY(qRound(kDpi / 0.0254));
    const double room = roomMm / 25.4 * kDpi;
    SpineText out{text, Report::searchable(font)};
    out.font.setBold(true);
    // Along the spine the text has the page's height; a long name gets a smaller font,
    // down to 6 pt, and is shortened only below that.
    const double advance = QFontMetricsF(out.font, &reference).horizontalAdvance(text);
    // The size is scaled by room/advance with 1% to spare, and only for fonts sized in points,
    // since pointSizeF is -1 otherwise. For example, 20 pt with width 2000 in a room of 1000 gives
    // 9.9 pt and the text stays whole. With 40 pt and 8000 the result would be 4.95, so 6 pt is
    // used and elidedText shortens the text.
    if (advance > room && out.font.pointSizeF() > 0) {
        out.font.setPointSizeF(std::max(6.0, out.font.pointSizeF() * room / advance * 0.99));
        out.text = QFontMetricsF(out.font, &reference).elidedText(text, Qt::ElideRight, room);
    }
    return out;
}

Report spineLabel(const QString& text, const QFont& font, const QColor& colour) {
    Report r;
    r.title = text;
    r.layout = Report::page(65, 180, 10, QStringLiteral("Rückenschild 65 × 180 mm"));
    // 96% of the printable height is the room along the spine, both for choosing the text here and
    // for the squeeze in the paint callback.
    const double roomMm = r.layout.paintRect(QPageLayout::Millimeter).height() * 0.96;
    const SpineText shown = spineText(text, font, roomMm);
    r.paint = [shown, colour](QPainter& p, QPagedPaintDevice& device) {
        const double width = device.width();
        const double height = device.height();
        const double room = height * 0.96;
        // Each device measures a little differently: the chosen text is squeezed to the
        // room rather than shortened, so every output shows the same words.
        const double advance = QFontMetricsF(shown.font, &device).horizontalAdvance(shown.text);
        // The squeeze is below 1 only when this device measures the text wider than the room, and
        // it then makes the text exactly fill the room.
        const double squeeze = advance > room ? room / advance : 1.0;
        p.save();
        // After the move to the centre and the rotation, x runs up the page and y across it, so
        // the line of text lies along the page height.
        p.translate(width / 2, height / 2);
        p.rotate(-90); // read from the bottom up, as on a binder standing on the shelf
        p.scale(squeeze, 1.0);
        p.setFont(shown.font);
        p.setPen(colour);
        // The rectangle is given in scaled coordinates, so dividing x and width by squeeze makes
        // it span exactly the height. With height 1000 and squeeze 0.9 it starts at -555.6 and is
        // 1111.1 wide, which maps to -500 to 500.
        p.drawText(QRectF(-height / 2 / squeeze, -width / 2, height / squeeze, width), Qt::AlignCenter,
                   shown.text);
        p.restore();
    };
    return r;
}

} // namespace RegisterReports
