// Rules of single fields of the parameter record: the record's level, the
// bank entity and the accounting code.
#include "data/DNmECoPr.h"

#include "base/Ugnlibre.h"
#include "components/Application.h"
#include "components/UserError.h"
#include "data/NmECoPrRules.h"
#include "data/NmECoPrScreenControls.h"

namespace {
// Applies the rules that run while single fields are edited: a change of level fills or clears the
// branch code, an entity code must be found under type BAN, and an accounting code must exist for
// the current company. Both validators let null through and refuse a code by throwing UserError.
// The company is the application's tag, read anew on each call.
int currentCompany()
{
    return zorvik::Application::instance().tag();
}
} // namespace

void TDtmNmECoPr::QryNmECoPrTIP_ECPRChange(zorvik::Field& sender)
{
    // A company-level record has no branch of its own: its COD_SECC is the
    // company code and the branch controls are locked.
    const bool companyLevel = sender.asString() == QStringLiteral("E");
    if (NmECoPrScreenControls* s = screen())
        s->setBranchControlsLocked(companyLevel);
    if (companyLevel)
        QryNmECoPrCOD_SECC->setAsString(nmecopr::companyLevelBranch(currentCompany()));
    else
        QryNmECoPrCOD_SECC->clear();
}

void TDtmNmECoPr::QryNmECoPrCOD_ENTIValidate(zorvik::Field& sender, const QVariant& newValue)
{
    (void)sender;
    if (newValue.isNull())
        return;
    QryNmEntid->close();
    QryNmEntid->params().paramByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(currentCompany());
    QryNmEntid->params().paramByName(QStringLiteral("P_COD_ENTI")).setValue(newValue);
    QryNmEntid->params().paramByName(QStringLiteral("P_TIP_ENTI")).setAsString(QStringLiteral("BAN"));
    QryNmEntid->open();
    if (QryNmEntid->isEmpty()) {
        QryNmECoPrNIT_ENTI->clear();
        QryNmECoPrTIP_ENTI->clear();
        throw zorvik::UserError(nmecopr::bankEntityRefusal());
    }
    if (QryNmECoPrTIP_ENTI->isNull() && QryNmECoPrNIT_ENTI->isNull()) {
        QryNmECoPrNIT_ENTI->setValue(QryNmEntid->fieldByName(QStringLiteral("NIT_ENTI")).value());
        QryNmECoPrTIP_ENTI->setAsString(QStringLiteral("BAN"));
    }
}

void TDtmNmECoPr::QryNmECoPrCOD_CONTValidate(zorvik::Field& sender, const QVariant& newValue)
{
    (void)sender;
    if (newValue.isNull())
        return;
    Ugnlibre::DtmGnLibre().ReConsultar(*QryNmNccon, {currentCompany(), newValue});
    if (QryNmNccon->isEmpty())
        throw zorvik::UserError(nmecopr::accountingCodeRefusal(newValue));
}
