// zhost: stands in for the suite's host program. Loads the module, shows its
// screen in a window of its own and unloads it when that window closes;
// without a display it saves a picture of the window instead.
#include "apps/zhost/HostError.h"
#include "apps/zhost/HostOptions.h"
#include "apps/zhost/HostWindow.h"
#include "apps/zhost/ModuleApi.h"
#include "apps/zhost/PluginLibrary.h"
#include "apps/zhost/RunMode.h"
#include "apps/zhost/Screenshot.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

void printLine(std::FILE* stream, const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

int run(QApplication& app, std::optional<zhost::PluginLibrary>& library)
{
    using namespace zhost;
    const HostOptions options = parseHostOptions(QCoreApplication::arguments(),
                                                 HostContext::forApplication(QCoreApplication::applicationDirPath()));
    if (options.showHelp) {
        printLine(stdout, hostHelpText());
        return 0;
    }
    for (const QString& warning : options.warnings)
        printLine(stderr, warning);
    const bool screenshot = !options.screenshotPath.isEmpty();
    const QString imagePath = QFileInfo(options.screenshotPath).absoluteFilePath();
    if (screenshot && !options.hasDisplay)
        printLine(stderr, QStringLiteral("No hay pantalla: se guarda una imagen de la pantalla en %1").arg(imagePath));

    library.emplace(options.libraryPath);
    HostWindow window(ModuleApi::resolve(*library));
    window.loadModule(options.load);

    int status = 0;
    if (screenshot) {
        // Timed from the first turn of the event loop, once the window has
        // been shown and laid out.
        QTimer::singleShot(options.screenshotDelayMs, &window, [&] {
            try {
                saveWindowImage(window, imagePath);
                printLine(stdout, imagePath);
            } catch (const HostError& e) {
                printLine(stderr, e.message());
                status = 1;
            }
            window.close();
        });
    } else if (options.closeAfterMs > 0) {
        QTimer::singleShot(options.closeAfterMs, &window, &QWidget::close);
    }
    window.show();
    const int loopStatus = app.exec();
    return status != 0 ? status : loopStatus;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool offscreen =
        !zhost::displayAvailable(QProcessEnvironment::systemEnvironment()) || zhost::screenshotRequested(arguments);
    if (offscreen) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Nobody can answer a box on a screen nobody sees: the module prints
        // its messages and takes the default answer instead.
        qputenv("ZORVIK_MENSAJES", "consola");
    }

    // Declared before the application object so that dlclose comes after it
    // is gone: objects the module left with the application run the
    // module's code while they are destroyed.
    std::optional<zhost::PluginLibrary> library;
    QApplication app(argc, argv);
    try {
        return run(app, library);
    } catch (const std::exception& e) {
        const QString message = QString::fromStdString(e.what());
        printLine(stderr, QStringLiteral("zhost: %1").arg(message));
        if (!offscreen)
            QMessageBox::critical(nullptr, QStringLiteral("zhost — CNmECoPR"), message);
        return 1;
    }
}
