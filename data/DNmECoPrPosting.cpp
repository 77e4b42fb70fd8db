// Before a record is written: audit stamp, then the required fields.
#include "data/DNmECoPr.h"

#include "base/Ugnnorma.h"
#include "components/Application.h"
#include "components/UserError.h"
#include "data/NmECoPrRules.h"
#include "data/NmECoPrScreenControls.h"
#include "data/ServerDateTime.h"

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

    for (const nmecopr::RequiredField& c : nmecopr::requiredFields(relatedFieldCaption()))
        if (QryNmECoPr->fieldByName(c.field).isNull()) {
            if (NmECoPrScreenControls* s = screen())
                s->showRefusedField(c.field);
            throw zorvik::UserError(c.message);
        }
}
