// Company change of the screen: after the base form has made the company
// current, opened its records and had the data module re-read the company
// header of the listing, four field labels are tied to the suite's related
// programs.
#include "screen/TFrmNmECoPr.h"

#include "base/Ugnnorma.h"
#include "components/CommaText.h"
#include "components/Connection.h"
#include "components/UserError.h"
#include "controls/ZInfoAyuda.h"

#include <QLabel>

namespace {

// The four related programs, in the order of the labels they belong to.
const QString kProgramas = QStringLiteral("\"ZGnInfSc\",\"ZNmNccon\",\"ZNmEntid\",\"ZGnTerce\"");

} // namespace

bool TFrmNmECoPr::cmbEmpresaChange(QObject* sender)
{
    // The user kept the record being typed: the company did not change.
    if (!TfrmFormaMaestro::cmbEmpresaChange(sender))
        return false;

    using namespace Ugnnorma;
    // The user type and code go by reference: what the server leaves in
    // them replaces the module's values.
    QVariantList args{QVariant(QVariantList{kProgramas}),
                      QStringLiteral("%1 %2 %3%4").arg(gStCodiUsua, gStPassUsua, gStCodiEmpr, gStTipoUsuario),
                      gStTipoUsuario, gStCodiUsua, QVariant()};
    DCOMCnction->call(QStringLiteral("BuscarPathProgramaArreglo"), args);
    gStTipoUsuario = args[2].toString();
    gStCodiUsua = args[3].toString();

    const QVariantList answer = args[4].toList();
    if (answer.isEmpty())
        throw zorvik::UserError(QStringLiteral("El servidor no devolvió las rutas de los programas relacionados."));
    QVariantList paths;
    for (const QString& entry : zorvik::splitCommaText(answer.first().toString()))
        paths.append(entry);

    ZInfoAyuda->AsignarEventosMouseDown({LblCodSecc, LblCodCont, LblCodEnti, LblCodPila}, paths);
    ZInfoAyuda->CrearLlavesInformacion(QStringLiteral("COD_SECC"), QStringLiteral("COD_SECC"), LblCodSecc);
    ZInfoAyuda->CrearLlavesInformacion(QStringLiteral("tip_enti;cod_enti"), QStringLiteral("TIP_ENTI;COD_ENTI"),
                                       LblCodEnti);
    ZInfoAyuda->CrearLlavesInformacion(QStringLiteral("cod_terc"), QStringLiteral("COD_PILA"), LblCodPila);
    return true;
}
