/*
 * Builds refusal texts and the ordered list of required fields from the arguments alone. Nothing
 * is checked or stored here: the caller tests the values and shows the message.
 */
#include "data/NmECoPrRules.h"

namespace nmecopr {

QString notNullMessage(const QString& what)
{
    return QStringLiteral("El campo ") + what +
           QStringLiteral(" no puede ser nulo. Seleccione un valor e intente de nuevo.");
}

QString bankEntityRefusal()
{
    return QStringLiteral("La Entidad seleccionada no existe o no es una entidad financiera...");
}

QString accountingCodeRefusal(const QVariant& code)
{
    // A null code leaves the brackets empty, "[]".
    return QStringLiteral("La  Contabilización [") + code.toString() + QStringLiteral("] ... No Existe.");
}

QString relatedCodeRefusal(const QString& caption, const QVariant& code)
{
    // One arg call fills %1 and %2 in a single pass; with chained calls, a code containing "%2"
    // would itself be replaced by the caption.
    return QStringLiteral("El código %1 no está en la lista de %2 de la empresa; elija uno de la lista e intente de "
                          "nuevo.")
        .arg(code.toString(), caption);
}

QList<RequiredField> requiredFields(const QString& relatedCaption)
{
    return {
        {QStringLiteral("COD_CCOS"), notNullMessage(relatedCaption)},
        {QStringLiteral("COD_ENTI"), notNullMessage(QStringLiteral("entidad"))},
        {QStringLiteral("COD_CUEN"), notNullMessage(QStringLiteral("cuenta"))},
        {QStringLiteral("TIP_CUEN"), notNullMessage(QStringLiteral("tipo de cuenta"))},
        {QStringLiteral("TIP_ENTI"), notNullMessage(QStringLiteral("tipo de entidad"))},
        {QStringLiteral("TIP_ECPR"), notNullMessage(QStringLiteral("tipo seccional"))},
    };
}

QString companyLevelBranch(int company)
{
    // No padding or digit grouping: company 7 gives "7".
    return QString::number(company);
}

} // namespace nmecopr
