#pragma once
// The banded listing of the parameter records on the master report: one
// detail band per record with its fields and display names. Created and
// freed with the module; no command of the screen runs it.
#include "reports/TRptReporteMaestro.h"

#include <QPointer>

class TDtmNmECoPr;

namespace zreport {
class BandContext;
}

class TRptNmECoPr : public TRptReporteMaestro {
    Q_OBJECT
public:
    // Prints the records of `dataModule`'s QryNmECoPr; whoever creates
    // both (the module's load) hands it over.
    explicit TRptNmECoPr(TDtmNmECoPr& dataModule, QWidget* parent = nullptr);
    ~TRptNmECoPr() override;

    // The column header never prints in this listing.
    void ColumnHeaderBand1BeforePrint(zreport::BandContext& context) const;
    // Captions of the record type and of the kind of the record's
    // accounting code.
    void DetailBand1BeforePrint(zreport::BandContext& context) const;

private:
    void cambiarEncabezadoYResumen();
    void definirDetalle();

    QPointer<TDtmNmECoPr> dtm_; // guarded: printing after the data module went prints no captions
    const zreport::DataSetSource registros_;
};
