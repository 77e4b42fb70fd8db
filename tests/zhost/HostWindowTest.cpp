// The main window with the fake module: its handle goes to the load, the
// module's screen becomes part of the window, resizes reach the module and
// closing unloads it.
#include "apps/zhost/HostWindow.h"
#include "apps/zhost/HostError.h"
#include "apps/zhost/ModuleApi.h"
#include "apps/zhost/PluginLibrary.h"
#include "apps/zhost/Screenshot.h"
#include "tests/zhost/FakePluginLog.h"
#include "tests/zhost/FakePluginScreen.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using zhost::HostError;
using zhost::HostWindow;
using zhost::ModuleApi;
using zhost::PluginLibrary;

namespace {

class HostWindowTest : public ::testing::Test {
protected:
    // The library outlives every window made from it, as in zhost itself.
    FakePluginLog log;
    PluginLibrary library{QStringLiteral(ZHOST_FAKE_PLUGIN)};
    ModuleApi api = ModuleApi::resolve(library);

    std::vector<QJsonArray> resizes() const
    {
        std::vector<QJsonArray> result;
        for (const FakeCall& call : log.calls()) {
            if (call.name == QStringLiteral("CambiarTamano"))
                result.push_back(call.args);
        }
        return result;
    }
};

QWidget* fakeScreen()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == zhost_fake::kScreenName)
            return widget;
    }
    return nullptr;
}

} // namespace

TEST_F(HostWindowTest, LendsItsOwnHandleAndTakesTheScreenAsAChild)
{
    HostWindow window(api);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("zhost — CNmECoPR"));
    EXPECT_EQ(window.embedding(), HostWindow::Embedding::None);
    window.loadModule({});

    const std::vector<FakeCall> calls = log.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, QStringLiteral("ZOpLoadDllW"));
    EXPECT_EQ(calls[0].args.at(0).toInteger(), static_cast<qint64>(static_cast<ZHandle>(window.winId())));

    QWidget* const screen = fakeScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(window.embedding(), HostWindow::Embedding::SameProcess);
    EXPECT_EQ(window.embeddedWidget(), screen);
    EXPECT_EQ(screen->window(), &window);
    EXPECT_FALSE(screen->isWindow());
    EXPECT_EQ(window.size(), zhost_fake::kScreenSize); // the screen's own size
}

TEST_F(HostWindowTest, ForwardsEveryResizeAsWidthThenHeight)
{
    HostWindow window(api);
    window.loadModule({});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(731, 467);
    QTest::qWait(20);

    const std::vector<QJsonArray> sizes = resizes();
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front(), (QJsonArray{zhost_fake::kScreenSize.width(), zhost_fake::kScreenSize.height()}));
    EXPECT_EQ(sizes.back(), (QJsonArray{731, 467}));
    // The screen fills the window.
    EXPECT_EQ(window.embeddedWidget()->size(), QSize(731, 467));
}

TEST_F(HostWindowTest, ClosingUnloadsOnceAndTheModuleFreesItsScreen)
{
    HostWindow window(api);
    window.loadModule({});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.close();
    EXPECT_FALSE(window.moduleLoaded());
    EXPECT_EQ(window.embedding(), HostWindow::Embedding::None);
    EXPECT_EQ(fakeScreen(), nullptr);
    EXPECT_EQ(window.embeddedWidget(), nullptr);

    const int resizesBefore = static_cast<int>(resizes().size());
    window.resize(300, 200); // after the unload: not passed on
    window.show();
    window.close(); // a second close unloads nothing more
    EXPECT_EQ(log.count(QStringLiteral("ZOpUnLoadDll")), 1);
    EXPECT_EQ(static_cast<int>(resizes().size()), resizesBefore);
}

TEST_F(HostWindowTest, DestroyingTheWindowUnloadsBeforeItsChildrenGo)
{
    {
        HostWindow window(api);
        window.loadModule({});
    }
    // Had the window deleted the screen itself, the module's own delete in
    // its unload would have freed it a second time.
    EXPECT_EQ(log.names(), (QStringList{"ZOpLoadDllW", "ZOpUnLoadDll"}));
    EXPECT_EQ(fakeScreen(), nullptr);
}

TEST_F(HostWindowTest, AHandleThatIsNoWindowIsRefused)
{
    FakePluginLog nullHandle("null-handle");
    HostWindow window(api);
    EXPECT_THROW(window.loadModule({}), HostError);
    EXPECT_EQ(window.embedding(), HostWindow::Embedding::None);
    window.close();
    EXPECT_EQ(nullHandle.names(), (QStringList{"ZOpLoadDllW", "ZOpUnLoadDll"}));
}

TEST_F(HostWindowTest, AForeignWindowThatThePlatformCannotEmbedIsRefused)
{
    // Offscreen has no foreign windows; the handle is no widget either.
    FakePluginLog bare("qwindow");
    HostWindow window(api);
    EXPECT_THROW(window.loadModule({}), HostError);
    EXPECT_EQ(window.embedding(), HostWindow::Embedding::None);
    EXPECT_TRUE(window.moduleLoaded()); // the module holds its objects until the unload
    window.close();
    EXPECT_EQ(bare.names(), (QStringList{"ZOpLoadDllW", "ZOpUnLoadDll"}));
}

TEST_F(HostWindowTest, ThePictureShowsTheEmbeddedScreen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sub/folder/screen.png"));
    HostWindow window(api);
    window.loadModule({});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    zhost::saveWindowImage(window, path);
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), window.size() * window.devicePixelRatio());
    // The screen fills the window, so its colour is everywhere, corners
    // included.
    for (const QPoint& p : {QPoint(1, 1), image.rect().center(), image.rect().bottomRight() - QPoint(1, 1)})
        EXPECT_EQ(image.pixelColor(p), zhost_fake::kScreenColour) << p.x() << "," << p.y();
}

TEST_F(HostWindowTest, APictureThatCannotBeWrittenIsAnError)
{
    HostWindow window(api);
    window.loadModule({});
    EXPECT_THROW(zhost::saveWindowImage(window, QStringLiteral("/proc/no/such/place/x.png")), HostError);
}
