// The names of the codes of a record known only by its values, as the
// history keeps them: read by the same one-row statement that names a
// record of the grid, the related code from its kind's list kept, the
// fixed codes from their lists.
#include "data/DNmECoPr.h"

#include "components/Application.h"
#include "components/FieldType.h"
#include "data/RecordNamesStatement.h"
#include "data/RelatedFieldKind.h"

QHash<QString, QString> TDtmNmECoPr::nombresDeCodigos(const QHash<QString, QString>& valores)
{
    const auto v = [&](const char* column) { return valores.value(QLatin1String(column)).trimmed(); };
    prepareRecordNameParams();
    const auto set = [&](RecordNameParam at, const QString& text) {
        zorvik::ParamValue& param = recordNameParams_[at];
        param.value = text.isEmpty() ? QVariant() : zorvik::convertForField(text, param.type, param.name);
    };
    const bool entity = !v("COD_ENTI").isEmpty() && !v("TIP_ENTI").isEmpty();
    set(PCodEnti, entity ? v("COD_ENTI") : QString());
    set(PTipEnti, entity ? v("TIP_ENTI") : QString());
    set(PCodTerc, v("COD_PILA"));
    set(PCodSecc, v("COD_SECC"));
    set(PTipEcpr, v("COD_SECC").isEmpty() ? QString() : v("TIP_ECPR"));
    set(PCodCont, v("COD_CONT"));
    fetchRecordNames(zorvik::Application::instance().tag());

    QHash<QString, QString> names;
    const auto put = [&](const char* column, const QString& name) {
        if (!name.trimmed().isEmpty())
            names.insert(QLatin1String(column), name.trimmed());
    };
    if (entity)
        put("COD_ENTI", recordNameText(NomEnti));
    if (!v("COD_PILA").isEmpty())
        put("COD_PILA", recordNameText(NomTerc).trimmed() + QLatin1Char(' ') + recordNameText(ApeTerc).trimmed());
    if (v("TIP_ECPR") == QLatin1String("E"))
        put("COD_SECC", recordNameText(NomEmpr));
    if (v("TIP_ECPR") == QLatin1String("S"))
        put("COD_SECC", recordNameText(NomSecc));
    const QVariant kindName = recordNameValue(CamRela);
    const RelatedFieldKind* kind =
        kindName.isNull() || !kindName.isValid() ? nullptr : findRelatedFieldKind(recordNameText(CamRela));
    if (kind) {
        put("COD_CONT", recordNameText(NomCont));
        bool isCode = false;
        const int code = v("COD_CCOS").toInt(&isCode);
        if (isCode)
            put("COD_CCOS", relatedCodeName(*kind, code));
    }
    // The fixed codes, from the lists the screen's combos show.
    const auto listed = [&](const char* column, const zorvik::MemDataSet& list, const char* key, const char* name,
                            bool numeric) {
        if (!v(column).isEmpty()) {
            const QVariant keyValue = numeric ? QVariant(v(column).toInt()) : QVariant(v(column));
            put(column, list.lookup(QLatin1String(key), {keyValue}, QLatin1String(name)).toString());
        }
    };
    listed("TIP_CUEN", *CdsTipCuen, "TIP_CUEN", "NOM_TCUE", false);
    listed("MED_PAGO", *CdsMedioPago, "COD_MPAG", "NOM_MPAG", false);
    listed("TIP_EXDR", *CdsTipExpe, "COD_TEXP", "NOM_TEXP", true);
    put("TIP_ECPR", tipoEncabezado(v("TIP_ECPR")));
    return names;
}
