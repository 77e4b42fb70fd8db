/*
 * Keeps one fixed table of related-code kinds and answers questions about it. Both public
 * functions go through the same accessor, one listing the rows in table order and the other
 * searching them by key. They hand out pointers into the table, not copies, so callers must not
 * delete them.
 */
#include "data/RelatedFieldKind.h"

#include <array>

namespace {

const std::array<RelatedFieldKind, 4>& kinds()
{
    // Built on the first call and kept until static destruction, so row addresses stay stable.
    // Values fill the struct by position: reordering its fields means reordering every row.
    static const std::array<RelatedFieldKind, 4> table{{
        {QStringLiteral("COD_TNOM"), QStringLiteral("Clase de Nómina"), QStringLiteral("nm_tnomi"),
         QStringLiteral("cod_tnom"), QStringLiteral("nom_tnom"), QStringLiteral("Lista de Clases de Nómina"),
         QStringLiteral("select cod_empr, cod_tnom, nom_tnom from nm_tnomi where cod_empr = :codempr"),
         QStringLiteral("Clase de Nómina")},
        {QStringLiteral("COD_GPRO"), QStringLiteral("Grupo de Prototipos"), QStringLiteral("nm_gprot"),
         QStringLiteral("cod_gpro"), QStringLiteral("nom_gpro"), QStringLiteral("Lista de Grupo de Prototipos"),
         QStringLiteral("select cod_empr, cod_gpro, nom_gpro from nm_gprot where cod_empr = :codempr"),
         QStringLiteral("Grupo de Prototipos")},
        {QStringLiteral("COD_CCOS"), QStringLiteral("Centro de Costos"), QStringLiteral("gn_ccost"),
         QStringLiteral("cod_ccos"), QStringLiteral("nom_ccos"), QStringLiteral("Lista de Centros de Costos"),
         QStringLiteral("select cod_empr, cod_ccos, nom_ccos from gn_ccost where cod_empr = :codempr"),
         QStringLiteral("Centro de Costo")},
        {QStringLiteral("COD_GAST"), QStringLiteral("Gasto Contable"), QStringLiteral("nm_gacon"),
         QStringLiteral("cod_gast"), QStringLiteral("nom_gast"), QStringLiteral("Lista de Gastos Contable"),
         QStringLiteral("select cod_empr, cod_gast, nom_gast from nm_gacon where cod_empr = :codempr"),
         QStringLiteral("Gasto Contable")},
    }};
    return table;
}

} // namespace

QList<const RelatedFieldKind*> relatedFieldKinds()
{
    QList<const RelatedFieldKind*> out;
    // Iterating by reference matters: a copied k would leave dangling pointers in the list.
    for (const RelatedFieldKind& k : kinds())
        out.append(&k);
    return out;
}

const RelatedFieldKind* findRelatedFieldKind(const QString& camRela)
{
    // The first match wins, so a duplicate key further down would never be found. "COD_CCOS" gives
    // the third row; "cod_ccos" or an empty text gives null.
    for (const RelatedFieldKind& k : kinds())
        if (k.camRela == camRela)
            return &k;
    return nullptr;
}
