#pragma once
// The related codes of company 1's five demo records, each of the kind of
// its own accounting code. Codes 1 and 2 are in several kinds' lists, so a
// record named in another kind's list shows another name.
#include <QString>

namespace zorvik::test {

struct DemoRelatedCode {
    int codCont;
    int codCcos;
    const char* label;         // caption of LblCamRela
    const char* codeColumn;    // source column of the related lookup
    const char* reportCaption; // caption above the related code in the listings
    const char* name;          // DtfNmbCamRela
};

inline constexpr DemoRelatedCode kCompany1RelatedCodes[] = {
    {30, 100, "Centro de Costos", "cod_ccos", "Centro de Costo", "Dirección General"},
    {40, 1, "Grupo de Prototipos", "cod_gpro", "Grupo de Prototipos", "Personal Administrativo"},
    {11, 3, "Clase de Nómina", "cod_tnom", "Clase de Nómina", "Prima de Navidad"},
    {10, 1, "Clase de Nómina", "cod_tnom", "Clase de Nómina", "Nómina Mensual"},
    {20, 2, "Gasto Contable", "cod_gast", "Gasto Contable", "Contribuciones Inherentes a la Nómina"},
};

inline const DemoRelatedCode* demoRelatedCodeOf(int codCont)
{
    for (const DemoRelatedCode& c : kCompany1RelatedCodes)
        if (c.codCont == codCont)
            return &c;
    return nullptr;
}

} // namespace zorvik::test
