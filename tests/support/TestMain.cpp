// Shared main of every test binary: one QApplication per process, offscreen
// unless a platform was chosen, so that widget tests run without a display
// (gtest_discover_tests runs the binaries without the test environment).
// Built with ZORVIK_TEST_CORE_ONLY it makes a QCoreApplication instead, for
// the parts that must work without any screen.
#include <gtest/gtest.h>

#ifdef ZORVIK_TEST_CORE_ONLY
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/zorvik-runtime-") + QString::number(getuid());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    // What a user arranges (the places of windows) is kept apart for each
    // test process, so that no test opens a window where another left it.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    return RUN_ALL_TESTS();
}
