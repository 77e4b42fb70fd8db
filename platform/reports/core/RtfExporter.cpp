/*
 * Writes prepared pages as one RTF document in which each item is a paragraph framed at its
 * absolute place. A first pass collects the fonts, since their table comes before any text that
 * refers to it; a second writes one section per page with its items in order. The document is
 * built whole in memory before write passes it on for saving.
 */
#include "reports/core/RtfExporter.h"

#include "reports/core/ExportTarget.h"
#include "reports/core/Units.h"

#include <QBuffer>
#include <QStringList>

namespace zreport {

namespace {

QByteArray number(double mm)
{
    return QByteArray::number(units::mmToTwips(mm));
}

QByteArray frame(const QRectF& mm)
{
    // Positions count from the page edge, as item coordinates do. The minus sign after \absh asks
    // for an exact height, and the minimum of 0.5 mm keeps a flat item from giving zero, which
    // would mean automatic size.
    return "\\pard\\plain\\pvpg\\phpg\\posx" + number(mm.left()) + "\\posy" + number(mm.top()) + "\\absw" +
           number(std::max(mm.width(), 0.5)) + "\\absh-" + number(std::max(mm.height(), 0.5));
}

QByteArray alignment(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return "\\qr";
    if (a & Qt::AlignHCenter)
        return "\\qc";
    // Anything neither right nor centred falls to the left; vertical alignment is not looked at.
    return "\\ql";
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Picture data in RTF is hexadecimal text unless marked as binary.
    return bytes.toHex();
}

} // namespace

QByteArray RtfExporter::escape(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x80) {
            out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
        }
    }
    return out;
}

QByteArray RtfExporter::document(const PreparedReport& report, ExportProgress* progress) const
{
    // The position in this list is the font's \f number, so the order must not change once the
    // table is written.
    QStringList fonts;
    for (const PreparedPage& page : report.pages) {
        for (const PreparedItem& item : page.items) {
            if (item.kind == ObjectKind::Text && !fonts.contains(item.font.family))
                fonts << item.font.family;
        }
    }
    // Keeps \deff0 pointing at an entry when no page has text.
    if (fonts.isEmpty())
        fonts << QStringLiteral("Arial");

    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i)
        rtf += "{\\f" + QByteArray::number(i) + "\\fnil " + escape(fonts[i]) + ";}";
    rtf += "}\n{\\colortbl;\\red0\\green0\\blue0;}\n";

    for (int p = 0; p < report.pageCount(); ++p) {
        // A cancel gives an empty array, never a truncated document.
        if (progress && !progress->step(p + 1, report.pageCount()))
            return {};
        const PreparedPage& page = report.pages[std::size_t(p)];
        const QSizeF size = page.setup.sizeMm();
        // The break goes between pages, so the first has none and no blank page leads the
        // document.
        rtf += p == 0 ? "" : "\\sect";
        rtf += "\\sectd\\pgwsxn" + number(size.width()) + "\\pghsxn" + number(size.height()) +
               "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0";
        if (p == 0)
            rtf += "\\paperw" + number(size.width()) + "\\paperh" + number(size.height()) +
                   "\\margl0\\margr0\\margt0\\margb0";
        rtf += '\n';
        for (const PreparedItem& item : page.items) {
            switch (item.kind) {
            case ObjectKind::Text: {
                if (item.text.isEmpty())
                    break;
                const int font = int(fonts.indexOf(item.font.family));
                // \fs counts half points: 10 pt gives int(20.5), so \fs20. The whole text is
                // written rather than the laid out lines, which leaves the wrapping to the reading
                // program. The space before the text ends the last control word and is not
                // printed.
                rtf += frame(item.rectMm) + alignment(item.alignment) + "\\f" + QByteArray::number(font) + "\\fs" +
                       QByteArray::number(int(item.font.pointSize * 2 + 0.5)) + (item.font.bold ? "\\b" : "") +
                       (item.font.italic ? "\\i" : "") + ' ' + escape(item.text) + "\\par\n";
                break;
            }
            case ObjectKind::Picture: {
                if (item.image.isNull())
                    break;
                // Both goals keep the proportions: 200 by 100 pixels in a box of 40 by 30 mm gives
                // a width of min(40, 60) = 40 and a height of min(30, 20) = 20. The max guards the
                // divisions against zero.
                rtf += frame(item.rectMm) + "\\qc{\\pict\\pngblip\\picw" + QByteArray::number(item.image.width()) +
                       "\\pich" + QByteArray::number(item.image.height()) + "\\picwgoal" +
                       number(std::min(item.rectMm.width(),
                                       item.rectMm.height() * item.image.width() / std::max(1, item.image.height()))) +
                       "\\pichgoal" +
                       number(std::min(item.rectMm.height(),
                                       item.rectMm.width() * item.image.height() / std::max(1, item.image.width()))) +
                       '\n' + png(item.image) + "}\\par\n";
                break;
            }
            case ObjectKind::Line: {
                QRectF r = item.rectMm;
                r.setHeight(std::max(r.height(), 0.5));
                // The visible line is the bottom border of an empty paragraph, its width in twips,
                // so 1 pt gives 20. The tiny font keeps the paragraph from needing more height
                // than its frame.
                rtf += frame(r) + "\\brdrb\\brdrs\\brdrw" + QByteArray::number(int(item.lineWidthPt * 20)) +
                       "\\fs2 \\par\n";
                break;
            }
            }
        }
    }
    rtf += "}\n";
    return rtf;
}

ExportResult RtfExporter::write(const PreparedReport& report, const QString& path, ExportProgress& progress) const
{
    // Refused before anything is built or saved.
    if (report.isEmpty())
        return ExportResult::failure(QStringLiteral("El reporte no tiene páginas."));
    const QByteArray bytes = document(report, &progress);
    return ExportTarget::save(path, bytes, progress);
}

} // namespace zreport
