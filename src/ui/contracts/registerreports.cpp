#include "registerreports.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

namespace RegisterReports {

namespace {

const QColor kRule(150, 150, 150);
const QColor kHeaderFill(225, 225, 225);
const QColor kNoEndFill(255, 236, 150);

QFont pointFont(double points, bool bold = false) {
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    return Report::searchable(f);
}

} // namespace

Report registerSheet(const QString& registerName, const QVector<Registers::Entry>& lines,
                     const QDate& printDate) {
    Report r;
    r.title = registerName;
    r.layout = Report::a4(10);
    r.paint = [registerName, lines, printDate](QPainter& p, QPagedPaintDevice& device) {
        const double mm = device.logicalDpiX() / 25.4;
        const double width = device.width();
        const double height = device.height();
        const QFont titleFont = pointFont(16, true);
        const QFont headFont = pointFont(9, true);
        const QFont bodyFont = pointFont(9);
        const QFont boldBody = pointFont(9, true);
        const double line = QFontMetricsF(bodyFont, &device).height();
        const double pad = 1.5 * mm;

        // Columns: name and company, interval, sum, contract end, position.
        const double widths[] = {88, 30, 28, 28, 16};
        double x[6] = {0};
        for (int i = 0; i < 5; ++i)
            x[i + 1] = x[i] + widths[i] * mm;
        const double scale = width / x[5];
        for (double& v : x)
            v *= scale;
        auto cell = [&](int c, double top, double h) {
            return QRectF(x[c] + pad, top, x[c + 1] - x[c] - 2 * pad, h);
        };

        double y = 0;
        auto heading = [&] {
            p.setPen(Qt::black);
            p.setFont(titleFont);
            const double titleHeight = QFontMetricsF(titleFont, &device).height();
            p.drawText(
                QRectF(0, 0, width * 0.75, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(titleFont, &device).elidedText(registerName, Qt::ElideRight, width * 0.75));
            p.setFont(bodyFont);
            p.drawText(QRectF(width * 0.75, 0, width * 0.25, titleHeight), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("Stand: ") + printDate.toString(QStringLiteral("dd.MM.yyyy")));
            y = titleHeight + 3 * mm;
            const double h = 2 * line + 2 * pad;
            p.fillRect(QRectF(0, y, width, h), kHeaderFill);
            p.setFont(headFont);
            p.drawText(cell(0, y + pad, line), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("Beschreibung / Kundennummer"));
            p.drawText(cell(0, y + pad + line, line), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("Firma"));
            p.drawText(cell(1, y, h), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zahlungsfrist"));
            p.drawText(cell(2, y, h), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Summe"));
            p.drawText(cell(3, y, h), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Vertragsende"));
            p.drawText(cell(4, y, h), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Nr."));
            y += h;
            p.setPen(QPen(kRule, 0.3 * mm));
            p.drawLine(QPointF(0, y), QPointF(width, y));
        };

        heading();
        const double rowHeight = 2 * line + 2 * pad;
        for (const Registers::Entry& e : lines) {
            if (y + rowHeight > height) {
                device.newPage();
                heading();
            }
            const QString end = Registers::endText(e);
            if (end.size() < 3)
                p.fillRect(QRectF(x[3], y, x[4] - x[3], rowHeight), kNoEndFill);
            p.setPen(Qt::black);
            p.setFont(boldBody);
            const QFontMetricsF boldMetrics(boldBody, &device);
            const QFontMetricsF metrics(bodyFont, &device);
            const double nameWidth = x[1] - x[0] - 2 * pad;
            p.drawText(cell(0, y + pad, line), Qt::AlignLeft | Qt::AlignVCenter,
                       boldMetrics.elidedText(e.name + QStringLiteral(" / ") + e.customerNumber,
                                              Qt::ElideRight, nameWidth));
            p.setFont(bodyFont);
            p.drawText(cell(0, y + pad + line, line), Qt::AlignLeft | Qt::AlignVCenter,
                       metrics.elidedText(e.companyName, Qt::ElideRight, nameWidth));
            p.drawText(cell(1, y, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       metrics.elidedText(e.intervalName, Qt::ElideRight, x[2] - x[1] - 2 * pad));
            p.drawText(cell(2, y, rowHeight), Qt::AlignRight | Qt::AlignVCenter, e.nextAmount.toCurrency());
            p.drawText(cell(3, y, rowHeight), Qt::AlignHCenter | Qt::AlignVCenter, end);
            p.drawText(cell(4, y, rowHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                       QString::number(e.position));
            y += rowHeight;
            p.setPen(QPen(kRule, 0.15 * mm));
            p.drawLine(QPointF(0, y), QPointF(width, y));
        }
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
    QImage reference(1, 1, QImage::Format_ARGB32);
    reference.setDotsPerMeterX(qRound(kDpi / 0.0254));
    reference.setDotsPerMeterY(qRound(kDpi / 0.0254));
    const double room = roomMm / 25.4 * kDpi;
    SpineText out{text, Report::searchable(font)};
    out.font.setBold(true);
    // Along the spine the text has the page's height; a long name gets a smaller font,
    // down to 6 pt, and is shortened only below that.
    const double advance = QFontMetricsF(out.font, &reference).horizontalAdvance(text);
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
    const double roomMm = r.layout.paintRect(QPageLayout::Millimeter).height() * 0.96;
    const SpineText shown = spineText(text, font, roomMm);
    r.paint = [shown, colour](QPainter& p, QPagedPaintDevice& device) {
        const double width = device.width();
        const double height = device.height();
        const double room = height * 0.96;
        // Each device measures a little differently: the chosen text is squeezed to the
        // room rather than shortened, so every output shows the same words.
        const double advance = QFontMetricsF(shown.font, &device).horizontalAdvance(shown.text);
        const double squeeze = advance > room ? room / advance : 1.0;
        p.save();
        p.translate(width / 2, height / 2);
        p.rotate(-90); // read from the bottom up, as on a binder standing on the shelf
        p.scale(squeeze, 1.0);
        p.setFont(shown.font);
        p.setPen(colour);
        p.drawText(QRectF(-height / 2 / squeeze, -width / 2, height / squeeze, width), Qt::AlignCenter,
                   shown.text);
        p.restore();
    };
    return r;
}

} // namespace RegisterReports
