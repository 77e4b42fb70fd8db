// The dlopen holder and the resolution of the module's entry points.
#include "apps/zhost/PluginLibrary.h"
#include "apps/zhost/HostError.h"
#include "apps/zhost/ModuleApi.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <utility>

using zhost::HostError;
using zhost::ModuleApi;
using zhost::PluginLibrary;

namespace {

// Checks that a library stays mapped for as long as a PluginLibrary holds it, and that entry
// points are found by name or refused with a telling message. The lifetime tests ask the dynamic
// loader through stillLoaded, so they depend on nothing else in the process keeping the same
// library open. The failure tests run their action through errorOf and search the text it returns.
const QString kFake = QStringLiteral(ZHOST_FAKE_PLUGIN);
const QString kIncomplete = QStringLiteral(ZHOST_INCOMPLETE_PLUGIN);

// Whether the dynamic loader still has the library mapped, without loading it.
bool stillLoaded(const QString& path)
{
    void* const handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    // Without this the count would not fall to zero when the holder goes, and the later checks for
    // an unmapped library would fail.
    dlclose(handle); // drops the reference RTLD_NOLOAD just took
    return true;
}

// Gives an empty text when nothing is thrown, so a missing error fails the caller's search for a
// name. Exceptions other than HostError pass through.
QString errorOf(auto&& action)
{
    try {
        action();
    } catch (const HostError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(PluginLibrary, ClosesTheLibraryWhenTheHolderGoes)
{
    // Guards the starting point: a library already mapped would make the final check meaningless.
    ASSERT_FALSE(stillLoaded(kFake));
    {
        const PluginLibrary library(kFake);
        EXPECT_TRUE(stillLoaded(kFake));
        EXPECT_EQ(library.path(), kFake);
    }
    EXPECT_FALSE(stillLoaded(kFake));
}

TEST(PluginLibrary, AMoveHandsTheHandleOnAndTheSourceClosesNothing)
{
    std::optional<PluginLibrary> source(std::in_place, kFake);
    PluginLibrary target(std::move(*source));
    // The optional lets the moved-from holder be destroyed while the target lives. Were it to
    // close the handle too, the only reference would be gone and the next check would fail.
    source.reset();
    EXPECT_TRUE(stillLoaded(kFake));
    EXPECT_NE(target.symbol("ZOpUnLoadDll"), nullptr);
}

TEST(PluginLibrary, MoveAssignmentClosesTheLibraryItHeldBefore)
{
    PluginLibrary target(kIncomplete);
    // The temporary dies at the end of this statement, so the new library must survive its
    // destructor while the old one is closed.
    target = PluginLibrary(kFake);
    EXPECT_FALSE(stillLoaded(kIncomplete));
    EXPECT_TRUE(stillLoaded(kFake));
}

TEST(PluginLibrary, FailuresNameThePathOrTheSymbol)
{
    const QString missingPath = QStringLiteral("/nonexistent/libCNmECoPR.so");
    const QString openError = errorOf([&] { PluginLibrary library(missingPath); });
    EXPECT_TRUE(openError.contains(missingPath)) << openError.toStdString();

    const PluginLibrary library(kFake);
    const QString symbolError = errorOf([&] { (void)library.symbol("NoSuchEntryPoint"); });
    EXPECT_TRUE(symbolError.contains(QStringLiteral("NoSuchEntryPoint"))) << symbolError.toStdString();
}

TEST(ModuleApi, ResolvesAllTwelveEntryPointsByName)
{
    const PluginLibrary library(kFake);
    const ModuleApi api = ModuleApi::resolve(library);
    const std::pair<const char*, void*> entries[] = {
        {"ZOpLoadDll", reinterpret_cast<void*>(api.zOpLoadDll)},
        {"ZOpLoadDllW", reinterpret_cast<void*>(api.zOpLoadDllW)},
        {"ZOpUnLoadDll", reinterpret_cast<void*>(api.zOpUnLoadDll)},
        {"CambiarTamano", reinterpret_cast<void*>(api.cambiarTamano)},
        {"CambiarTamanoW", reinterpret_cast<void*>(api.cambiarTamanoW)},
        {"CambiarAltura", reinterpret_cast<void*>(api.cambiarAltura)},
        {"getServerGuidNet", reinterpret_cast<void*>(api.getServerGuidNet)},
        {"getServerNameNet", reinterpret_cast<void*>(api.getServerNameNet)},
        {"getServerPublicT", reinterpret_cast<void*>(api.getServerPublicT)},
        {"getServerGuidNetW", reinterpret_cast<void*>(api.getServerGuidNetW)},
        {"getServerNameNetW", reinterpret_cast<void*>(api.getServerNameNetW)},
        {"getServerPublicTW", reinterpret_cast<void*>(api.getServerPublicTW)},
    };
    for (const auto& [name, address] : entries) {
        SCOPED_TRACE(name);
        // Comparing addresses catches a field bound to the wrong name, such as cambiarTamano
        // holding CambiarTamanoW, which a check for null would miss.
        EXPECT_EQ(address, library.symbol(name));
    }
    // A resolved W entry point really is the library's: it answers.
    const char16_t* text = nullptr;
    // The entry point answers twice, through its return value and through the pointer it fills in.
    EXPECT_EQ(QString::fromUtf16(api.getServerNameNetW(&text)), QStringLiteral("Fake.Plugin"));
    EXPECT_NE(text, nullptr);
}

TEST(ModuleApi, RefusesALibraryThatLacksAnEntryPoint)
{
    const PluginLibrary library(kIncomplete);
    // One absent symbol is enough to make the whole resolution throw, so no caller receives a
    // table with a gap.
    const QString error = errorOf([&] { (void)ModuleApi::resolve(library); });
    EXPECT_TRUE(error.contains(QStringLiteral("CambiarAltura"))) << error.toStdString();
}
