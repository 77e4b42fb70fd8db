// Exports a reader opens: PDF on Letter, one BMP per page of the page's
// size, RTF with the texts, and the banded listing's text, HTML and CSV.
#include "tests/reports/ListingFixture.h"

#include "reports/TRptNmECoPr.h"
#include "reports/core/CsvExporter.h"
#include "reports/core/HtmlExporter.h"
#include "reports/core/ImageExporter.h"
#include "reports/core/RtfExporter.h"
#include "reports/core/TextExporter.h"

#include <QFile>
#include <QImage>
#include <cmath>

using namespace zorvik;
using zorvik::test::Listing;

namespace {

// A file that cannot be opened gives empty bytes, so the checks on its contents fail instead of
// the read itself.
QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ListingExports, pdfIsLetter)
{
    Listing s;
    ASSERT_FALSE(s.pdfText().isEmpty());
    // PDF sizes are in points, 72 to the inch: 612 x 792 is 8.5 x 11 inches.
    const QString info = Listing::run(QStringLiteral("pdfinfo"), {s.pdfPath()});
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts (letter)"))) << info.toStdString();
}

TEST(ListingExports, bmpPerPageOfThePagesSize)
{
    Listing s;
    const zreport::PreparedReport& pages = s.report().prepararListado();
    ASSERT_EQ(pages.pageCount(), 2);
    const QString path = s.dir.filePath(QStringLiteral("listado.bmp"));
    const zreport::ExportResult r = s.report().frxRptNmEcopr->exportTo(s.report().frxBMPExport1, path);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.files.size(), 2);
    // Taken from the exporter's own settings, so the expected size follows its resolution. At 150
    // dpi, for example, a Letter page would be 1275 x 1650 pixels.
    const int dpi = s.report().frxBMPExport1.settings().resolutionDpi;
    for (const QString& file : r.files) {
        QImage image;
        ASSERT_TRUE(image.load(file, "BMP")) << file.toStdString();
        EXPECT_EQ(image.width(), int(std::lround(215.9 / 25.4 * dpi)));
        EXPECT_EQ(image.height(), int(std::lround(279.4 / 25.4 * dpi)));
        // Something is drawn: not every pixel is white.
        const QImage small = image.scaled(40, 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Shrinking the page to 40 x 50 averages many pixels into one, so a grey below 200 needs a
        // fair amount of ink nearby, not a single stray dot. The loops stop at the first one
        // found.
        bool ink = false;
        for (int y = 0; y < small.height() && !ink; ++y)
            for (int x = 0; x < small.width() && !ink; ++x)
                ink = qGray(small.pixel(x, y)) < 200;
        EXPECT_TRUE(ink) << file.toStdString();
    }
    // Page files take the given name with the page number, from 1, before the extension.
    EXPECT_TRUE(r.files[0].endsWith(QStringLiteral("listado_1.bmp")));
}

TEST(ListingExports, rtfHoldsTheTextsAndTheLogo)
{
    Listing s;
    s.report().prepararListado();
    const QString path = s.dir.filePath(QStringLiteral("listado.rtf"));
    const zreport::ExportResult r = s.report().frxRptNmEcopr->exportTo(s.report().frxRTFExport1, path);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QByteArray rtf = contentsOf(path);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.left(40).toStdString();
    EXPECT_TRUE(rtf.trimmed().endsWith('}'));
    // Escaped braces are counted as well, so this holds as long as the printed texts have no
    // unpaired brace.
    EXPECT_EQ(rtf.count('{'), rtf.count('}')) << "balanced groups";
    for (const char* t : {"Zorvik: ZNmEcopr", "Usuario: ANA", "NOMINA", "Tipo Encabezado",
                          "Sede Administrativa Popay\\u225?n", "N\\u250?mero de Registros de Detalle:"})
        EXPECT_TRUE(rtf.contains(t)) << t;
    EXPECT_TRUE(rtf.contains("\\pngblip")) << "the company logo";
    EXPECT_EQ(rtf.count("\\sectd"), 2) << "one section per page";
}

TEST(ListingExports, rtfEscapesItsSpecialCharacters)
{
    // Braces and the backslash have a meaning in RTF, so in a text they need a backslash in front.
    EXPECT_EQ(zreport::RtfExporter::escape(QStringLiteral("a{b}\\c")), QByteArray("a\\{b\\}\\\\c"));
    EXPECT_EQ(zreport::RtfExporter::escape(QStringLiteral("Nómina")), QByteArray("N\\u243?mina"));
}

TEST(BandedListingExports, textHtmlAndCsvHoldTheRecords)
{
    Listing s;
    TRptNmECoPr rpt(*s.dtm);
    const zreport::PreparedReport& pages = rpt.prepararPaginas();
    ASSERT_FALSE(pages.isEmpty());
    // All three filters are given the same prepared pages, so each output must hold the same
    // records, accents included.
    const QString text = rpt.QRTextFilter1.text(pages);
    const QString html = rpt.QRHTMLFilter1.html(pages);
    const QString csv = rpt.QRCSVFilter1.csv(pages);
    for (const QString& out : {text, html, csv}) {
        EXPECT_TRUE(out.contains(QStringLiteral("Sede Administrativa Popayán"))) << out.left(400).toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("Posición del Catálogo Institucional")));
    }
    // The captions of neighbouring columns become separate cells of one line, joined by commas and
    // closed by CR LF.
    EXPECT_TRUE(csv.contains(QStringLiteral("Nro. Cuenta,Tipo Cuenta,Posición del Catálogo Institucional\r\n")))
        << csv.toStdString();
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    const QString path = s.dir.filePath(QStringLiteral("listado.csv"));
    ASSERT_TRUE(rpt.QCKReporte->exportTo(rpt.QRCSVFilter1, path).ok);
    // Read back as UTF-8, the exported file must equal the text the filter returned for the same
    // pages.
    EXPECT_EQ(QString::fromUtf8(contentsOf(path)), csv);
}

} // namespace
