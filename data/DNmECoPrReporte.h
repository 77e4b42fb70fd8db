#pragma once
// The parameter listing of the data module: the report frxRptNmEcopr (page
// header with the company's logo, name and tax number, one block per
// parameter record, the record count, the footer with program and user),
// its report datasets, its get-value handler, its exports, and the step
// run before each record block. It prepares and exports; the screen shows
// the prepared pages in the report engine's preview.
#include "reports/dataset/DataSetSource.h"
#include "reports/core/ImageExporter.h"
#include "reports/core/PdfExporter.h"
#include "reports/core/RtfExporter.h"
#include "reports/core/XlsxExporter.h"

#include <QObject>
#include <QVariant>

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

    // Prepares the pages afresh from the records the screen holds now;
    // with `progress`, a cancel leaves no pages.
    const zreport::PreparedReport& prepararListado(zreport::PrepareProgress* progress = nullptr);
    // Prepares the pages afresh into a PDF, each written as it is made;
    // the pages prepared for the preview are left as they were.
    zreport::ExportResult exportarPdf(const QString& path);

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
    // The date format of [DATE], the application's as it is now.
    void tomarFormatoFecha();
    void definirReporte();
    void definirEncabezado();
    void definirDetalle();
    void definirResumenYPie();

    TDtmNmECoPr& dtm_;
};
