#pragma once
// The parameter listing of the data module: the report frxRptNmEcopr (page
// header with the company's logo, name and tax number, one block per
// parameter record, the record count, the footer with program and user),
// its report datasets, its get-value handler, its exports, and the step
// run before each record block. It prepares and exports; the screen shows
// the prepared pages in the report engine's preview.
#include "reports/core/ImageExporter.h"
#include "reports/core/PdfExporter.h"
#include "reports/core/ReportTemplate.h"
#include "reports/core/RtfExporter.h"
#include "reports/core/XlsxExporter.h"
#include "reports/dataset/DataSetSource.h"

#include <QObject>
#include <QVariant>
#include <optional>

class TDtmNmECoPr;

namespace zreport {
class BandContext;
class PrepareProgress;
class Report;
struct PreparedReport;
} // namespace zreport

class TDtmNmECoPrReporte : public QObject {
    Q_OBJECT
public:
    // A child of the data module, living as long as it does.
    explicit TDtmNmECoPrReporte(TDtmNmECoPr& dataModule);
    ~TDtmNmECoPrReporte() override;

    // What the listing's and the grid's exported files are named after.
    static inline const QString kNombreArchivos = QStringLiteral("Parametros SIIF2");

    // Prepares the pages afresh from the records the screen holds now;
    // with `progress`, a cancel leaves no pages.
    const zreport::PreparedReport& prepararListado(zreport::PrepareProgress* progress = nullptr);
    // The pages as `layout` prints them, before it is kept (the designer's
    // preview); the next preparation takes the company's layout again.
    const zreport::PreparedReport& prepararConDiseno(const zreport::ReportTemplate& layout);
    // Prepares the pages afresh into a PDF, each written as it is made;
    // the pages prepared for the preview are left as they were.
    zreport::ExportResult exportarPdf(const QString& path);

    // The layout: the company's own when it keeps one (see the designer),
    // else the built-in one. Preparing and exporting take the company's
    // afresh, so that every user of the company prints the same listing.
    // Keeps `layout` as the company's (refused when it names a field or
    // variable the listing does not have); returns the refusal, if any.
    std::optional<QString> guardarDiseno(const zreport::ReportTemplate& layout);
    // Drops the company's layout; the built-in one is the listing's again
    // (and is returned).
    zreport::ReportTemplate restablecerDiseno();
    const zreport::ReportTemplate& disenoOriginal() const { return disenoOriginal_; }

    // Report variables by their exact names; any other name leaves `Value`.
    void frxRptNmEcoprGetValue(const QString& VarName, QVariant& Value) const;
    // Before each record block: the caption of the header type and of the
    // kind of the record's accounting code.
    void MasterData1OnBeforePrint(zreport::BandContext& context) const;

    zreport::Report* const frxRptNmEcopr;
    const zreport::DataSetSource frxDBNmEcopr;
    const zreport::DataSetSource frxDBGnEmpre2;
    const zreport::RtfExporter frxRTFExport1;
    const zreport::PdfExporter frxPDFExport1;
    const zreport::ImageExporter frxBMPExport1;
    const zreport::XlsxExporter frxXLSXExport1; // one row per parameter record

private:
    // Every record read, and the date format of [DATE], the application's
    // as it is now.
    void tomarRegistrosYFormato();
    // The company's layout, or the built-in one, onto the definition.
    void tomarDiseno();
    void definirReporte();
    void definirEncabezado();
    void definirDetalle();
    void definirResumenYPie();

    TDtmNmECoPr& dtm_;
    zreport::ReportTemplate disenoOriginal_;
};
