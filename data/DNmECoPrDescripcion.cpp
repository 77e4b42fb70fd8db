// How the screen names a parameter record to the user, as in the delete
// question: its level and branch, accounting code, related code and account.
#include "data/DNmECoPr.h"

#include "components/Field.h"

QString TDtmNmECoPr::descripcionRegistro() const
{
    if (!QryNmECoPr->isActive() || QryNmECoPr->isEmpty())
        return {};
    QStringList parts;
    const auto add = [&parts](const QString& caption, const zorvik::Field* field) {
        if (const QString value = field->displayText().trimmed(); !field->isNull() && !value.isEmpty())
            parts << QStringLiteral("%1 %2").arg(caption, value);
    };
    // A company-level record's branch is the company itself: the level says it.
    if (QryNmECoPrTIP_ECPR->asString().trimmed() == QStringLiteral("E"))
        parts << QStringLiteral("Empresa");
    else
        add(QStringLiteral("Seccional"), QryNmECoPrCOD_SECC);
    add(QStringLiteral("Contabilización"), QryNmECoPrCOD_CONT);
    add(relatedFieldCaption(), QryNmECoPrCOD_CCOS);
    add(QStringLiteral("Cuenta"), QryNmECoPrCOD_CUEN);
    return parts.join(QStringLiteral(" · "));
}

QString TDtmNmECoPr::tipoEncabezado(const QString& tipEcpr)
{
    if (tipEcpr == QStringLiteral("E"))
        return QStringLiteral("Empresa");
    if (tipEcpr == QStringLiteral("S"))
        return QStringLiteral("Seccional");
    return {};
}
