// The five print and preview commands of the screen: all of them prepare
// the parameter listing afresh from the records the screen holds and show
// it in the report preview, from where it is printed or exported.
#include "TFrmNmECoPr.h"

#include "Application.h"
#include "DNmECoPr.h"
#include "DNmECoPrReporte.h"

void TFrmNmECoPr::BtnReporteClick(QObject* sender)
{
    (void)sender;
    zorvik::Application::guarded([this] { DtmNmECoPr.DtmNmECoPrReporte->mostrarListado(); });
}
