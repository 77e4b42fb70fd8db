// The twelve entry points: each converts the host's texts and hands over to
// the module.
#include "CNmECoPRExports.h"

#include "ComWideString.h"
#include "Modulo.h"
#include "RuntimeStringRef.h"
#include "Utf16Text.h"
#include "UserError.h"

#include <limits>

using namespace zorvik::winstr;

namespace {

constexpr char16_t kServerGuidNet[] = u"{0A43000A-B9B8-402E-8375-0BDCEF58F46E}";
constexpr char16_t kServerNameNet[] = u"ZNmECoPRBD.ZNmECoPR";
constexpr char16_t kPublicKeyToken[] = u"9d27e4b0a3f61c58";

// Decimal notation with an optional sign, as the host's resize texts come.
std::int32_t aEntero(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok, 10);
    if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        throw zorvik::UserError(QStringLiteral("'%1' no es un valor entero válido.").arg(text));
    return static_cast<std::int32_t>(n);
}

const char16_t* entregar(const char16_t** variable, const char16_t* constant)
{
    if (variable)
        *variable = constant;
    return constant;
}

} // namespace

ZHandle ZOpLoadDll(ZHandle hostWindow, ZComWideString protocol, ZComWideString alias, ZComWideString server,
                   ZComWideString user, ZComWideString password, ZComWideString company,
                   ZComWideString extraParams, ZComWideString versionAndDate)
{
    CNmECoPR::ParametrosCarga p;
    p.ventanaHost = hostWindow;
    p.protocolo = comWideStringToQString(protocol);
    p.alias = comWideStringToQString(alias);
    p.servidor = comWideStringToQString(server);
    p.usuario = comWideStringToQString(user);
    p.clave = comWideStringToQString(password);
    p.empresa = comWideStringToQString(company);
    p.extra = comWideStringToQString(extraParams);
    p.versionFecha = comWideStringToQString(versionAndDate);
    return CNmECoPR::Modulo::instancia().cargar(p);
}

ZHandle ZORVIK_STDCALL ZOpLoadDllW(ZHandle hostWindow, const char16_t* protocol, const char16_t* alias,
                                   const char16_t* server, const char16_t* user, const char16_t* password,
                                   const char16_t* company, const char16_t* extraParams,
                                   const char16_t* versionAndDate)
{
    CNmECoPR::ParametrosCarga p;
    p.ventanaHost = hostWindow;
    p.protocolo = utf16TextToQString(protocol);
    p.alias = utf16TextToQString(alias);
    p.servidor = utf16TextToQString(server);
    p.usuario = utf16TextToQString(user);
    p.clave = utf16TextToQString(password);
    p.empresa = utf16TextToQString(company);
    p.extra = utf16TextToQString(extraParams);
    p.versionFecha = utf16TextToQString(versionAndDate);
    return CNmECoPR::Modulo::instancia().cargar(p);
}

void ZOpUnLoadDll()
{
    CNmECoPR::Modulo::instancia().descargar();
}

void CambiarTamano(std::int32_t a, std::int32_t b)
{
    CNmECoPR::Modulo::instancia().cambiarTamano(a, b);
}

void ZORVIK_STDCALL CambiarTamanoW(char16_t* a, char16_t* b)
{
    const RuntimeStringRef ra(a);
    const RuntimeStringRef rb(b);
    const std::int32_t width = aEntero(ra.toQString());
    const std::int32_t height = aEntero(rb.toQString());
    CNmECoPR::Modulo::instancia().cambiarTamano(width, height);
}

void CambiarAltura(std::int32_t h)
{
    CNmECoPR::Modulo::instancia().cambiarAltura(h);
}

void getServerGuidNet(ZComWideString* variable)
{
    replaceComWideString(variable, QStringView(kServerGuidNet));
}

void getServerNameNet(ZComWideString* variable)
{
    replaceComWideString(variable, QStringView(kServerNameNet));
}

void getServerPublicT(ZComWideString* variable)
{
    replaceComWideString(variable, QStringView(kPublicKeyToken));
}

const char16_t* ZORVIK_STDCALL getServerGuidNetW(const char16_t** variable)
{
    return entregar(variable, kServerGuidNet);
}

const char16_t* ZORVIK_STDCALL getServerNameNetW(const char16_t** variable)
{
    return entregar(variable, kServerNameNet);
}

const char16_t* ZORVIK_STDCALL getServerPublicTW(const char16_t** variable)
{
    return entregar(variable, kPublicKeyToken);
}
