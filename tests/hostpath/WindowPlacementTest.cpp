// The windows the screen opens fit the screen they open on, however small,
// and come back where the signed-in user left them, not where another user
// left theirs.
#include "tests/hostpath/HostPath.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QTest>

namespace hostpath {
namespace {

// These tests find the windows by object name among the application's top-level ones and check
// their geometry, both against the available screen and across a reload of the module. Only
// visible windows count, so one that was closed but still exists is not mistaken for a newly
// opened one. Null means that none is shown, and the tests assert this before using the result.
QMainWindow* shownWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(w); window && window->isVisible() && window->objectName() == name)
            return window;
    return nullptr;
}

class WindowPlacement : public HostPathTest {
protected:
    // QSettings::setPath() does not affect settings objects that already exist, so it is called
    // before the test loads the screen.
    void SetUp() override
    {
        HostPathTest::SetUp();
        // The user's settings go to a folder of the test's own.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
    }
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    QMainWindow* openPreview() const
    {
        click(QStringLiteral("spbPreview"));
        return shownWindow(QStringLiteral("frxRptNmEcoprPreview"));
    }

private:
    // The folder is new for each test and is removed with the fixture, so no test starts with a
    // placement that another one saved.
    QTemporaryDir settingsDir_;
};

TEST_P(WindowPlacement, previewDesignerAndLookupOpenWithinTheScreen)
{
    ASSERT_TRUE(load());
    QMainWindow* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(available().contains(preview->frameGeometry()))
        << "preview at " << preview->frameGeometry().width() << "x" << preview->frameGeometry().height();

    preview->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    preview->findChild<QAction*>(QStringLiteral("ActEditarDiseno"))->trigger();
    QMainWindow* designer = shownWindow(QStringLiteral("DisenadorReporte"));
    ASSERT_NE(designer, nullptr);
    EXPECT_TRUE(available().contains(designer->frameGeometry()))
        << "designer at " << designer->frameGeometry().width() << "x" << designer->frameGeometry().height();
    designer->close();
    preview->close();

    showEditPanel();
    click(QStringLiteral("nbInsert"));
    // Filled by the handler while the click below runs. A default QRect is invalid, so the check
    // after the click also fails if the dialog never opened.
    QRect lookup;
    boxes.inDialog(QStringLiteral("Captura"), [&](QWidget* dialog) {
        lookup = dialog->frameGeometry();
        QMetaObject::invokeMethod(dialog, "reject");
    });
    click(QStringLiteral("ZPFCodCont"));
    EXPECT_TRUE(lookup.isValid());
    EXPECT_TRUE(available().contains(lookup));
    click(QStringLiteral("nbCancel"));
}

TEST_P(WindowPlacement, thePreviewComesBackWhereItsUserLeftIt)
{
    if (isPostgres())
        GTEST_SKIP() << "the throwaway server has one user who signs in";
    ASSERT_TRUE(load());
    QMainWindow* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    // geometry() leaves out the window's frame, just as setGeometry() does, so the comparisons
    // below are of like rectangles. It is taken before this test has stored a placement and so
    // serves as the default one.
    const QRect first = preview->geometry();
    const QRect moved(available().topLeft() + QPoint(40, 50), QSize(420, 300));
    // If both were equal, coming back to `moved` would prove nothing.
    ASSERT_NE(first, moved);
    preview->setGeometry(moved); // as the user drags and sizes it
    preview->close();
    unload();

    ASSERT_TRUE(load());
    preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->geometry(), moved);
    preview->close();
    unload();

    ASSERT_TRUE(load({QStringLiteral("CARLOS"), QStringLiteral("Nomina.Demo2")}));
    preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->geometry(), first) << "another user's preview opens where it first opens";
    preview->close();
}

INSTANTIATE_TEST_SUITE_P(Backends, WindowPlacement, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace hostpath
