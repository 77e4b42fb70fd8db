/*
 * Finds columns of a table description by name or identity flag, turns a description into packet
 * columns, and holds four descriptions. Each is a function-local static, built on the first call
 * and returned by reference afterwards. The order of its column list matters: column indexes are
 * positions in it, rows are filled in it and the key columns are joined in it.
 */
#include "appserver/TableDef.h"

#include "appserver/StoredLayoutCheck.h"

namespace appsrv {

using zorvik::FieldType;

int TableDef::indexOf(const QString& column) const
{
    // TableProvider builds its SQL with the spelling found at this index, not with the one a
    // client sent, so cod_empr ends up as COD_EMPR.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TableDef::identityIndex() const
{
    // The first flagged column is the answer, so a description should flag one at most.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].identity)
            return i;
    return -1;
}

QList<zorvik::ColumnDef> TableDef::packetColumns() const
{
    QList<zorvik::ColumnDef> out;
    out.reserve(columns.size());
    // Packet column i is table column i. Label, check and identity flag stay behind, as the packet
    // has no place for them here.
    for (const ColumnSpec& c : columns)
        out.append({c.name, c.type, c.size, c.key});
    return out;
}

const TableDef& parameterTable()
{
    // Eight columns form the key, and requireKeys() wants a value in each. IDE_ECPR is not among
    // them: it ends the list with no check and the identity flag set. The empty last value means
    // that rows belong to no single user.
    static const TableDef t{
        QStringLiteral("NM_ECOPR"),
        {
            {QStringLiteral("ACT_USUA"), FieldType::FixedText, 8, false, QStringLiteral("Usuario")},
            {QStringLiteral("ACT_HORA"), FieldType::DateTime, 0, false, QStringLiteral("Fecha")},
            {QStringLiteral("ACT_ESTA"), FieldType::FixedText, 1, false, QStringLiteral("Operación")},
            {QStringLiteral("COD_EMPR"), FieldType::SmallInt, 0, true, QStringLiteral("Empresa")},
            {QStringLiteral("COD_SECC"), FieldType::FixedText, 10, true, QStringLiteral("Cod. Seccional")},
            {QStringLiteral("TIP_ECPR"), FieldType::FixedText, 1, true, QStringLiteral("Tipo Encabezado")},
            {QStringLiteral("COD_CCOS"), FieldType::SmallInt, 0, true, QStringLiteral("Campo Relacionado")},
            {QStringLiteral("TIP_ENTI"), FieldType::FixedText, 3, true, QStringLiteral("Tipo Entidad")},
            {QStringLiteral("COD_ENTI"), FieldType::SmallInt, 0, true, QStringLiteral("Cod. Entidad")},
            {QStringLiteral("NIT_ENTI"), FieldType::Double, 0, false, QStringLiteral("Nit Entidad")},
            {QStringLiteral("COD_CUEN"), FieldType::FixedText, 30, true, QStringLiteral("Nro. Cuenta")},
            {QStringLiteral("TIP_CUEN"), FieldType::FixedText, 3, true, QStringLiteral("Tipo de Cuenta")},
            {QStringLiteral("POS_CINS"), FieldType::FixedText, 128, false,
             QStringLiteral("Posición del Catálogo Institucional")},
            {QStringLiteral("CAR_GORD"), FieldType::FixedText, 16, false, QStringLiteral("Cargo Ordenador")},
            {QStringLiteral("MED_PAGO"), FieldType::FixedText, 2, false, QStringLiteral("Medio de Pago")},
            {QStringLiteral("NOM_EXDR"), FieldType::FixedText, 128, false, QStringLiteral("Nombre del Expedidor")},
            {QStringLiteral("TIP_EXDR"), FieldType::SmallInt, 0, false, QStringLiteral("Tipo Expedidor")},
            {QStringLiteral("CAR_GXDR"), FieldType::FixedText, 16, false, QStringLiteral("Cargo Expedidor")},
            {QStringLiteral("COD_PILA"), FieldType::Double, 0, false, QStringLiteral("Cod. PILA")},
            {QStringLiteral("COD_CONT"), FieldType::SmallInt, 0, false, QStringLiteral("Contabilización")},
            {QStringLiteral("IDE_ECPR"), FieldType::Integer, 0, false, QStringLiteral("Identidad del registro"),
             nullptr, true},
        },
        QStringLiteral("COD_EMPR"),
        {}};
    return t;
}

const TableDef& notesTable()
{
    // The record is named by text of up to 200 characters, so one table can serve forms whose own
    // keys differ. TXT_NOTA has size 0, which storedValue() takes as no limit of width.
    static const TableDef t{
        QStringLiteral("GN_NOTAS"),
        {
            {QStringLiteral("COD_EMPR"), FieldType::SmallInt, 0, true, QStringLiteral("Empresa")},
            {QStringLiteral("NOM_FORM"), FieldType::FixedText, 40, true, QStringLiteral("Forma")},
            {QStringLiteral("LLA_NOTA"), FieldType::FixedText, 200, true, QStringLiteral("Llave del registro")},
            {QStringLiteral("TXT_NOTA"), FieldType::Text, 0, false, QStringLiteral("Nota")},
            {QStringLiteral("ACT_USUA"), FieldType::FixedText, 8, false, QStringLiteral("Usuario")},
            {QStringLiteral("ACT_HORA"), FieldType::DateTime, 0, false, QStringLiteral("Fecha")},
        },
        QStringLiteral("COD_EMPR"),
        {}};
    return t;
}

const TableDef& savedFiltersTable()
{
    // Naming COD_USUA as the user column makes the rows personal: reads get a condition on the
    // user, and a change that names another user is refused. It has to stay a key column, as the
    // TableProvider constructor asserts.
    static const TableDef t{
        QStringLiteral("GN_FILTR"),
        {
            {QStringLiteral("COD_USUA"), FieldType::FixedText, 8, true, QStringLiteral("Usuario")},
            {QStringLiteral("COD_EMPR"), FieldType::SmallInt, 0, true, QStringLiteral("Empresa")},
            {QStringLiteral("NOM_FORM"), FieldType::FixedText, 40, true, QStringLiteral("Forma")},
            {QStringLiteral("NOM_FILT"), FieldType::FixedText, 60, true, QStringLiteral("Nombre del filtro")},
            {QStringLiteral("CRI_FILT"), FieldType::Text, 0, false, QStringLiteral("Criterios")},
            {QStringLiteral("ACT_USUA"), FieldType::FixedText, 8, false, QStringLiteral("Usuario")},
            {QStringLiteral("ACT_HORA"), FieldType::DateTime, 0, false, QStringLiteral("Fecha")},
        },
        QStringLiteral("COD_EMPR"),
        QStringLiteral("COD_USUA")};
    return t;
}

const TableDef& reportLayoutsTable()
{
    // DIS_REPO carries a check that storedValue() runs on each non-null value to be written; a
    // non-empty answer becomes the refusal. Original values skip it, so a row whose stored layout
    // would not pass can still be deleted or given a valid one.
    static const TableDef t{
        QStringLiteral("GN_DISRE"),
        {
            {QStringLiteral("COD_EMPR"), FieldType::SmallInt, 0, true, QStringLiteral("Empresa")},
            {QStringLiteral("NOM_REPO"), FieldType::FixedText, 60, true, QStringLiteral("Reporte")},
            {QStringLiteral("DIS_REPO"), FieldType::Text, 0, false, QStringLiteral("Diseño"), &storedLayoutRefusal},
            {QStringLiteral("ACT_USUA"), FieldType::FixedText, 8, false, QStringLiteral("Usuario")},
            {QStringLiteral("ACT_HORA"), FieldType::DateTime, 0, false, QStringLiteral("Fecha")},
        },
        QStringLiteral("COD_EMPR"),
        {}};
    return t;
}

} // namespace appsrv
