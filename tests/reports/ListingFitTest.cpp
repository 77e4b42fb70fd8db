// Every value of both listings prints whole: each text fits its box at the
// printed font, numbers keep to one line, no two boxes overlap, every box
// lies on the sheet, and nothing is cut when the pages are painted (the
// PDF through pdftoppm at 150 dpi, and the painted page image). For the
// demo company and for records filled to the widest value of every field.
#include "tests/reports/ListingFixture.h"

#include "reports/TRptNmECoPr.h"
#include "reports/core/ImageExporter.h"
#include "reports/core/PdfExporter.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>

using namespace zorvik;
using zorvik::test::Listing;

namespace {

constexpr double kEpsilonMm = 0.01;
constexpr int kDpi = 150;
// Printers leave the outer few millimetres of a sheet blank.
constexpr double kSheetEdgeMm = 5.0;

QString repeated(char c, int n)
{
    return QString(n, QLatin1Char(c));
}

QString quoted(const QString& s)
{
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Company 1 holds only two records filled to the widest value each field
// can hold, the names they show and the company header too. The first
// record has codes of digits (they must keep to one line), the second the
// widest letter in every text field.
QStringList widestRecordsSql()
{
    const QString w40 = quoted(repeated('W', 40));
    const QString number15 = QStringLiteral("-999999999999999.0");
    const QString record = QStringLiteral(
        "INSERT INTO NM_ECOPR (ACT_USUA, ACT_ESTA, COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, TIP_ENTI, COD_ENTI, "
        "NIT_ENTI, COD_CUEN, TIP_CUEN, POS_CINS, CAR_GORD, MED_PAGO, NOM_EXDR, TIP_EXDR, CAR_GXDR, COD_PILA, COD_CONT) "
        "VALUES ('WWWWWWWW', 'M', 1, %1, %2, -32768, 'BAN', -32768, %4, %3, 'CRR', %5, %6, 'AC', %5, 8, %6, %4, "
        "-32768)");
    const QString w128 = quoted(repeated('W', 128)), w16 = quoted(repeated('W', 16));
    return {
        QStringLiteral("DELETE FROM NM_ECOPR WHERE COD_EMPR = 1"),
        QStringLiteral("UPDATE GN_EMPRE SET NOM_EMPR = %1, NIT_EMPR = 999999999999999.0 WHERE COD_EMPR = 1")
            .arg(quoted(repeated('W', 80))),
        QStringLiteral("INSERT INTO GN_INFSC (COD_EMPR, COD_SECC, NOM_SECC) VALUES (1, '9999999999', %1)").arg(w40),
        QStringLiteral(
            "INSERT INTO NM_NCCON (COD_EMPR, COD_CONT, NOM_CONT, CAM_RELA) VALUES (1, -32768, %1, 'COD_GPRO')")
            .arg(w40),
        QStringLiteral("INSERT INTO nm_gprot (cod_empr, cod_gpro, nom_gpro) VALUES (1, -32768, %1)").arg(w40),
        QStringLiteral("INSERT INTO NM_ENTID (COD_EMPR, COD_SUCU, TIP_ENTI, COD_ENTI, NIT_ENTI, NOM_ENTI) "
                       "VALUES (1, 0, 'BAN', -32768, %1, %2)")
            .arg(number15, w40),
        QStringLiteral("INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC, APE_TERC) VALUES (1, %1, %2, %2)")
            .arg(number15, w40),
        record.arg(QStringLiteral("'9999999999'"), QStringLiteral("'S'"), quoted(repeated('9', 30)), number15, w128,
                   w16),
        record.arg(quoted(repeated('W', 10)), QStringLiteral("'E'"), quoted(repeated('W', 30)), number15, w128, w16),
    };
}

// The widest values of the number and code columns, as they print.
const QStringList kWidestNumbers{QStringLiteral("9999999999"), QStringLiteral("-32768"),
                                 QStringLiteral("-999999999999999"), repeated('9', 30)};

bool isNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d+$"));
    return number.match(text).hasMatch();
}

QString describe(int page, const zreport::PreparedItem& item)
{
    return QStringLiteral("page %1, %2 \"%3\"").arg(page + 1).arg(item.name, item.text.left(40));
}

QFontMetricsF metricsAtPrint(const zreport::FontSpec& font)
{
    static const QImage device = [] {
        QImage i(8, 8, QImage::Format_ARGB32);
        i.setDotsPerMeterX(int(1200 / 0.0254));
        i.setDotsPerMeterY(int(1200 / 0.0254));
        return i;
    }();
    return QFontMetricsF(font.toFont(), &device);
}

double pxToMm(double px)
{
    return px * 25.4 / 1200.0;
}

// What is wrong with the geometry of the prepared pages, one line per
// fault: a text wider or taller than its box at its font, a text that
// does not print whole, a number broken over lines, two boxes that
// overlap, a line struck through a text, a box off the sheet, a sheet
// that is not Letter.
QStringList layoutFaults(const zreport::PreparedReport& report)
{
    QStringList faults;
    for (int p = 0; p < report.pageCount(); ++p) {
        const zreport::PreparedPage& page = report.pages[std::size_t(p)];
        if (page.setup.sizeMm() != QSizeF(215.9, 279.4))
            faults << QStringLiteral("page %1: not a Letter sheet").arg(p + 1);
        const QRectF sheet = QRectF(QPointF(0, 0), page.setup.sizeMm())
                                 .adjusted(kSheetEdgeMm, kSheetEdgeMm, -kSheetEdgeMm, -kSheetEdgeMm);
        std::vector<const zreport::PreparedItem*> boxes;
        for (const zreport::PreparedItem& item : page.items) {
            const QRectF& r = item.rectMm;
            if (r.left() < sheet.left() || r.top() < sheet.top() || r.right() > sheet.right() ||
                r.bottom() > sheet.bottom())
                faults << describe(p, item) + QStringLiteral(": off the sheet");
            if (item.kind == zreport::ObjectKind::Line) {
                for (const zreport::PreparedItem& other : page.items) {
                    const QRectF& o = other.rectMm;
                    if (other.kind == zreport::ObjectKind::Text && !other.text.trimmed().isEmpty() &&
                        o.top() + kEpsilonMm < r.top() && r.top() < o.bottom() - kEpsilonMm && o.left() < r.right() &&
                        r.left() < o.right())
                        faults << describe(p, other) + QStringLiteral(": struck through by ") + item.name;
                }
                continue;
            }
            boxes.push_back(&item);
            if (item.kind != zreport::ObjectKind::Text)
                continue;
            QString printed = item.lines.join(QString());
            QString whole = item.text;
            if (printed.remove(QLatin1Char(' ')) != whole.remove(QLatin1Char(' ')))
                faults << describe(p, item) + QStringLiteral(": prints as ") + item.lines.join(QLatin1Char('|'));
            if (isNumber(item.text.trimmed()) && item.lines.size() != 1)
                faults << describe(p, item) + QStringLiteral(": a number broken over %1 lines").arg(item.lines.size());
            const QFontMetricsF fm = metricsAtPrint(item.font);
            for (const QString& line : item.lines) {
                const double width = pxToMm(fm.horizontalAdvance(line));
                if (width > r.width() + kEpsilonMm)
                    faults << describe(p, item) + QStringLiteral(": %1 mm wide in a box of %2 mm")
                                                      .arg(width, 0, 'f', 2)
                                                      .arg(r.width(), 0, 'f', 2);
            }
            const double height = pxToMm(fm.lineSpacing() * double(item.lines.size()) - fm.leading());
            if (height > r.height() + kEpsilonMm)
                faults << describe(p, item) + QStringLiteral(": %1 mm high in a box of %2 mm")
                                                  .arg(height, 0, 'f', 2)
                                                  .arg(r.height(), 0, 'f', 2);
        }
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const QRectF common = boxes[i]->rectMm.intersected(boxes[j]->rectMm);
                if (common.width() > kEpsilonMm && common.height() > kEpsilonMm)
                    faults << describe(p, *boxes[i]) + QStringLiteral(" overlaps ") + boxes[j]->name;
            }
    }
    return faults;
}

// The same pages with every text box opened wide on the sides its text
// does not hang from: painted, they show each text uncut.
zreport::PreparedReport withOpenBoxes(zreport::PreparedReport report)
{
    constexpr double wide = 300.0;
    for (zreport::PreparedPage& page : report.pages)
        for (zreport::PreparedItem& item : page.items) {
            if (item.kind != zreport::ObjectKind::Text)
                continue;
            const Qt::Alignment a = item.alignment;
            const double left = a & Qt::AlignRight ? wide : a & Qt::AlignHCenter ? wide / 2 : 0.0;
            const double right = a & Qt::AlignRight ? 0.0 : a & Qt::AlignHCenter ? wide / 2 : wide;
            const double top = a & Qt::AlignBottom ? wide : a & Qt::AlignVCenter ? wide / 2 : 0.0;
            const double bottom = a & Qt::AlignBottom ? 0.0 : a & Qt::AlignVCenter ? wide / 2 : wide;
            item.rectMm.adjust(-left, -top, right, bottom);
        }
    return report;
}

using Painting = std::function<std::vector<QImage>(const zreport::PreparedReport&, const QString& name)>;

std::vector<QImage> paintedImages(const zreport::PreparedReport& report, const QString&)
{
    const zreport::ImageExporter painter(zreport::ImageExporter::Settings{kDpi, "PNG"});
    std::vector<QImage> pages;
    for (int p = 0; p < report.pageCount(); ++p)
        pages.push_back(painter.renderPage(report, p).convertToFormat(QImage::Format_RGB32));
    return pages;
}

// The PDF as a reader opens it, rasterised by poppler.
Painting pdfThroughPdftoppm(const QDir& dir)
{
    return [dir](const zreport::PreparedReport& report, const QString& name) {
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        const zreport::ExportResult written = zreport::PdfExporter().exportReport(report, pdf);
        EXPECT_TRUE(written.ok) << written.error.toStdString();
        Listing::run(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"), pdf, dir.filePath(name)});
        std::vector<QImage> pages;
        for (const QString& png : dir.entryList({name + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
            pages.push_back(QImage(dir.filePath(png)).convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(int(pages.size()), report.pageCount()) << name.toStdString();
        return pages;
    };
}

double distance(const QRectF& r, const QPointF& p)
{
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

// Texts whose painting differs from their painting in open boxes: they
// were cut at the edge of their box. Each differing pixel is laid to the
// text nearest to it whose open box holds it.
QStringList cutTexts(const zreport::PreparedReport& report, const Painting& paint, const QString& name)
{
    const std::vector<QImage> asPrinted = paint(report, name);
    const zreport::PreparedReport open = withOpenBoxes(report);
    const std::vector<QImage> uncut = paint(open, name + QStringLiteral("-open"));
    QStringList faults;
    for (std::size_t p = 0; p < std::min(asPrinted.size(), uncut.size()); ++p) {
        const QImage& a = asPrinted[p];
        const QImage& b = uncut[p];
        if (a.size() != b.size()) {
            faults << QStringLiteral("page %1: sizes differ").arg(p + 1);
            continue;
        }
        const auto& items = report.pages[p].items;
        const auto& opened = open.pages[p].items;
        std::set<std::size_t> cut;
        int unclaimed = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                if (ra[x] == rb[x])
                    continue;
                const QPointF mm((x + 0.5) * 25.4 / kDpi, (y + 0.5) * 25.4 / kDpi);
                std::optional<std::size_t> nearest;
                for (std::size_t i = 0; i < items.size(); ++i)
                    if (items[i].kind == zreport::ObjectKind::Text && opened[i].rectMm.contains(mm) &&
                        (!nearest || distance(items[i].rectMm, mm) < distance(items[*nearest].rectMm, mm)))
                        nearest = i;
                if (nearest)
                    cut.insert(*nearest);
                else
                    ++unclaimed;
            }
        }
        for (std::size_t i : cut)
            faults << describe(int(p), items[i]) + QStringLiteral(": cut at its box");
        if (unclaimed > 0)
            faults << QStringLiteral("page %1: %2 pixels differ outside every text").arg(p + 1).arg(unclaimed);
    }
    return faults;
}

// Pictures for a person to look at, when ZORVIK_SCREENSHOT_DIR names a
// folder: the PDF pages at 150 dpi.
void keepPictures(const zreport::PreparedReport& report, const QString& name)
{
    const QString dir = qEnvironmentVariable("ZORVIK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    const QString pdf = QDir(dir).filePath(name + QStringLiteral(".pdf"));
    ASSERT_TRUE(zreport::PdfExporter().exportReport(report, pdf).ok);
    Listing::run(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"), pdf, QDir(dir).filePath(name)});
}

QStringList textsOf(const zreport::PreparedReport& report)
{
    QStringList texts;
    for (const zreport::PreparedPage& page : report.pages)
        for (const zreport::PreparedItem& item : page.items)
            texts << item.text;
    return texts;
}

void expectNone(const QStringList& faults, const char* what)
{
    EXPECT_TRUE(faults.isEmpty()) << what << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
}

struct Data {
    const char* name;
    QStringList sql;
    QStringList mustPrint; // values the pages must show, so that the checks see them
};

TEST(ListingFit, everyValuePrintsWholeInItsBox)
{
    const Data cases[] = {
        {"demo", {}, {QStringLiteral("830008610"), QStringLiteral("Seccional Santander de Quilichao")}},
        {"widest", widestRecordsSql(), kWidestNumbers + QStringList{repeated('W', 80), QStringLiteral("Corriente")}},
    };
    for (const Data& data : cases) {
        SCOPED_TRACE(data.name);
        Listing s(data.sql);
        ASSERT_TRUE(s.records().isActive());
        TRptNmECoPr banded(*s.dtm);
        struct Printed {
            const char* listing;
            const zreport::PreparedReport& pages;
        };
        for (const Printed& printed :
             {Printed{"listing", s.report().prepararListado()}, Printed{"banded", banded.prepararPaginas()}}) {
            SCOPED_TRACE(printed.listing);
            const zreport::PreparedReport& report = printed.pages;
            ASSERT_FALSE(report.isEmpty());
            const QStringList texts = textsOf(report);
            for (const QString& value : data.mustPrint)
                EXPECT_TRUE(texts.contains(value)) << value.toStdString();
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(printed.listing), QLatin1String(data.name));
            expectNone(layoutFaults(report), "layout");
            expectNone(cutTexts(report, paintedImages, name), "painted page image");
            expectNone(cutTexts(report, pdfThroughPdftoppm(QDir(s.dir.path())), name), "PDF at 150 dpi");
            keepPictures(report, name);
        }
        EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
