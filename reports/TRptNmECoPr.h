#pragma once
// The banded listing of the parameter records on the master report: one
// detail band per record with its fields and display names. Created and
// freed with the module; no command of the screen runs it.
#include "TRptReporteMaestro.h"

#include <QPointer>
#include <memory>

class TDtmNmECoPr;

namespace zreport {
class BandContext;
}

class TRptNmECoPr : public TRptReporteMaestro {
    Q_OBJECT
public:
    // Reads the records of the data module "DtmNmECoPr" under the
    // application object, when there is one.
    explicit TRptNmECoPr(QWidget* parent = nullptr);
    ~TRptNmECoPr() override;

    // The data module whose QryNmECoPr the detail band prints.
    void setDataModule(TDtmNmECoPr* dataModule);

    // The column header never prints in this listing.
    void ColumnHeaderBand1BeforePrint(zreport::BandContext& context) const;
    // Captions of the record type and of the kind of the record's
    // accounting code.
    void DetailBand1BeforePrint(zreport::BandContext& context) const;

private:
    void cambiarEncabezadoYResumen();
    void definirDetalle();

    QPointer<TDtmNmECoPr> dtm_;
    std::unique_ptr<zreport::DataSetSource> registros_;
};
