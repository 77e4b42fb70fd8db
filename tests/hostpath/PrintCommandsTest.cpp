// The five print and preview commands of the screen: each shows the listing
// prepared afresh from the records the screen holds at that moment.
#include "tests/hostpath/HostPath.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>

namespace hostpath {
namespace {

class PrintCommands : public HostPathTest {};

TEST_P(PrintCommands, eachShowsFreshPagesOfTheRecordsShown)
{
    ASSERT_TRUE(load());
    showEditPanel();
    struct Command {
        const char* name;
        bool button; // a toolbar button, else a menu item
    };
    const Command commands[] = {{"spbReporte", true},
                                {"spbPreview", true},
                                {"Imprimir3", false},
                                {"PrepararPgina1", false},
                                {"Imprimir1", false}};
    int n = 0;
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        // A change just before the command must be on its pages.
        const QString marker = QStringLiteral("MARCA%1").arg(++n);
        click(QStringLiteral("nbEdit"));
        type(QStringLiteral("DBEdit11"), marker);
        click(QStringLiteral("nbPost"));
        ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();

        if (c.button)
            click(QString::fromLatin1(c.name));
        else
            trigger(QString::fromLatin1(c.name));
        QMainWindow* window = shownPreview();
        ASSERT_NE(window, nullptr) << "the preview is shown";
        const QString text = previewText(window, QDir(dataDirectory()).filePath(marker + QStringLiteral(".rtf")));
        EXPECT_TRUE(text.contains(marker)) << "the pages hold the record as it is now";
        EXPECT_FALSE(text.contains(QStringLiteral("MARCA%1").arg(n - 1)) && n > 1) << "not the pages of before";
        window->close();
        QApplication::processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PrintCommands, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
