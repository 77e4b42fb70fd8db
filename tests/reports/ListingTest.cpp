// The parameter listing as a reader sees it in its PDF: captions of the
// header type and of the related-field kind, footer, record count and the
// company header.
#include "tests/reports/ListingFixture.h"

#include "components/ClientDataSet.h"

#include <QRegularExpression>

using namespace zorvik;
using zorvik::test::Listing;

namespace {

// The caption printed under "Tipo Encabezado" in the value row of the
// block of branch `code` named `name` (trimmed; empty when none).
std::optional<QString> headerTypeOf(const QString& text, const QString& code, const QString& name)
{
    // An empty name adds nothing to the pattern, so the row must then end right after the code.
    // For "03" the blanks before the code satisfy both \s* and \s+, and the caption group captures
    // an empty text.
    const QString namePart = name.isEmpty() ? QString() : QStringLiteral("\\s+") + QRegularExpression::escape(name);
    // The code needs a blank before it and the name, or the line's end, after it, so "1" does not
    // match the row of "01". Code and name are escaped because they are plain text, not patterns.
    // The two-argument arg() fills both places in one pass, so a percent sign inside the first
    // value is not taken for a place marker.
    const QRegularExpression row(
        QStringLiteral("^\\s*(\\S*)\\s+%1%2\\s*$").arg(QRegularExpression::escape(code), namePart));
    for (const QString& line : zorvik::test::linesOf(text)) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch())
            return m.captured(1);
    }
    // No row at all differs from a row with a blank caption, which returns an empty string; the
    // caller relies on that for branch "03".
    return std::nullopt;
}

TEST(ParameterListing, printsTheHeaderTypeOfEachRecord)
{
    // Gives branch "03" a type that should print neither caption. The change has to be in the
    // database before the screen opens it, hence the constructor argument.
    Listing s({QStringLiteral("UPDATE NM_ECOPR SET TIP_ECPR = 'X' WHERE COD_EMPR = 1 AND COD_SECC = '03'")});
    const QString text = s.pdfText();
    struct Case {
        const char* code;
        const char* name;
        const char* caption;
    };
    // Branches "01" and "02" expect "Seccional", the company's own row expects "Empresa", and the
    // altered "03" expects a row with no caption.
    for (const Case& c : {Case{"01", "Sede Administrativa Popayán", "Seccional"},
                          Case{"02", "Seccional Santander de Quilichao", "Seccional"},
                          Case{"03", "", ""}, // no branch name either: the type is neither,
                          Case{"1", "Instituto Departamental de Salud del Cauca", "Empresa"}}) {
        const std::optional<QString> caption = headerTypeOf(text, QString::fromUtf8(c.code), QString::fromUtf8(c.name));
        // Stops the test here when the row is missing, since the optional is dereferenced next;
        // the whole text is printed to show what was extracted.
        ASSERT_TRUE(caption.has_value()) << c.code << " not found in\n" << text.toStdString();
        EXPECT_EQ(*caption, QString::fromUtf8(c.caption)) << c.code;
    }
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
}

// Checks the pairing of code, caption and name on the prepared pages, where each text still
// carries its object's name, and then that the same words reach the PDF.
TEST(ParameterListing, eachBlockIsCaptionedAndNamedInItsRecordsOwnKind)
{
    Listing s;
    // Kind 40 is only one of the kinds in company 1's records, so a listing that took its captions
    // from the screen's state would caption the blocks of 30, 11, 10 and 20 wrongly.
    s.dtm->ValidarCampoRelacionado(40); // prototype groups in force on the screen
    const zreport::ReportDefinition& d = s.report().frxRptNmEcopr->definition();
    // The objects are found by the expression they show, so the test does not depend on their
    // names in the definition. A fatal failure inside the helper ends only the helper; the PDF
    // checks below still run.
    zorvik::test::expectEachBlockInItsOwnKind(
        s.report().prepararListado(), zorvik::test::objectShowing(d, QStringLiteral("[QryNmEcopr.\"COD_CONT\"]")),
        zorvik::test::objectShowing(d, QStringLiteral("[gStCamRela2]")),
        zorvik::test::objectShowing(d, QStringLiteral("[QryNmEcopr.\"DtfNmbCamRela\"]")));
    // What a reader finds in the PDF.
    const QString text = s.pdfText();
    // This shows only that each name and caption occurs somewhere in the text; which block they
    // belong to was settled above.
    for (const zorvik::test::DemoRelatedCode& c : zorvik::test::kCompany1RelatedCodes) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.name))) << c.name;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.reportCaption))) << c.reportCaption;
    }
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
}

TEST(ParameterListing, relatedCaptionIsEmptyForAccountingCodesOfNoKind)
{
    // No record's accounting code is of one of the four kinds: no block has
    // a kind, and nothing resolves one.
    Listing s({QStringLiteral("UPDATE NM_ECOPR SET COD_CONT = 90 WHERE COD_EMPR = 1")});
    // Precondition: with code 90 in every record of the company the screen itself holds no related
    // column, so no caption can come from there.
    ASSERT_TRUE(s.dtm->gStCamRela().isEmpty());
    const QString text = s.pdfText();
    int labelRows = 0;
    for (const QString& line : zorvik::test::linesOf(text)) {
        // The related caption would share this row with the label, so a row that trims to the
        // label alone proves that the caption is empty.
        if (line.contains(QStringLiteral("Contabilización"))) {
            ++labelRows;
            EXPECT_EQ(line.trimmed(), QStringLiteral("Contabilización"));
        }
    }
    // Without this count the test would also pass if no label row had been found and the check in
    // the loop had never run.
    EXPECT_EQ(labelRows, s.records().recordCount());
}

TEST(ParameterListing, footerShowsProgramAndUserOnEveryPage)
{
    Listing s;
    const QString text = s.pdfText();
    // The page count comes from preparing the listing again, apart from the export whose text is
    // searched.
    const int pages = s.report().prepararListado().pageCount();
    // Five blocks take 5 x 6.3 = 31.5 cm. With a single page the checks below could not tell a
    // footer on every page from one on the first page only.
    ASSERT_GE(pages, 2) << "five blocks of 6.3 cm need a second page";
    // One occurrence per page is expected, so the total must equal the number of pages.
    EXPECT_EQ(zorvik::test::countOf(text, QStringLiteral("Zorvik: ZNmEcopr")), pages);
    EXPECT_EQ(zorvik::test::countOf(text, QStringLiteral("Usuario: ANA")), pages);
    EXPECT_EQ(Ugnnorma::gStCodiUsua, QStringLiteral("ANA"));
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(text.contains(QStringLiteral("Página: %1").arg(p))) << p;
    EXPECT_TRUE(text.contains(QStringLiteral("Fecha: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
}

TEST(ParameterListing, summaryCountsTheBlocksPrinted)
{
    // A new screen per company keeps one company's selection from affecting the next.
    for (int company : {1, 2, 3}) {
        Listing s;
        s.selectCompany(company);
        const QString text = s.pdfText();
        // The label is printed once in each block, so its occurrences count the blocks
        // independently of the printed total, which must agree with them and with the dataset.
        const int blocks = zorvik::test::countOf(text, QStringLiteral("Tipo Encabezado"));
        EXPECT_GT(blocks, 0);
        const QRegularExpression summary(QStringLiteral("Número de Registros de Detalle:\\s+(\\d+)"));
        const QRegularExpressionMatch m = summary.match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), blocks) << "company " << company;
        EXPECT_EQ(blocks, s.records().recordCount()) << "company " << company;
    }
}

TEST(ParameterListing, followsTheCompanyChosen)
{
    Listing s;
    ClientDataSet& header = *s.dtm->QryGnEmpre2;
    // Name and logo are taken before the switch because `header` refers to the live dataset, which
    // shows the new company's row afterwards.
    const QString firstName = header.fieldByName(QStringLiteral("NOM_EMPR")).displayText();
    const QImage firstLogo = QImage::fromData(header.fieldByName(QStringLiteral("BMP_REPO")).asBytes());
    // Exporting once for the first company makes the second export prove that nothing is carried
    // over from an earlier one.
    ASSERT_FALSE(s.pdfText().isEmpty());
    s.selectCompany(2);
    const QString name = header.fieldByName(QStringLiteral("NOM_EMPR")).displayText();
    const QString nit = header.fieldByName(QStringLiteral("NIT_EMPR")).displayText();
    // If both companies had the same name, the searches below would prove nothing.
    ASSERT_NE(name, firstName);
    const QString text = s.pdfText();
    EXPECT_TRUE(text.contains(name)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NIT: ") + nit)) << text.toStdString();
    EXPECT_FALSE(text.contains(firstName));

    const zreport::PreparedPage& page = s.report().prepararListado().pages.front();
    auto logo = std::find_if(page.items.begin(), page.items.end(),
                             [](const zreport::PreparedItem& i) { return i.name == QStringLiteral("Picture1"); });
    ASSERT_NE(logo, page.items.end());
    EXPECT_FALSE(logo->image.isNull());
    // Images of different formats compare as unequal in Qt even with the same pixels. Converting
    // both to one format makes the inequality speak of the picture itself.
    EXPECT_NE(logo->image.convertToFormat(QImage::Format_ARGB32), firstLogo.convertToFormat(QImage::Format_ARGB32))
        << "the logo of company 2";
}

TEST(ParameterListing, getValueAnswersItsFiveNamesExactly)
{
    Listing s;
    const TDtmNmECoPrReporte& r = s.report();
    // The format is set on the application object, so the expected date format does not depend on
    // the machine's settings.
    Application::instance().setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    struct Case {
        const char* name;
        QVariant expected;
    };
    // The last two cases must leave the value alone: "gstnomprog" differs from a known name only
    // in case, and "Otro" is not known.
    for (const Case& c : {Case{"gStDateFormat", QStringLiteral("dd/MM/yyyy")}, Case{"gSmCodEmpr", QVariant(qint32(1))},
                          Case{"gStCodUsua", QStringLiteral("ANA")}, Case{"gStNomProg", QStringLiteral("ZNmEcopr")},
                          Case{"gStCamRela", s.dtm->gStCamRela()}, Case{"gstnomprog", QStringLiteral("sin cambio")},
                          Case{"Otro", QStringLiteral("sin cambio")}}) {
        // The marker is set anew for each name, so an unanswered name is recognised by finding it
        // unchanged.
        QVariant value = QStringLiteral("sin cambio");
        r.frxRptNmEcoprGetValue(QString::fromUtf8(c.name), value);
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

TEST(ParameterListing, leavesTheScreensCursorWhereItWas)
{
    Listing s;
    // A row other than the first is chosen so that a cursor sent back to the start by the listing
    // would be noticed.
    s.records().moveTo(2);
    ASSERT_FALSE(s.pdfText().isEmpty());
    EXPECT_EQ(s.records().currentRow(), 2);
    // The listing must also leave open the datasets that the screen goes on using.
    EXPECT_TRUE(s.records().isActive());
    EXPECT_TRUE(s.dtm->QryGnEmpre2->isActive());
}

} // namespace
