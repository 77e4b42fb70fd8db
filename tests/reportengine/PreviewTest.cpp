// The report preview: a form keeps one window per report, shows it again
// with the pages prepared last and the export formats the report offers;
// an export that fails says why through the application object.
#include "tests/reportengine/VectorSource.h"
#include "tests/support/MessageCapture.h"

#include "reports/core/PdfExporter.h"
#include "reports/core/Report.h"
#include "reports/core/RtfExporter.h"
#include "reports/view/PreviewWindow.h"
#include "reports/view/ReportPreview.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

using namespace zreport;
using zreport::test::VectorSource;

namespace {

// Rows run from 1 to the count given, one column NUM each. With 0 the loop adds nothing, giving a
// source that has the column but no rows.
VectorSource numbers(int rows)
{
    QList<QVariantList> r;
    for (int i = 1; i <= rows; ++i)
        r << QVariantList{i};
    return VectorSource({QStringLiteral("NUM")}, std::move(r));
}

// One block of 100 mm per row of data set Q: a Letter page holds two.
void defineBlocks(Report& report)
{
    ReportDefinition& d = report.definition();
    // An empty data set then gives a report without pages, the state the failed export below
    // depends on.
    d.printIfEmpty = false;
    Band data;
    data.name = QStringLiteral("Data");
    data.kind = BandKind::MasterData;
    data.heightMm = 100;
    // Only the name Q is set here. Each test binds a source to it through addDataSet, so the same
    // layout can print one row, five or none.
    data.dataSet = QStringLiteral("Q");
    data.objects.push_back(
        textObject(QStringLiteral("Num"), QRectF(0, 0, 50, 4), QStringLiteral("[Q.\"NUM\"]"), FontSpec{}));
    d.addBand(std::move(data));
}

// Titles come back in menu order, so a comparison also checks the order of the exporters. The
// window must have a button BtnExportar with a menu, as both are dereferenced directly.
QStringList exportMenu(const PreviewWindow& window)
{
    QStringList titles;
    for (const QAction* a : window.findChild<QToolButton*>(QStringLiteral("BtnExportar"))->menu()->actions())
        titles << a->text();
    return titles;
}

TEST(ReportPreview, aFormKeepsOneWindowPerReportShowingThePagesPreparedLast)
{
    // The report receives the addresses of these sources and exporters, so they are declared
    // before it and destroyed after it.
    const VectorSource one = numbers(1), five = numbers(5);
    const PdfExporter pdf;
    const RtfExporter rtf;
    QWidget form;
    Report report(nullptr, QStringLiteral("RptPrueba"));
    report.definition().name = QStringLiteral("Listado de prueba");
    defineBlocks(report);
    report.previewOptions().exporters = {&pdf, &rtf};

    report.definition().addDataSet(QStringLiteral("Q"), &one);
    report.prepareReport();
    PreviewWindow& first = showPreview(report, form);
    EXPECT_EQ(first.objectName(), QStringLiteral("RptPruebaPreview"));
    EXPECT_EQ(first.parentWidget(), &form) << "the form owns it";
    // It has a parent yet remains a top-level window: the form governs its lifetime without
    // embedding it.
    EXPECT_TRUE(first.isWindow());
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(first.windowTitle(), QStringLiteral("Vista previa - Listado de prueba"));
    EXPECT_EQ(first.report().pageCount(), 1);
    EXPECT_EQ(exportMenu(first), (QStringList{pdf.title(), rtf.title()}));

    first.close(); // the user closes it; it is only hidden
    // Q is bound a second time under the same name; the page count below holds only if the five
    // rows take the place of the single one.
    report.definition().addDataSet(QStringLiteral("Q"), &five);
    report.prepareReport();
    PreviewWindow& again = showPreview(report, form);
    // The addresses are compared, so an equal but newly created window would fail. It also means
    // that close() must not delete the window, since first is still in use.
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.isVisible());
    // Five rows at two per page fill 2 + 2 + 1, hence 3 pages.
    EXPECT_EQ(again.report().pageCount(), 3) << "the pages prepared last";
    EXPECT_EQ(again.report().pageCount(), report.preparedReport().pageCount());

    Report other(nullptr, QStringLiteral("RptOtro"));
    defineBlocks(other);
    other.definition().addDataSet(QStringLiteral("Q"), &one);
    other.prepareReport();
    PreviewWindow& second = showPreview(other, form);
    EXPECT_NE(&second, &first);
    EXPECT_EQ(second.objectName(), QStringLiteral("RptOtroPreview"));
    EXPECT_FALSE(second.findChild<QToolButton*>(QStringLiteral("BtnExportar"))->isEnabled()) << "no format offered";
    // One window for each of the two reports; showing the first report twice added none.
    EXPECT_EQ(form.findChildren<PreviewWindow*>().size(), 2);
}

TEST(ReportPreview, aFailedExportSaysWhyThroughTheApplicationObject)
{
    const VectorSource none = numbers(0), two = numbers(2);
    const PdfExporter pdf;
    QTemporaryDir dir;
    QWidget form;
    Report report(nullptr, QStringLiteral("RptPrueba"));
    defineBlocks(report);
    report.definition().addDataSet(QStringLiteral("Q"), &none);
    report.prepareReport();
    PreviewWindow& window = showPreview(report, form);

    // Created after the preview is shown, so the single message expected below comes from the
    // export alone.
    zorvik::test::MessageCapture messages;
    EXPECT_FALSE(window.exportTo(pdf, dir.filePath(QStringLiteral("vacio.pdf"))));
    // Asserted rather than expected, because front() on an empty list is undefined.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().front().kind, zorvik::MessageKind::Error);
    EXPECT_EQ(messages.messages().front().text, QStringLiteral("El reporte no tiene páginas."));

    // Without this the earlier error would still be held and the check for no messages would fail
    // after a good export.
    messages.clear();
    report.definition().addDataSet(QStringLiteral("Q"), &two);
    report.prepareReport();
    // The returned reference is ignored because the form reuses its window: the variable window
    // now shows the two-row pages.
    showPreview(report, form);
    EXPECT_TRUE(window.exportTo(pdf, dir.filePath(QStringLiteral("listado.pdf"))));
    EXPECT_TRUE(messages.isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("listado.pdf"))));
}

} // namespace
