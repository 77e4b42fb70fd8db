// The report engine alone: expressions, the count of printed bands, page
// breaks and page numbers, suppressed bands, growing and moving objects,
// the breaking of texts into lines and their painting at any resolution,
// pages handed over as they are made, a picture shared by its pages.
#include "tests/reportengine/VectorSource.h"

#include "reports/core/BandContext.h"
#include "reports/core/Expression.h"
#include "reports/core/PdfExporter.h"
#include "reports/core/ReportDefinition.h"
#include "reports/core/ReportRenderer.h"
#include "reports/core/TextLayout.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace zreport;
using zreport::test::VectorSource;

namespace {

// Gathers the texts in the order of the page's items. A band printed several times gives one text
// for each time, and an object that did not print gives an empty list.
QStringList textsOf(const PreparedPage& page, const QString& object)
{
    QStringList out;
    for (const PreparedItem& item : page.items) {
        if (item.name == object)
            out << item.text;
    }
    return out;
}

// Gives the first item of that name, or null when there is none. The pointer leads into `page`,
// which must outlive it.
const PreparedItem* itemOf(const PreparedPage& page, const QString& object)
{
    for (const PreparedItem& item : page.items) {
        if (item.name == object)
            return &item;
    }
    return nullptr;
}

// The band gets no data set; a caller that wants it printed once per row sets `dataSet`
// afterwards.
Band band(const QString& name, BandKind kind, double height, std::vector<ReportObject> objects = {})
{
    Band b;
    b.name = name;
    b.kind = kind;
    b.heightMm = height;
    b.objects = std::move(objects);
    return b;
}

// The box starts at the left edge of its band and is 4 mm high. `t` is the text as designed, with
// its expressions still in brackets.
ReportObject text(const QString& name, const QString& t, double top = 0, double width = 50)
{
    return textObject(name, QRectF(0, top, width, 4), t, FontSpec{});
}

// Rows N = 1..n of one field NUM; a page header with the page number, a
// data band of `dataHeight` mm, a summary with the count and a footer.
struct Fixture {
    // The definition is given the address of `source`, which is declared first and so outlives it.
    VectorSource source;
    ReportDefinition def;
    // The header takes 20 mm, the summary 10 and the footer 5, so the tests steer the page breaks
    // through the number of rows and `dataHeight`.
    Fixture(int rows, double dataHeight)
        : source({QStringLiteral("NUM")}, [rows] {
              QList<QVariantList> r;
              for (int i = 1; i <= rows; ++i)
                  r << QVariantList{i};
              return r;
          }())
    {
        def.addDataSet(QStringLiteral("Q"), &source);
        def.addBand(band(QStringLiteral("Header"), BandKind::PageHeader, 20,
                         {text(QStringLiteral("Page"), QStringLiteral("Página: [PAGE#]"))}));
        Band data = band(QStringLiteral("Data"), BandKind::MasterData, dataHeight,
                         {text(QStringLiteral("Num"), QStringLiteral("[Q.\"NUM\"]"))});
        // Ties the band to the rows, so that it prints once for each of them.
        data.dataSet = QStringLiteral("Q");
        def.addBand(std::move(data));
        def.addBand(band(QStringLiteral("Summary"), BandKind::Summary, 10,
                         {text(QStringLiteral("Count"), QStringLiteral("Total: [COUNT(Data)]"))}));
        def.addBand(band(QStringLiteral("Footer"), BandKind::PageFooter, 5,
                         {text(QStringLiteral("Foot"), QStringLiteral("Fin de página [PAGE#]"))}));
    }
};

// The cases share one page header, and each object is named after its own text so that its result
// can be found again. They cover field names with and without quotes, variables from three
// origins, and expressions that cannot be resolved, which stay as written, brackets included.
TEST(ReportExpressions, substituteWhatTheyName)
{
    // The second field has a `]` in its name, which must not end the expression while it stands
    // between quotes.
    VectorSource source({QStringLiteral("NIT_EMPR"), QStringLiteral("A]B")}, {{891580002, QStringLiteral("x")}});
    ReportDefinition def;
    def.addDataSet(QStringLiteral("QryGnEmpre"), &source);
    def.addDataSet(QStringLiteral("Q"), &source);
    def.scriptVariables[QStringLiteral("gStTipEcpr")] = QStringLiteral("Empresa");
    // The first variable has no stored value and gets one from the callback below. The callback
    // leaves the second one alone, so its stored `guardado` is printed.
    def.variables = {{QStringLiteral(" Globales"), QStringLiteral("gStNomProg"), {}},
                     {QStringLiteral(" Globales"), QStringLiteral("gStVacia"), QStringLiteral("guardado")}};
    def.onGetValue = [](const QString& name, QVariant& value) {
        if (name == QStringLiteral("gStNomProg"))
            value = QStringLiteral("ZNmEcopr");
    };
    Band b = band(QStringLiteral("Header"), BandKind::PageHeader, 10);
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"NIT: [QryGnEmpre.\"NIT_EMPR\"]", "NIT: 891580002"},
        {"[QryGnEmpre.NIT_EMPR]", "891580002"},
        {"[Q.\"A]B\"]", "x"},
        {"Zorvik: [gStNomProg]", "Zorvik: ZNmEcopr"},
        {"[gStVacia]", "guardado"},
        {"[gStTipEcpr]/[gStTipEcpr]", "Empresa/Empresa"},
        {"Página: [PAGE#]", "Página: 1"},
        {"[DATE] [TIME]", "05/03/2024 07:08:09"},
        {"[desconocida]", "[desconocida]"},
        {"[QryGnEmpre.\"NO_EXISTE\"]", "[QryGnEmpre.\"NO_EXISTE\"]"},
        {"abierto [sin cerrar", "abierto [sin cerrar"},
        {"sin expresiones", "sin expresiones"},
    };
    // The objects lie on top of each other in the band, which does no harm because their texts
    // alone are checked.
    for (const Case& c : cases)
        b.objects.push_back(text(QString::fromUtf8(c.text), QString::fromUtf8(c.text)));
    def.addBand(std::move(b));
    // A fixed moment makes the date and the time predictable: 5 March 2024 prints as 05/03/2024.
    const PreparedReport report = ReportRenderer(def).prepare(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    ASSERT_EQ(report.pageCount(), 1);
    for (const Case& c : cases)
        EXPECT_EQ(textsOf(report.pages[0], QString::fromUtf8(c.text)), QStringList{QString::fromUtf8(c.expected)})
            << c.text;
}

// COUNT is accepted in capitals or small letters, and blanks around the band's name are dropped,
// but an empty name is no count. A field reference gives the data set and the field without
// quotes, and a bare name is not one.
TEST(ReportExpressions, parseCountAndFieldReferences)
{
    EXPECT_EQ(parseCount(u"COUNT(MasterData1)"), QStringLiteral("MasterData1"));
    EXPECT_EQ(parseCount(u"count( DetailBand1 )"), QStringLiteral("DetailBand1"));
    EXPECT_FALSE(parseCount(u"COUNT()").has_value());
    const auto ref = parseFieldReference(u"QryNmEcopr.\"DtfNmbSecc\"");
    ASSERT_TRUE(ref.has_value());
    EXPECT_EQ(ref->dataSet, QStringLiteral("QryNmEcopr"));
    EXPECT_EQ(ref->field, QStringLiteral("DtfNmbSecc"));
    EXPECT_FALSE(parseFieldReference(u"gStTipEcpr").has_value());
}

TEST(ReportPages, breakWhenBlocksOverflowAPage)
{
    // Letter, 10 mm margins: 259.4 mm, less 20 of header and 5 of footer,
    // holds two 100 mm blocks.
    struct Case {
        int rows;
        int pages;
    };
    // Two blocks leave 34.4 mm of the 234.4, enough for the 10 mm summary, so two rows still fit
    // one page. The third row opens a second page and the fifth a third. Without rows there is
    // still one page, with header, summary and footer.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{5, 3}}) {
        Fixture f(c.rows, 100);
        const PreparedReport r = ReportRenderer(f.def).prepare();
        ASSERT_EQ(r.pageCount(), c.pages) << c.rows << " rows";
        QStringList numbers;
        for (int p = 0; p < r.pageCount(); ++p) {
            EXPECT_EQ(textsOf(r.pages[p], QStringLiteral("Page")),
                      QStringList{QStringLiteral("Página: %1").arg(p + 1)});
            EXPECT_EQ(textsOf(r.pages[p], QStringLiteral("Foot")),
                      QStringList{QStringLiteral("Fin de página %1").arg(p + 1)});
            // Gathered over the pages, so that a row lost or repeated at a page break shows in the
            // comparison after the loop.
            numbers << textsOf(r.pages[p], QStringLiteral("Num"));
            const PreparedItem* foot = itemOf(r.pages[p], QStringLiteral("Foot"));
            ASSERT_NE(foot, nullptr);
            // 279.4 mm is the height of a Letter sheet, so the footer starts at 264.4. This holds
            // for a page with few bands too: the footer does not move up to follow the last of
            // them.
            EXPECT_NEAR(foot->rectMm.top(), 279.4 - 10 - 5, 0.01) << "footer at the bottom margin";
            // No item may start below the top of the footer; the footer's own text starts right at
            // that limit.
            for (const PreparedItem& item : r.pages[p].items)
                EXPECT_LE(item.rectMm.top(), 279.4 - 10 - 5 + 0.01) << item.name.toStdString();
        }
        QStringList expected;
        for (int i = 1; i <= c.rows; ++i)
            expected << QString::number(i);
        EXPECT_EQ(numbers, expected) << "every row once, in order";
        // The summary comes after the last row, so its count is looked for on the last page and
        // covers all the pages before it.
        EXPECT_EQ(textsOf(r.pages.back(), QStringLiteral("Count")),
                  QStringList{QStringLiteral("Total: %1").arg(c.rows)});
    }
}

// After the second block 4.4 mm are left, so the summary moves whole to a second page and is not
// split. Its count must still be 2, although no row printed on that page.
TEST(ReportPages, summaryThatDoesNotFitGoesToANewPage)
{
    Fixture f(2, 115); // 20 + 2 × 115 = 250 of 254.4 usable: no room for 10 more
    const PreparedReport r = ReportRenderer(f.def).prepare();
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_TRUE(textsOf(r.pages[0], QStringLiteral("Count")).isEmpty());
    EXPECT_EQ(textsOf(r.pages[1], QStringLiteral("Count")), QStringList{QStringLiteral("Total: 2")});
}

// The count follows the bands that printed, not the rows that were read: rows 1, 3 and 5 are
// turned down, so five rows give a total of 2.
TEST(ReportPages, suppressedBandsAreNotCounted)
{
    Fixture f(5, 20);
    // Runs for each row before its band prints, with the data set standing on that row, so the
    // field read here belongs to the band being decided.
    f.def.band(QStringLiteral("Data"))->beforePrint = [](BandContext& c) {
        c.setPrint(c.fieldValue(QStringLiteral("Q"), QStringLiteral("NUM")).toInt() % 2 == 0);
    };
    const PreparedReport r = ReportRenderer(f.def).prepare();
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(textsOf(r.pages[0], QStringLiteral("Num")), (QStringList{QStringLiteral("2"), QStringLiteral("4")}));
    EXPECT_EQ(textsOf(r.pages[0], QStringLiteral("Count")), QStringList{QStringLiteral("Total: 2")});
}

// The same lack of rows gives one page when printIfEmpty is left at its default, as the case with
// 0 rows in breakWhenBlocksOverflowAPage expects.
TEST(ReportPages, nothingPrintsWithoutRowsWhenTheReportSaysSo)
{
    Fixture f(0, 20);
    f.def.printIfEmpty = false;
    EXPECT_TRUE(ReportRenderer(f.def).prepare().isEmpty());
}

// What beforePrint sets lasts for the rest of the run: row 2 changes the label and row 3 still
// shows the change. The definition itself is left as it was.
TEST(ReportBands, beforePrintSetsVariablesAndCaptionsThatLast)
{
    Fixture f(3, 20);
    Band& data = *f.def.band(QStringLiteral("Data"));
    data.objects.push_back(text(QStringLiteral("Var"), QStringLiteral("[gStPar]"), 5));
    data.objects.push_back(text(QStringLiteral("Label"), QStringLiteral("inicial"), 10));
    data.beforePrint = [](BandContext& c) {
        const int n = c.fieldValue(QStringLiteral("Q"), QStringLiteral("NUM")).toInt();
        // The variable is set before the band's texts are worked out, so a row shows its own
        // value: 1 and 3 give `impar`, 2 gives `par`.
        c.setVariable(QStringLiteral("gStPar"), n % 2 ? QStringLiteral("impar") : QStringLiteral("par"));
        if (n == 2)
            c.setObjectText(QStringLiteral("Label"), QStringLiteral("desde el 2"));
    };
    const PreparedReport r = ReportRenderer(f.def).prepare();
    EXPECT_EQ(textsOf(r.pages[0], QStringLiteral("Var")),
              (QStringList{QStringLiteral("impar"), QStringLiteral("par"), QStringLiteral("impar")}));
    EXPECT_EQ(textsOf(r.pages[0], QStringLiteral("Label")),
              (QStringList{QStringLiteral("inicial"), QStringLiteral("desde el 2"), QStringLiteral("desde el 2")}));
    // A new run starts from the definition again.
    EXPECT_EQ(textsOf(ReportRenderer(f.def).prepare().pages[0], QStringLiteral("Label")).value(0),
              QStringLiteral("inicial"));
}

// `Name` grows from 5 mm to more than 10. `Below` starts at 8, right where `Name` was designed to
// end (3 + 5), so the growth alone makes them overlap. `Next` is then pushed by `Below` in turn,
// while `Aside` starts at 100 mm, to the right of all three, and stays.
TEST(ReportBands, growingTextPushesOverlappedObjectsAndStretchesTheBand)
{
    ReportDefinition def;
    Band header = band(QStringLiteral("Header"), BandKind::PageHeader, 10);
    // Needed for the last check: as designed, the objects already reach 16 mm (12 + 4) in a band
    // of 10, and the growth pushes them further.
    header.stretch = true;
    ReportObject name =
        textObject(QStringLiteral("Name"), QRectF(40, 3, 30, 5),
                   QStringLiteral("Un nombre de empresa muy largo que ocupa varias líneas"), FontSpec{}.withBold());
    name.growToTallest = true;
    ReportObject below = textObject(QStringLiteral("Below"), QRectF(50, 8, 30, 4), QStringLiteral("NIT"), FontSpec{});
    below.shift = Shift::WhenOverlapped;
    ReportObject next = textObject(QStringLiteral("Next"), QRectF(40, 12, 30, 4), QStringLiteral("NOMINA"), FontSpec{});
    next.shift = Shift::WhenOverlapped;
    ReportObject aside =
        textObject(QStringLiteral("Aside"), QRectF(100, 8, 20, 4), QStringLiteral("Página"), FontSpec{});
    aside.shift = Shift::WhenOverlapped;
    header.objects = {name, below, next, aside};
    def.addBand(std::move(header));
    def.addBand(
        band(QStringLiteral("After"), BandKind::Summary, 5, {text(QStringLiteral("After"), QStringLiteral("x"))}));
    // The page is copied out of the temporary report. The item pointers below lead into this copy,
    // so they stay valid until the test ends.
    const PreparedPage page = ReportRenderer(def).prepare().pages.at(0);
    const PreparedItem* n = itemOf(page, QStringLiteral("Name"));
    const PreparedItem* b = itemOf(page, QStringLiteral("Below"));
    const PreparedItem* x = itemOf(page, QStringLiteral("Next"));
    const PreparedItem* a = itemOf(page, QStringLiteral("Aside"));
    const PreparedItem* after = itemOf(page, QStringLiteral("After"));
    ASSERT_TRUE(n && b && x && a && after);
    EXPECT_GT(n->rectMm.height(), 10.0) << "three or more lines";
    EXPECT_NEAR(b->rectMm.top(), n->rectMm.bottom(), 0.01);
    EXPECT_NEAR(x->rectMm.top(), b->rectMm.bottom(), 0.01) << "pushed by the object pushed above it";
    // 10 mm of top margin plus the 8 mm at which the object was designed.
    EXPECT_NEAR(a->rectMm.top(), 10 + 8, 0.01) << "beside the growing text: stays";
    // There is no data band in between, so the summary follows the header directly and its top
    // shows where the stretched header ended.
    EXPECT_NEAR(after->rectMm.top(), x->rectMm.bottom(), 0.01) << "the band stretched to its last object";
}

// Shift::Always needs no overlap, unlike Shift::WhenOverlapped in the test before: `Far` starts at
// 120 mm and `Name` ends at 50, and still `Far` comes down with the rest.
TEST(ReportBands, growingTextMovesTheRestOfTheBlockDown)
{
    // Rows of a block: a name beside a code grows to three lines; every row
    // below it comes down as far, wherever it stands across the page.
    ReportDefinition def;
    Band block = band(QStringLiteral("Block"), BandKind::Summary, 20);
    block.stretch = true;
    // A cell may both grow and move. `Code` and `Name` share the same top, 2 mm, so the growth of
    // one does not push the other.
    const auto cell = [](const char* name, double left, double top, double width, const QString& t) {
        ReportObject o = textObject(QLatin1String(name), QRectF(left, top, width, 4), t, FontSpec{}.withSize(8));
        o.growToTallest = true;
        o.shift = Shift::Always;
        return o;
    };
    block.objects = {cell("Code", 0, 2, 15, QStringLiteral("830008610")),
                     cell("Name", 20, 2, 30, QStringLiteral("Contribuciones Inherentes a la Nómina del Personal")),
                     cell("Label", 0, 7, 15, QStringLiteral("Entidad")),
                     cell("Far", 120, 7, 30, QStringLiteral("Banco")), cell("Last", 0, 12, 15, QStringLiteral("Fin"))};
    def.addBand(std::move(block));
    def.addBand(
        band(QStringLiteral("After"), BandKind::PageFooter, 5, {text(QStringLiteral("After"), QStringLiteral("x"))}));
    const PreparedPage page = ReportRenderer(def).prepare().pages.at(0);
    const PreparedItem* code = itemOf(page, QStringLiteral("Code"));
    const PreparedItem* name = itemOf(page, QStringLiteral("Name"));
    ASSERT_TRUE(code && name);
    // Makes sure that the name really grew; otherwise the checks below could pass with nothing
    // moved.
    ASSERT_GE(name->lines.size(), 3) << name->lines.join(QLatin1Char('|')).toStdString();
    // The design gives the name 4 mm, so this is the added height alone.
    const double grown = name->rectMm.height() - 4;
    EXPECT_NEAR(code->rectMm.top(), 10 + 2, 0.01) << "beside the growing text: stays";
    EXPECT_EQ(code->lines, QStringList{QStringLiteral("830008610")});
    for (const char* below : {"Label", "Far", "Last"}) {
        const PreparedItem* o = itemOf(page, QLatin1String(below));
        ASSERT_TRUE(o);
        // `def` still holds the design after the run, so the printed top can be worked out from
        // it. With 6 mm of growth, for example, `Label` would go from 10 + 7 to 23.
        const double designed = def.object(QLatin1String(below))->rectMm.top();
        EXPECT_NEAR(o->rectMm.top(), 10 + designed + grown, 0.01) << below;
    }
    const PreparedItem* last = itemOf(page, QStringLiteral("Last"));
    const PreparedItem* after = itemOf(page, QStringLiteral("After"));
    ASSERT_TRUE(last && after);
    // The footer is kept at the bottom margin and does not follow the block, so the check is for
    // order and not for contact.
    EXPECT_GE(after->rectMm.top(), last->rectMm.bottom());
}

// A line breaks at a space where it can, and inside a word when the word alone is too wide: the
// nine digits need two lines in 13 mm and one in 15. These counts depend on the widths of the
// default face, so a change of face can change them.
TEST(ReportText, aWordWiderThanItsBoxBreaksInsideIt)
{
    const TextLayout layout;
    const FontSpec font = FontSpec{}.withSize(8);
    struct Case {
        const char* text;
        double widthMm;
        int lines;
    };
    // The last case breaks at its newline, although both words together are far from filling 50
    // mm.
    for (const Case& c : {Case{"830008610", 13, 2}, Case{"830008610", 15, 1}, Case{"Banco de Bogotá", 12, 2},
                          Case{"WWWWWWWWWWWWWWWWWWWW", 20, 3}, Case{"uno\ndos", 50, 2}}) {
        const QString t = QString::fromUtf8(c.text);
        const QStringList lines = layout.lines(font, c.widthMm, t, true);
        EXPECT_EQ(lines.size(), c.lines) << c.text << ": " << lines.join(QLatin1Char('|')).toStdString();
        // Joining the lines must give back the text except for spaces and newlines, so a break
        // inside a word neither loses a character nor adds a hyphen.
        EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')),
                  QString(t).remove(QLatin1Char(' ')).remove(QLatin1Char('\n')))
            << c.text;
    }
    // The same number that took two lines at this width stays on one.
    EXPECT_EQ(layout.lines(font, 13, QStringLiteral("830008610"), false).size(), 1) << "no wrapping asked";
}

TEST(ReportText, paintsAsWideAsItWasMeasuredAtEveryResolution)
{
    // Glyph advances of a face differ from one pixel size to the next; a
    // line measured to fit its box must not come out wider on any device.
    const TextLayout layout;
    const FontSpec font = FontSpec{}.withSize(8);
    // One wide letter repeated 34 times makes a small error in its advance add up along the line
    // to something that can be measured.
    const QString line(34, QLatin1Char('W'));
    // Nothing is painted on this small image; it lends its resolution to the font metrics. At 1200
    // dpi the rounding to pixels is very fine, and pixels × 25.4 / 1200 gives millimetres.
    QImage fine(8, 8, QImage::Format_RGB32);
    fine.setDotsPerMeterX(int(1200 / 0.0254));
    fine.setDotsPerMeterY(int(1200 / 0.0254));
    const double measured = QFontMetricsF(font.toFont(), &fine).horizontalAdvance(line) * 25.4 / 1200;
    // Ties the layout to the measured width: a box just wider keeps one line, and one half a
    // millimetre narrower needs two.
    ASSERT_EQ(layout.lines(font, measured + 0.01, line, true).size(), 1);
    ASSERT_EQ(layout.lines(font, measured - 0.5, line, true).size(), 2);
    for (int dpi : {72, 96, 150, 300, 600}) {
        // A sheet of 120 by 10 mm at the resolution under test, for example 340 by 28 pixels at 72
        // dpi. Dots per metre are dpi / 0.0254.
        QImage image(int(120 / 25.4 * dpi), int(10 / 25.4 * dpi), QImage::Format_RGB32);
        image.setDotsPerMeterX(int(dpi / 0.0254));
        image.setDotsPerMeterY(int(dpi / 0.0254));
        image.fill(Qt::white);
        {
            // The painter has a block of its own, so painting has ended before the pixels are
            // read.
            QPainter painter(&image);
            layout.draw(painter, dpi, dpi, QRectF(0, 0, 120, 10), font, {line}, Qt::AlignLeft | Qt::AlignTop);
        }
        // Stays at -1 when no dark pixel is found, which the check after the loop catches.
        // Otherwise it is the last column with a pixel darker than 200, a limit that leaves out
        // the faintest edges of smoothed letters.
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 200)
                    right = std::max(right, x);
        ASSERT_GE(right, 0) << dpi;
        // Columns count from 0, so the width is right + 1 pixels. One device pixel more than
        // measured is allowed, about 0.35 mm at 72 dpi.
        EXPECT_LE((right + 1) * 25.4 / dpi, measured + 25.4 / dpi) << dpi << " dpi";
        // Up to 1 mm less is accepted, because the ink of a letter can end before its advance
        // does.
        EXPECT_GE((right + 1) * 25.4 / dpi, measured - 1.0) << dpi << " dpi";
    }
}

} // namespace

TEST(ReportText, aTextLeavingItsBoxIsCutAtTheBox)
{
    // Lines as given are drawn as they are; one wider or taller than its
    // box ends one device pixel outside it.
    const TextLayout layout;
    const FontSpec font = FontSpec{}.withSize(10);
    const int dpi = 150;
    // Paints the lines into `box` on a fresh sheet of 120 by 40 mm, larger than the box so that
    // ink leaving it would show. The result joins the furthest dark column and the lowest dark
    // row, found separately, so that point need not be dark itself; (-1, -1) means that nothing
    // was drawn.
    const auto inkRight = [&](const QStringList& lines, const QRectF& box) {
        QImage image(int(120 / 25.4 * dpi), int(40 / 25.4 * dpi), QImage::Format_RGB32);
        image.setDotsPerMeterX(int(dpi / 0.0254));
        image.setDotsPerMeterY(int(dpi / 0.0254));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            layout.draw(painter, dpi, dpi, box, font, lines, Qt::AlignLeft | Qt::AlignTop);
        }
        QPoint ink(-1, -1);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 200)
                    ink = QPoint(std::max(ink.x(), x), std::max(ink.y(), y));
        return ink;
    };
    const QString wide(30, QLatin1Char('W'));
    const QPoint whole = inkRight({wide}, QRectF(0, 0, 118, 8));
    // Shows that the line runs past 60 mm when it has room, so the limit near 40 mm below can come
    // from the cut alone.
    ASSERT_GT(whole.x() * 25.4 / dpi, 60.0) << "fits: drawn whole";
    const QPoint cut = inkRight({wide}, QRectF(0, 0, 40, 8));
    // 40 mm at 150 dpi are 236 whole pixels, so the ink may reach column 237 at most.
    EXPECT_LE(cut.x(), int(40 / 25.4 * dpi) + 1) << "too wide: cut at the right edge";
    // Three lines of 10 points need about 10 mm, against a box 4 mm high.
    const QPoint low = inkRight({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, QRectF(0, 0, 40, 4));
    EXPECT_LE(low.y(), int(4 / 25.4 * dpi) + 1) << "too many lines: cut at the bottom";
}

// prepare either returns the whole report or passes each page to a callback as it is finished.
// Both ways must give the same pages, item by item, in text and position.
TEST(ReportPages, handedOverOneByOneAsThoseKept)
{
    Fixture f(5, 100);
    const PreparedReport kept = ReportRenderer(f.def).prepare();
    std::vector<PreparedPage> handed;
    // The page arrives as an rvalue, so the callback takes it over by moving it instead of copying
    // its items.
    ReportRenderer(f.def).prepare([&handed](PreparedPage&& page) { handed.push_back(std::move(page)); });
    ASSERT_EQ(int(handed.size()), kept.pageCount());
    for (std::size_t p = 0; p < handed.size(); ++p) {
        // Checked first, because the inner loop uses one index for both lists.
        ASSERT_EQ(handed[p].items.size(), kept.pages[p].items.size()) << p;
        for (std::size_t i = 0; i < handed[p].items.size(); ++i) {
            EXPECT_EQ(handed[p].items[i].text, kept.pages[p].items[i].text);
            EXPECT_EQ(handed[p].items[i].rectMm, kept.pages[p].items[i].rectMm);
        }
        EXPECT_EQ(textsOf(handed[p], QStringLiteral("Foot")),
                  QStringList{QStringLiteral("Fin de página %1").arg(p + 1)})
            << "complete, footer included, when handed over";
    }
}

TEST(ReportPictures, aLogoOnEveryPageIsOneImage)
{
    // The page header shows a picture from a field on every page: decoded
    // once, one image in the PDF however many pages show it.
    Fixture f(5, 100);
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    {
        // The buffer writes into `png` and is gone at the end of its block, so the bytes are
        // complete before the data set takes them.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(logo.save(&buffer, "PNG"));
    }
    // The definition is given the address of this source, so the source has to live for as long as
    // reports are prepared from it.
    VectorSource company({QStringLiteral("LOGO")}, QList<QVariantList>{QVariantList{png}});
    f.def.addDataSet(QStringLiteral("E"), &company);
    // The fixture adds the page header first, so front() is the band that repeats on each page.
    f.def.bands.front().objects.push_back(
        pictureObject(QStringLiteral("Logo"), QRectF(100, 0, 20, 10), QStringLiteral("E"), QStringLiteral("LOGO")));
    const PreparedReport r = ReportRenderer(f.def).prepare();
    // Five blocks of 100 mm, two to a page, give three pages, enough for a repeated image to show.
    ASSERT_EQ(r.pageCount(), 3);
    for (const PreparedPage& page : r.pages) {
        const PreparedItem* item = itemOf(page, QStringLiteral("Logo"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->image.size(), logo.size());
        // Two QImage objects have the same cacheKey when they share their contents. An equal
        // picture decoded a second time would have another key, so this tells sharing from mere
        // likeness.
        EXPECT_EQ(item->image.cacheKey(), itemOf(r.pages.front(), QStringLiteral("Logo"))->image.cacheKey());
    }
    // The folder is removed with the PDF in it when `dir` goes out of scope.
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.pdf"));
    ASSERT_TRUE(PdfExporter().exportReport(r, path).ok);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The dictionary that describes an image in a PDF is readable text even when its pixels are
    // compressed, so counting this entry counts the images stored. One decoded picture shown on
    // three pages must be stored once.
    EXPECT_EQ(pdf.readAll().count("/Subtype /Image"), 1);
}
