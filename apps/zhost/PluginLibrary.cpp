/*
 * Opens a shared library with dlopen, looks its symbols up with dlsym and turns the loader's error
 * text into HostError.
 */
#include "apps/zhost/PluginLibrary.h"

#include "apps/zhost/HostError.h"

#include <dlfcn.h>

namespace zhost {

namespace {
QString loaderReason()
{
    // dlerror clears the error as it returns it, so it is called once and the result kept.
    const char* reason = dlerror();
    return reason ? QString::fromLocal8Bit(reason) : QStringLiteral("motivo desconocido");
}
} // namespace

// unique_ptr skips the deleter for a null handle, so a failed open or a moved-from holder closes
// nothing.
void PluginLibrary::Closer::operator()(void* handle) const noexcept
{
    dlclose(handle);
}

PluginLibrary::PluginLibrary(const QString& path)
    : handle_(dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL)),
      path_(path)
{
    if (!handle_)
        throw HostError(QStringLiteral("No se puede cargar el módulo %1: %2").arg(path, loaderReason()));
}

void* PluginLibrary::symbol(const char* name) const
{
    dlerror(); // a symbol may legitimately be null: tell that apart by the error state
    void* const address = dlsym(handle_.get(), name);
    if (const char* reason = dlerror())
        throw HostError(QStringLiteral("El módulo %1 no exporta %2: %3")
                            .arg(path_, QString::fromLatin1(name), QString::fromLocal8Bit(reason)));
    return address;
}

} // namespace zhost
