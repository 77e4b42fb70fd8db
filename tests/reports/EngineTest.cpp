// The report engine alone: expressions, the count of printed bands, page
// breaks and page numbers, suppressed bands, growing and moving objects.
#include "VectorSource.h"

#include "BandContext.h"
#include "Expression.h"
#include "ReportDefinition.h"
#include "ReportRenderer.h"

#include <gtest/gtest.h>

using namespace zreport;
using zreport::test::VectorSource;

namespace {

// Gathers the texts in the order of the page's items. An object of a data band gives one text for
// each row printed on the page, so an empty list means that the object did not print there.
QStringList textsOf(const PreparedPage& page, const QString& object)
{
    QStringList out;
    for (const PreparedItem& item : page.items) {
        if (item.name == object)
            out << item.text;
    }
    return out;
}

// Returns the first match, or null when the object did not print. The pointer leads into the
// page's own items, so the page must outlive it.
const PreparedItem* itemOf(const PreparedPage& page, const QString& object)
{
    for (const PreparedItem& item : page.items) {
        if (item.name == object)
            return &item;
    }
    return nullptr;
}

Band band(const QString& name, BandKind kind, double height, std::vector<ReportObject> objects = {})
{
    Band b;
    b.name = name;
    b.kind = kind;
    b.heightMm = height;
    b.objects = std::move(objects);
    return b;
}

// The box starts at the band's left edge and is 4 mm high; top is measured inside the band, so
// objects of one band need tops at least 4 mm apart to stay clear of each other.
ReportObject text(const QString& name, const QString& t, double top = 0, double width = 50)
{
    return textObject(name, QRectF(0, top, width, 4), t, FontSpec{});
}

// Rows N = 1..n of one field NUM; a page header with the page number, a
// data band of `dataHeight` mm, a summary with the count and a footer.
struct Fixture {
    // The definition is given this member's address, so the source has to stay in place for as
    // long as the definition is used. Declared first, it is also destroyed last.
    VectorSource source;
    ReportDefinition def;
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
        // Ties the band to the data set registered above as Q, so that it prints once per row. The
        // expression in its text must use the same name.
        data.dataSet = QStringLiteral("Q");
        def.addBand(std::move(data));
        // COUNT takes the name of a band, here Data, and not that of the data set.
        def.addBand(band(QStringLiteral("Summary"), BandKind::Summary, 10,
                         {text(QStringLiteral("Count"), QStringLiteral("Total: [COUNT(Data)]"))}));
        def.addBand(band(QStringLiteral("Footer"), BandKind::PageFooter, 5,
                         {text(QStringLiteral("Foot"), QStringLiteral("Fin de página [PAGE#]"))}));
    }
};

TEST(ReportExpressions, substituteWhatTheyName)
{
    // The second field has a bracket in its name, to show that a bracket inside quotes does not
    // end the expression. Both data set names below share this source.
    VectorSource source({QStringLiteral("NIT_EMPR"), QStringLiteral("A]B")}, {{891580002, QStringLiteral("x")}});
    ReportDefinition def;
    def.addDataSet(QStringLiteral("QryGnEmpre"), &source);
    def.addDataSet(QStringLiteral("Q"), &source);
    def.scriptVariables[QStringLiteral("gStTipEcpr")] = QStringLiteral("Empresa");
    // The first variable has no stored value and gets one from onGetValue. The second is not
    // answered there, so its stored text, guardado, is what prints.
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
    // The cases cover both spellings of a field, script and report variables, and the built-in
    // names. An unknown name, an unknown field and an unclosed bracket print exactly as written,
    // without an error.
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
    // Each object is named after its own unexpanded text, which lets the check below find the
    // result of a case by that text. The texts must therefore differ from one another.
    for (const Case& c : cases)
        b.objects.push_back(text(QString::fromUtf8(c.text), QString::fromUtf8(c.text)));
    def.addBand(std::move(b));
    // A fixed moment is passed in, so the expected DATE and TIME do not depend on the clock.
    const PreparedReport report = ReportRenderer(def).prepare(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    ASSERT_EQ(report.pageCount(), 1);
    for (const Case& c : cases)
        EXPECT_EQ(textsOf(report.pages[0], QString::fromUtf8(c.text)), QStringList{QString::fromUtf8(c.expected)}) << c.text;
}

TEST(ReportExpressions, parseCountAndFieldReferences)
{
    // The keyword is matched in either case and the blanks around the band's name are dropped;
    // empty parentheses are not a count.
    EXPECT_EQ(parseCount(u"COUNT(MasterData1)"), QStringLiteral("MasterData1"));
    EXPECT_EQ(parseCount(u"count( DetailBand1 )"), QStringLiteral("DetailBand1"));
    EXPECT_FALSE(parseCount(u"COUNT()").has_value());
    const auto ref = parseFieldReference(u"QryNmEcopr.\"DtfNmbSecc\"");
    ASSERT_TRUE(ref.has_value());
    EXPECT_EQ(ref->dataSet, QStringLiteral("QryNmEcopr"));
    EXPECT_EQ(ref->field, QStringLiteral("DtfNmbSecc"));
    // A bare name has no data set part, so it is not taken for a field.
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
    // Two rows use 200 of the 234.4 mm and leave 34.4 mm, so the 10 mm summary still fits on the
    // first page. Three rows split 2 + 1 and five split 2 + 2 + 1. No rows still give one page,
    // with a total of 0.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{5, 3}}) {
        Fixture f(c.rows, 100);
        const PreparedReport r = ReportRenderer(f.def).prepare();
        ASSERT_EQ(r.pageCount(), c.pages) << c.rows << " rows";
        // Collected across all the pages, so that a row lost or repeated at a page break shows in
        // the comparison at the end.
        QStringList numbers;
        for (int p = 0; p < r.pageCount(); ++p) {
            EXPECT_EQ(textsOf(r.pages[p], QStringLiteral("Page")), QStringList{QStringLiteral("Página: %1").arg(p + 1)});
            EXPECT_EQ(textsOf(r.pages[p], QStringLiteral("Foot")), QStringList{QStringLiteral("Fin de página %1").arg(p + 1)});
            numbers << textsOf(r.pages[p], QStringLiteral("Num"));
            const PreparedItem* foot = itemOf(r.pages[p], QStringLiteral("Foot"));
            ASSERT_NE(foot, nullptr);
            // Item positions are measured from the top of the sheet, not from the margin: 279.4
            // less the 10 mm margin and the 5 mm footer is 264.4.
            EXPECT_NEAR(foot->rectMm.top(), 279.4 - 10 - 5, 0.01) << "footer at the bottom margin";
            // No item may start below the footer's top. The footer itself starts right at that
            // limit, hence the tolerance.
            for (const PreparedItem& item : r.pages[p].items)
                EXPECT_LE(item.rectMm.top(), 279.4 - 10 - 5 + 0.01) << item.name.toStdString();
        }
        QStringList expected;
        for (int i = 1; i <= c.rows; ++i)
            expected << QString::number(i);
        EXPECT_EQ(numbers, expected) << "every row once, in order";
        EXPECT_EQ(textsOf(r.pages.back(), QStringLiteral("Count")), QStringList{QStringLiteral("Total: %1").arg(c.rows)});
    }
}

TEST(ReportPages, summaryThatDoesNotFitGoesToANewPage)
{
    Fixture f(2, 115); // 20 + 2 × 115 = 250 of 254.4 usable: no room for 10 more
    const PreparedReport r = ReportRenderer(f.def).prepare();
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_TRUE(textsOf(r.pages[0], QStringLiteral("Count")).isEmpty());
    // The count carries over the page break: both rows printed on the first page.
    EXPECT_EQ(textsOf(r.pages[1], QStringLiteral("Count")), QStringList{QStringLiteral("Total: 2")});
}

TEST(ReportPages, suppressedBandsAreNotCounted)
{
    Fixture f(5, 20);
    // Runs for each row before its band prints and turns the band off for odd numbers. The handler
    // is set on the definition's own band, so it must be in place before the renderer prepares the
    // pages.
    f.def.band(QStringLiteral("Data"))->beforePrint = [](BandContext& c) {
        c.setPrint(c.fieldValue(QStringLiteral("Q"), QStringLiteral("NUM")).toInt() % 2 == 0);
    };
    const PreparedReport r = ReportRenderer(f.def).prepare();
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(textsOf(r.pages[0], QStringLiteral("Num")), (QStringList{QStringLiteral("2"), QStringLiteral("4")}));
    // Five rows were read but two bands printed, and COUNT gives the bands.
    EXPECT_EQ(textsOf(r.pages[0], QStringLiteral("Count")), QStringList{QStringLiteral("Total: 2")});
}

TEST(ReportPages, nothingPrintsWithoutRowsWhenTheReportSaysSo)
{
    Fixture f(0, 20);
    // With the default setting the same empty source gives one page, as the case of zero rows
    // above shows.
    f.def.printIfEmpty = false;
    EXPECT_TRUE(ReportRenderer(f.def).prepare().isEmpty());
}

TEST(ReportBands, beforePrintSetsVariablesAndCaptionsThatLast)
{
    Fixture f(3, 20);
    Band& data = *f.def.band(QStringLiteral("Data"));
    // Placed 5 and 10 mm down, the two added objects stay clear of the row number at the top of
    // the 20 mm band.
    data.objects.push_back(text(QStringLiteral("Var"), QStringLiteral("[gStPar]"), 5));
    data.objects.push_back(text(QStringLiteral("Label"), QStringLiteral("inicial"), 10));
    // The variable is set on every row and already shows in that row's own text. The caption is
    // changed on row 2 alone, so row 3 proves that the change lasts within a run.
    data.beforePrint = [](BandContext& c) {
        const int n = c.fieldValue(QStringLiteral("Q"), QStringLiteral("NUM")).toInt();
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
    EXPECT_EQ(textsOf(ReportRenderer(f.def).prepare().pages[0], QStringLiteral("Label")).value(0), QStringLiteral("inicial"));
}

TEST(ReportBands, growingTextPushesOverlappedObjectsAndStretchesTheBand)
{
    ReportDefinition def;
    Band header = band(QStringLiteral("Header"), BandKind::PageHeader, 10);
    // Lets the band grow past its 10 mm when its objects end lower.
    header.stretch = true;
    // The box spans 40 to 70 mm across, too narrow for the bold text, which has to wrap and grow
    // downwards from 3 mm.
    ReportObject name = textObject(QStringLiteral("Name"), QRectF(40, 3, 30, 5),
                                   QStringLiteral("Un nombre de empresa muy largo que ocupa varias líneas"),
                                   FontSpec{}.withBold());
    name.growToTallest = true;
    // Spans 50 to 80 mm across, so it lies partly under the name, and starts at 8 mm, just where
    // the name's box ends before growing.
    ReportObject below = textObject(QStringLiteral("Below"), QRectF(50, 8, 30, 4), QStringLiteral("NIT"), FontSpec{});
    below.moveDownWhenOverlapped = true;
    // Starts at 12 mm, where the object above ends as designed. Once that one has moved down, this
    // one must move again to clear it.
    ReportObject next = textObject(QStringLiteral("Next"), QRectF(40, 12, 30, 4), QStringLiteral("NOMINA"), FontSpec{});
    next.moveDownWhenOverlapped = true;
    // Carries the same flag but starts at 100 mm across, clear of the others, so it shows that the
    // overlap is judged sideways too.
    ReportObject aside = textObject(QStringLiteral("Aside"), QRectF(100, 8, 20, 4), QStringLiteral("Página"), FontSpec{});
    aside.moveDownWhenOverlapped = true;
    header.objects = {name, below, next, aside};
    def.addBand(std::move(header));
    def.addBand(band(QStringLiteral("After"), BandKind::Summary, 5, {text(QStringLiteral("After"), QStringLiteral("x"))}));
    // The page is copied out of the temporary report, because the pointers taken below lead into
    // its items.
    const PreparedPage page = ReportRenderer(def).prepare().pages.at(0);
    const PreparedItem* n = itemOf(page, QStringLiteral("Name"));
    const PreparedItem* b = itemOf(page, QStringLiteral("Below"));
    const PreparedItem* x = itemOf(page, QStringLiteral("Next"));
    const PreparedItem* a = itemOf(page, QStringLiteral("Aside"));
    const PreparedItem* after = itemOf(page, QStringLiteral("After"));
    // Stops the test here if an object did not print, before any of the pointers is followed.
    ASSERT_TRUE(n && b && x && a && after);
    EXPECT_GT(n->rectMm.height(), 10.0) << "three or more lines";
    EXPECT_NEAR(b->rectMm.top(), n->rectMm.bottom(), 0.01);
    EXPECT_NEAR(x->rectMm.top(), b->rectMm.bottom(), 0.01) << "pushed by the object pushed above it";
    // The header starts at the 10 mm top margin and the object lies 8 mm inside it.
    EXPECT_NEAR(a->rectMm.top(), 10 + 8, 0.01) << "beside the growing text: stays";
    EXPECT_NEAR(after->rectMm.top(), x->rectMm.bottom(), 0.01) << "the band stretched to its last object";
}

} // namespace
