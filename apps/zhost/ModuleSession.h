#pragma once
// One load of the module: ZOpLoadDllW in, ZOpUnLoadDll out, exactly once,
// also when the session is destroyed without an explicit unload. The library
// the entry points came from must outlive the session.
#include "apps/zhost/LoadParameters.h"
#include "apps/zhost/ModuleApi.h"

namespace zhost {

class ModuleSession {
public:
    explicit ModuleSession(const ModuleApi& api) noexcept
        : api_(api)
    {}
    ~ModuleSession();
    ModuleSession(const ModuleSession&) = delete;
    ModuleSession& operator=(const ModuleSession&) = delete;

    // Passes the nine load parameters (texts as zero-terminated UTF-16) and
    // returns the screen's window handle. Throws HostError when a load is
    // already in force or the module hands back no window; what the module
    // itself throws passes through unchanged.
    ZHandle load(ZHandle hostWindow, const LoadParameters& parameters);

    // CambiarTamano(width, height); nothing while not loaded.
    void resize(int width, int height) const;

    // ZOpUnLoadDll once per load; further calls do nothing.
    void unload();

    [[nodiscard]] bool loaded() const noexcept { return loaded_; }

private:
    ModuleApi api_;
    bool loaded_ = false;
};

} // namespace zhost
