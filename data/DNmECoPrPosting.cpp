// Before a record is written: audit stamp, then the required fields.
#include "data/DNmECoPr.h"

#include "base/Ugnnorma.h"
#include "components/Application.h"
#include "components/UserError.h"
#include "data/NmECoPrScreenControls.h"
#include "data/ServerDateTime.h"

namespace {

QString notNullMessage(const QString& what)
{
    return QStringLiteral("El campo ") + what +
           QStringLiteral(" no puede ser nulo. Seleccione un valor e intente de nuevo.");
}

} // namespace

void TDtmNmECoPr::QryNmECoPrBeforePost(zorvik::DataSet& dataSet)
{
    const bool inserting = dataSet.state() == zorvik::DataSetState::Insert;
    const bool editing = dataSet.state() == zorvik::DataSetState::Edit;

    // The stamp stays in the record when a check below refuses the post.
    if (inserting || editing) {
        QryNmECoPrACT_HORA->setValue(BuscarFechaServidor(QryNmECoPr->remoteServer()));
        QryNmECoPrACT_USUA->setAsString(Ugnnorma::gStCodiUsua);
    }
    if (inserting) {
        QryNmECoPrACT_ESTA->setAsString(QStringLiteral("A"));
        QryNmECoPrCOD_EMPR->setAsInteger(zorvik::Application::instance().tag());
    }
    if (editing)
        QryNmECoPrACT_ESTA->setAsString(QStringLiteral("M"));

    struct Check {
        const zorvik::Field* field;
        QString message;
    };
    const Check checks[] = {
        {QryNmECoPrCOD_CCOS, notNullMessage(relatedFieldCaption())},
        {QryNmECoPrCOD_ENTI, notNullMessage(QStringLiteral("entidad"))},
        {QryNmECoPrCOD_CUEN, notNullMessage(QStringLiteral("cuenta"))},
        {QryNmECoPrTIP_CUEN, notNullMessage(QStringLiteral("tipo de cuenta"))},
        {QryNmECoPrTIP_ENTI, notNullMessage(QStringLiteral("tipo de entidad"))},
        {QryNmECoPrTIP_ECPR, notNullMessage(QStringLiteral("tipo seccional"))},
    };
    for (const Check& c : checks)
        if (c.field->isNull()) {
            if (NmECoPrScreenControls* s = screen())
                s->showRefusedField(c.field->fieldName());
            throw zorvik::UserError(c.message);
        }
}
