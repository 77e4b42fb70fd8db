// The five print and preview commands of the screen: all of them have the
// data module prepare the parameter listing afresh from the records the
// screen holds and show it in the report preview, from where it is printed
// or exported, or its layout changed in the designer: a layout saved there
// is the company's, printed by every user of it, until "Restablecer diseño"
// goes back to the built-in one.
#include "screen/TFrmNmECoPr.h"

#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "components/UserError.h"
#include "data/DNmECoPr.h"
#include "data/DNmECoPrReporte.h"
#include "reports/core/Report.h"
#include "reports/designer/DesignerWindow.h"
#include "reports/view/PreparationProgress.h"
#include "reports/view/PreviewWindow.h"
#include "reports/view/ReportPreview.h"

void TFrmNmECoPr::BtnReporteClick(QObject* sender)
{
    (void)sender;
    zorvik::Application::guarded([this] { mostrarListado(); });
}

void TFrmNmECoPr::mostrarListado()
{
    // Without a session there are no records and no company layout: one
    // message says why, instead of an empty listing.
    const zorvik::Connection* connection = DtmNmECoPr.QryNmECoPr->remoteServer();
    if (!connection || !connection->isConnected())
        throw zorvik::UserError(QStringLiteral("No hay conexión con el servidor de aplicaciones: no hay registros que "
                                               "listar. Vuelva a cargar la pantalla para iniciar la sesión."));
    if (!DtmNmECoPr.QryNmECoPr->isActive())
        throw zorvik::UserError(
            QStringLiteral("No hay una empresa abierta: elija una empresa para listar sus registros."));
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
    if (cancelled)
        return;
    zreport::PreviewWindow& preview = zreport::showPreview(*listado.frxRptNmEcopr, *this);
    preview.setEditHandler([this, &preview] { abrirDisenador(preview); });
}

void TFrmNmECoPr::abrirDisenador(zreport::PreviewWindow& preview)
{
    TDtmNmECoPrReporte& listado = *DtmNmECoPr.DtmNmECoPrReporte;
    // One designer at a time, on the layout the listing prints now.
    const QString name = QStringLiteral("DisenadorReporte");
    if (auto* open = preview.findChild<zreport::DesignerWindow*>(name, Qt::FindDirectChildrenOnly)) {
        open->raise();
        open->activateWindow();
        return;
    }
    zreport::ReportDefinition& definition = listado.frxRptNmEcopr->definition();
    auto* designer = new zreport::DesignerWindow(definition, zreport::ReportTemplate::of(definition), &preview);
    designer->setAttribute(Qt::WA_DeleteOnClose);
    // The preview behind shows the pages as they print now.
    const auto refrescar = [&listado, &preview] {
        preview.setReport(listado.prepararListado(), listado.frxRptNmEcopr->definition().name);
    };
    designer->setSaveHandler([&listado, refrescar](const zreport::ReportTemplate& layout) {
        std::optional<QString> refused = listado.guardarDiseno(layout);
        if (!refused)
            refrescar();
        return refused;
    });
    designer->setRestoreHandler([&listado, refrescar]() -> std::optional<zreport::ReportTemplate> {
        zreport::ReportTemplate builtIn = listado.restablecerDiseno();
        refrescar();
        return builtIn;
    });
    designer->setPreviewHandler([&listado, &preview](const zreport::ReportTemplate& layout) {
        preview.setReport(listado.prepararConDiseno(layout), listado.frxRptNmEcopr->definition().name);
        preview.show();
        preview.raise();
        preview.activateWindow();
    });
    designer->show();
    designer->raise();
    designer->activateWindow();
}
