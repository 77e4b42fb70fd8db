#pragma once
// The master banded report form of the suite's listings: company logo,
// name and tax number in the page header, audit columns at the right edge,
// the record count at the end, program, user and date format in the page
// footer. Listings derive from it and fill the detail band.
#include "reports/core/CsvExporter.h"
#include "reports/core/HtmlExporter.h"
#include "reports/core/TextExporter.h"
#include "reports/dataset/DataSetSource.h"

#include <QWidget>

namespace zorvik {
class ClientDataSet;
}
namespace zreport {
class Report;
struct PreparedReport;
} // namespace zreport

class TRptReporteMaestro : public QWidget {
    Q_OBJECT
public:
    explicit TRptReporteMaestro(QWidget* parent = nullptr);
    ~TRptReporteMaestro() override;

    // Prepares the report's pages afresh (nothing when there is no record).
    const zreport::PreparedReport& prepararPaginas();

    virtual void FormCreate(QObject* sender);
    virtual void QCKReporteBeforePrint(QObject* sender);

    zreport::Report* const QCKReporte;
    zorvik::ClientDataSet* const QryEmpresa;
    zorvik::ClientDataSet* const QryTemp;
    const zreport::TextExporter QRTextFilter1;
    const zreport::HtmlExporter QRHTMLFilter1;
    const zreport::CsvExporter QRCSVFilter1;

protected:
    static constexpr const char* kEmpresa = "QryEmpresa";

private:
    void definirReporte();
    const zreport::DataSetSource empresa_;
};
