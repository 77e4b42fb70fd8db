// The five print and preview commands of the screen: all of them have the
// data module prepare the parameter listing afresh from the records the
// screen holds and show it in the report preview, from where it is printed
// or exported.
#include "screen/TFrmNmECoPr.h"

#include "components/Application.h"
#include "data/DNmECoPr.h"
#include "data/DNmECoPrReporte.h"
#include "reports/view/PreparationProgress.h"
#include "reports/core/Report.h"
#include "reports/view/ReportPreview.h"

void TFrmNmECoPr::BtnReporteClick(QObject* sender)
{
    (void)sender;
    zorvik::Application::guarded([this] {
        TDtmNmECoPrReporte& listado = *DtmNmECoPr.DtmNmECoPrReporte;
        bool cancelled = false;
        {
            // A long listing shows its progress; the dialog goes before the preview comes.
            zreport::PreparationProgress shown(this, QStringLiteral("Vista previa"),
                                               listado.frxRptNmEcopr->previewOptions().progressAbovePages);
            listado.prepararListado(&shown.progress());
            cancelled = shown.progress().cancelled();
        }
        // A cancelled listing has no pages: the user is back on the screen as before.
        if (!cancelled)
            zreport::showPreview(*listado.frxRptNmEcopr, *this);
    });
}
