#include "apps/zhost/ModuleSession.h"

#include "apps/zhost/HostError.h"

#include <string>

namespace zhost {

ModuleSession::~ModuleSession()
{
    try {
        unload();
    } catch (...) {
        // A destructor cannot report; the module's own unload has run as far
        // as it could.
    }
}

ZHandle ModuleSession::load(ZHandle hostWindow, const LoadParameters& p)
{
    if (loaded_)
        throw HostError(QStringLiteral("El módulo ya está cargado"));
    // The module copies the texts during the call; these copies only have to
    // live until it returns.
    const std::u16string protocol = p.protocol.toStdU16String();
    const std::u16string alias = p.alias.toStdU16String();
    const std::u16string server = p.server.toStdU16String();
    const std::u16string user = p.user.toStdU16String();
    const std::u16string password = p.password.toStdU16String();
    const std::u16string company = p.company.toStdU16String();
    const std::u16string extra = p.extraParams.toStdU16String();
    const std::u16string version = p.versionAndDate.toStdU16String();

    const ZHandle screen = api_.zOpLoadDllW(hostWindow, protocol.c_str(), alias.c_str(), server.c_str(), user.c_str(),
                                            password.c_str(), company.c_str(), extra.c_str(), version.c_str());
    // From here the module holds objects that only its unload frees.
    loaded_ = true;
    if (screen == 0)
        throw HostError(QStringLiteral("El módulo no devolvió la ventana de su pantalla"));
    return screen;
}

void ModuleSession::resize(int width, int height) const
{
    if (loaded_)
        api_.cambiarTamano(width, height);
}

void ModuleSession::unload()
{
    if (!loaded_)
        return;
    loaded_ = false; // an unload that throws is not retried
    api_.zOpUnLoadDll();
}

} // namespace zhost
