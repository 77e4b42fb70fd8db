// The five lookup buttons of the edit panel: each checks what it needs,
// writes its list's statement for the current company and runs the lookup.
// The statements are composed from the company number and fixed names
// only; nothing the user typed goes into them.
#include "screen/TFrmNmECoPr.h"

#include "components/Application.h"
#include "components/DataSource.h"
#include "components/UserError.h"
#include "controls/DBEdit.h"
#include "controls/DBRadioGroup.h"
#include "controls/ZPField.h"
#include "data/DNmECoPr.h"
#include "lookup/DLLUFORM.h"

#include <QScopeGuard>

using namespace zorvik;

namespace {

QString empresa()
{
    return QString::number(Application::instance().tag());
}

} // namespace

void TFrmNmECoPr::conectarBusquedas()
{
    ZPFieldCodSecc->OnClick = [this](QObject* sender) { ZPFieldCodSeccClick(sender); };
    ZPFCodCont->OnClick = [this](QObject* sender) { ZPFCodContClick(sender); };
    ZPFCodCont->AssignSQL = [this](QObject* sender) { ZPFCodContAssignSQL(sender); };
    ZPFCamRela->OnClick = [this](QObject* sender) { ZPFCamRelaClick(sender); };
    ZPFieldCodEnti->OnClick = [this](QObject* sender) { ZPFieldCodEntiClick(sender); };
    ZPFieldCodPila->OnClick = [this](QObject* sender) { ZPFieldCodPilaClick(sender); };
    // The related lookup and its label describe the record shown: each move
    // to another record tells the data module, which leaves the kind of a
    // record being edited alone.
    connect(dtsFrm, &DataSource::dataChanged, this, [this](Field* field) {
        if (!field)
            Application::guarded([this] { DtmNmECoPr.SeguirCampoRelacionado(); });
    });
}

void TFrmNmECoPr::abrirBusqueda(ZPField& button, bool relatedCodes)
{
    // The list showed the names as stored now, which the records show from
    // then on, also when the user cancelled.
    const auto forget =
        qScopeGuard([this, relatedCodes] { Application::guarded([&] { DtmNmECoPr.forgetShownNames(relatedCodes); }); });
    AbrirCaptura(button);
}

void TFrmNmECoPr::ZPFieldCodSeccClick(QObject*)
{
    DBEdtCodSecc->setFocus();
    const ClientDataSet& records = *DtmNmECoPr.QryNmECoPr;
    if (!records.isEditing())
        return;
    if (records.fieldByName(QStringLiteral("TIP_ECPR")).isNull()) {
        DBRdgTipEcpr->setFocus();
        throw UserError(QStringLiteral("Debe seleccionar un tipo de encabezado..."));
    }
    ZPFieldCodSecc->SQL = {QStringLiteral(" SELECT COD_SECC, NOM_SECC  FROM GN_INFSC              WHERE (COD_EMPR = ") +
                           empresa() + QStringLiteral(") ")};
    abrirBusqueda(*ZPFieldCodSecc);
}

void TFrmNmECoPr::ZPFCodContClick(QObject* sender)
{
    ZPFCodContAssignSQL(sender);
    abrirBusqueda(*ZPFCodCont);
}

void TFrmNmECoPr::ZPFCodContAssignSQL(QObject*)
{
    ZPFCodCont->SQL.clear();
    ZPFCodCont->SQL << QStringLiteral("SELECT COD_CONT, NOM_CONT ") << QStringLiteral("FROM NM_NCCON")
                    << QStringLiteral("WHERE COD_EMPR =") + empresa()
                    << QStringLiteral(" AND CAM_RELA IN ('COD_TNOM','COD_GAST','COD_CCOS','COD_GPRO')");
}

void TFrmNmECoPr::ZPFCamRelaClick(QObject*)
{
    if (DtmNmECoPr.QryNmECoPr->fieldByName(QStringLiteral("COD_CONT")).isNull())
        throw UserError(QStringLiteral("Se Tiene que Asignar Primero la Contabilización."));
    // Before any kind has been resolved there are no names to list from;
    // a statement with empty names would only come back as a server error.
    if (DtmNmECoPr.gStCamRela().isEmpty() || DtmNmECoPr.gStNomRela().isEmpty() || DtmNmECoPr.gStTabRela().isEmpty())
        throw UserError(QStringLiteral("No se ha determinado el campo relacionado de la contabilización. "
                                       "Vuelva a asignar la contabilización."));
    ZPFCamRela->SQL.clear();
    ZPFCamRela->SQL << QStringLiteral("select ") + DtmNmECoPr.gStCamRela() + QStringLiteral(", ") +
                           DtmNmECoPr.gStNomRela()
                    << QStringLiteral("from ") + DtmNmECoPr.gStTabRela()
                    << QStringLiteral("where cod_empr = ") + empresa();
    abrirBusqueda(*ZPFCamRela, true);
}

void TFrmNmECoPr::ZPFieldCodEntiClick(QObject*)
{
    if (!DtmNmECoPr.QryNmECoPr->isEditing())
        return;
    ZPFieldCodEnti->SQL = {
        QStringLiteral(
            " SELECT TIP_ENTI, COD_ENTI, NIT_ENTI, NOM_ENTI  FROM NM_ENTID              WHERE (COD_EMPR = ") +
        empresa() + QStringLiteral(") AND ") + QStringLiteral(" (COD_SUCU = 0) AND ") +
        QStringLiteral(" (TIP_ENTI = 'BAN') ")};
    abrirBusqueda(*ZPFieldCodEnti);
}

void TFrmNmECoPr::ZPFieldCodPilaClick(QObject*)
{
    if (!DtmNmECoPr.QryNmECoPr->isEditing())
        return;
    ZPFieldCodPila->SQL = {
        QStringLiteral(" SELECT COD_TERC, NOM_TERC, APE_TERC  FROM GN_TERCE              WHERE (COD_EMPR = ") +
        empresa() + QStringLiteral(") ")};
    abrirBusqueda(*ZPFieldCodPila);
}
