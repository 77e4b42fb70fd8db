// The twelve entry points: each converts the host's texts and hands over to
// the module. Each is the boundary to a host that may not be C++ at all:
// nothing is thrown past it; what fails is shown through the application
// object and the call returns its failure value. A call from a thread other
// than the one that loaded the module is refused the same way, at once.
#include "host/CNmECoPRExports.h"

#include "components/Application.h"
#include "components/UserError.h"
#include "host/Modulo.h"
#include "winstr/ComWideString.h"
#include "winstr/RuntimeStringRef.h"
#include "winstr/Utf16Text.h"

#include <array>
#include <limits>

using namespace zorvik::winstr;

namespace {

// These arrays live as long as the module stays loaded, which is what lets the W functions hand
// out bare pointers to them.
constexpr char16_t kServerGuidNet[] = u"{0A43000A-B9B8-402E-8375-0BDCEF58F46E}";
constexpr char16_t kServerNameNet[] = u"ZNmECoPRBD.ZNmECoPR";
constexpr char16_t kPublicKeyToken[] = u"9d27e4b0a3f61c58";

// Decimal notation with an optional sign, as the host's resize texts come.
std::int32_t aEntero(const QString& text)
{
    // Read as 64 bits first, so that a number too large for the result is refused instead of being
    // cut short: " 800 " gives 800, while "3000000000", "8.5" and an empty text throw.
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok, 10);
    if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        throw zorvik::UserError(QStringLiteral("'%1' no es un valor entero válido.").arg(text));
    return static_cast<std::int32_t>(n);
}

// The module's objects belong to the thread that loaded it: a call from
// another thread would wait on them, or worse. It is refused at once. The
// getServer functions read no state and answer on any thread.
bool enElHiloQueLoCargo() noexcept
{
    return zorvik::Application::onOwnThread(
        QStringLiteral("Llamada rechazada: el módulo CNmECoPR se llamó desde otro hilo; llame a sus funciones solo "
                       "desde el hilo que lo cargó."));
}

// Nothing here can fail, so the W getServer functions need no guard.
const char16_t* entregar(const char16_t** variable, const char16_t* constant) noexcept
{
    // A null variable is accepted; the host then takes the pointer from the return value. Either
    // way it points at the module's own constant, which the host must not free or write to.
    if (variable)
        *variable = constant;
    return constant;
}

} // namespace

namespace {

// Both families load the same way once their texts are read.
ZHandle cargar(ZHandle hostWindow, const std::array<QString, 8>& t)
{
    // The slots of t follow the parameter order of the two load functions. All eight are plain
    // QStrings, so a change of order in one place would compile and send, say, the user as the
    // server; change the three places together.
    CNmECoPR::ParametrosCarga p;
    p.ventanaHost = hostWindow;
    p.protocolo = t[0];
    p.alias = t[1];
    p.servidor = t[2];
    p.usuario = t[3];
    p.clave = t[4];
    p.empresa = t[5];
    p.extra = t[6];
    p.versionFecha = t[7];
    return CNmECoPR::Modulo::instancia().cargar(p);
}

} // namespace

ZHandle ZOpLoadDll(ZHandle hostWindow, ZComWideString protocol, ZComWideString alias, ZComWideString server,
                   ZComWideString user, ZComWideString password, ZComWideString company, ZComWideString extraParams,
                   ZComWideString versionAndDate)
{
    if (!enElHiloQueLoCargo())
        return ZHandle{0};
    return zorvik::Application::guarded(
        [&] {
            return cargar(hostWindow, {comWideStringToQString(protocol), comWideStringToQString(alias),
                                       comWideStringToQString(server), comWideStringToQString(user),
                                       comWideStringToQString(password), comWideStringToQString(company),
                                       comWideStringToQString(extraParams), comWideStringToQString(versionAndDate)});
        },
        ZHandle{0});
}

ZHandle ZORVIK_STDCALL ZOpLoadDllW(ZHandle hostWindow, const char16_t* protocol, const char16_t* alias,
                                   const char16_t* server, const char16_t* user, const char16_t* password,
                                   const char16_t* company, const char16_t* extraParams, const char16_t* versionAndDate)
{
    if (!enElHiloQueLoCargo())
        return ZHandle{0};
    return zorvik::Application::guarded(
        [&] {
            return cargar(hostWindow,
                          {utf16TextToQString(protocol), utf16TextToQString(alias), utf16TextToQString(server),
                           utf16TextToQString(user), utf16TextToQString(password), utf16TextToQString(company),
                           utf16TextToQString(extraParams), utf16TextToQString(versionAndDate)});
        },
        ZHandle{0});
}

void ZOpUnLoadDll()
{
    if (!enElHiloQueLoCargo())
        return;
    CNmECoPR::Modulo::instancia().descargar(); // shows its own errors
}

void CambiarTamano(std::int32_t a, std::int32_t b)
{
    if (!enElHiloQueLoCargo())
        return;
    zorvik::Application::guarded([&] { CNmECoPR::Modulo::instancia().cambiarTamano(a, b); });
}

void ZORVIK_STDCALL CambiarTamanoW(char16_t* a, char16_t* b)
{
    if (!enElHiloQueLoCargo())
        return;
    zorvik::Application::guarded([&] {
        const RuntimeStringRef ra(a);
        const RuntimeStringRef rb(b);
        const std::int32_t width = aEntero(ra.toQString());
        const std::int32_t height = aEntero(rb.toQString());
        CNmECoPR::Modulo::instancia().cambiarTamano(width, height);
    });
}

void CambiarAltura(std::int32_t h)
{
    if (!enElHiloQueLoCargo())
        return;
    zorvik::Application::guarded([&] { CNmECoPR::Modulo::instancia().cambiarAltura(h); });
}

void getServerGuidNet(ZComWideString* variable)
{
    // The view ends before the array's terminating zero, so the host's string gets the 38
    // characters of the GUID with its braces. The guard is needed here, unlike in the W form,
    // because the host's string is replaced rather than a pointer handed out.
    zorvik::Application::guarded([&] { replaceComWideString(variable, QStringView(kServerGuidNet)); });
}

void getServerNameNet(ZComWideString* variable)
{
    zorvik::Application::guarded([&] { replaceComWideString(variable, QStringView(kServerNameNet)); });
}

void getServerPublicT(ZComWideString* variable)
{
    zorvik::Application::guarded([&] { replaceComWideString(variable, QStringView(kPublicKeyToken)); });
}

// The host may read the result from the variable or from the return value; both are the same
// pointer.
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
