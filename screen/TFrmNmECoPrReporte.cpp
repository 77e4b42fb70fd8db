// The five print and preview commands of the screen: all of them have the
// data module prepare the parameter listing afresh from the records the
// screen holds and show it in the report preview, from where it is printed
// or exported.
#include "TFrmNmECoPr.h"

#include "Application.h"
#include "DNmECoPr.h"
#include "DNmECoPrReporte.h"
#include "ReportPreview.h"

void TFrmNmECoPr::BtnReporteClick(QObject* sender)
{
    (void)sender;
    zorvik::Application::guarded([this] {
        TDtmNmECoPrReporte& listado = *DtmNmECoPr.DtmNmECoPrReporte;
        listado.prepararListado();
        zreport::showPreview(*listado.frxRptNmEcopr, *this);
    });
}
