// Qt's own texts (dialog buttons, the edit menus) are Spanish while the
// module is loaded into a host that left them in English, and the host's
// own translation stays when it has one.
#include "tests/hostpath/HostPath.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>

namespace hostpath {
namespace {

QString qtCancel()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

// The texts of the context menu an edit of the screen shows.
QStringList editMenuTexts(QLineEdit* edit)
{
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    return texts;
}

class QtTexts : public HostPathTest {};

TEST_P(QtTexts, areSpanishWhileTheModuleIsLoaded)
{
    ASSERT_EQ(qtCancel(), QStringLiteral("Cancel")) << "the host translates nothing";
    ASSERT_TRUE(load());
    EXPECT_EQ(qtCancel(), QStringLiteral("Cancelar"));
    showEditPanel();
    auto* edit = child<QLineEdit>(QStringLiteral("DBECodCont"));
    ASSERT_NE(edit, nullptr);
    const QStringList menu = editMenuTexts(edit);
    EXPECT_TRUE(menu.contains(QStringLiteral("Copiar"))) << menu.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(menu.contains(QStringLiteral("Seleccionar todo"))) << menu.join(QStringLiteral(", ")).toStdString();
    // The kind of a folder in a file dialog's list, a word Qt's catalogue lacks.
    const QTemporaryDir folder;
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(folder.path())), QStringLiteral("Carpeta"));
    unload();
    EXPECT_EQ(qtCancel(), QStringLiteral("Cancel")) << "the host gets its application back as it was";
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(folder.path())), QStringLiteral("Folder"));
}

TEST_P(QtTexts, keepTheHostsOwnTranslation)
{
    QTranslator french;
    ASSERT_TRUE(french.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&french);
    const QString hosts = qtCancel();
    ASSERT_NE(hosts, QStringLiteral("Cancel"));
    ASSERT_TRUE(load());
    EXPECT_EQ(qtCancel(), hosts);
    unload();
    EXPECT_EQ(qtCancel(), hosts);
    QCoreApplication::removeTranslator(&french);
}

INSTANTIATE_TEST_SUITE_P(Backends, QtTexts, ::testing::Values(Backend::SQLite), backendName);

} // namespace
} // namespace hostpath
