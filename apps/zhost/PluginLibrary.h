#pragma once
// Owns one dlopen handle; dlclose runs when the holder goes. Move-only, so
// exactly one holder closes the library.
#include <QString>

#include <memory>

namespace zhost {

class PluginLibrary {
public:
    // Loads with every symbol bound now, so a library that cannot be used
    // fails here rather than at its first call. Throws HostError with the
    // loader's reason.
    explicit PluginLibrary(const QString& path);

    PluginLibrary(PluginLibrary&&) noexcept = default;
    PluginLibrary& operator=(PluginLibrary&&) noexcept = default;

    // The address of an exported symbol; throws HostError naming it when the
    // library does not export it.
    [[nodiscard]] void* symbol(const char* name) const;

    [[nodiscard]] const QString& path() const noexcept { return path_; }

private:
    struct Closer {
        void operator()(void* handle) const noexcept;
    };
    std::unique_ptr<void, Closer> handle_;
    QString path_;
};

} // namespace zhost
