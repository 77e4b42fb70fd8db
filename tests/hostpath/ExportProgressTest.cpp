// An export of the listing from the preview the loaded screen opens: its
// progress dialog counts the pages, Cancel leaves no file (nor a temporary
// one) in the folder, and an export left to run ends complete.
#include "tests/hostpath/HostPath.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>

namespace hostpath {
namespace {

class ExportProgress : public HostPathTest {
protected:
    QMainWindow* openPreview()
    {
        click(QStringLiteral("spbPreview"));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<QMainWindow*>(w);
                window && window->isVisible() && window->findChild<QMenu*>(QStringLiteral("MnuExportar")))
                return window;
        return nullptr;
    }
    static int pages(QMainWindow* window)
    {
        return window->findChild<QLabel*>(QStringLiteral("LblPaginas"))->text().section(QLatin1Char(' '), 2, 2).toInt();
    }
    void exportPdf(QMainWindow* window, const QString& path)
    {
        auto* menu = window->findChild<QMenu*>(QStringLiteral("MnuExportar"));
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String("Archivo PDF")) {
                boxes.saveAs(path);
                a->trigger();
                QApplication::processEvents();
                return;
            }
        FAIL() << "no PDF export in the menu";
    }
    QStringList folder(const QString& sub = QStringLiteral(".")) const
    {
        return QDir(dataDirectory() + QLatin1Char('/') + sub)
            .entryList({QStringLiteral("*.pdf*")}, QDir::Files | QDir::Hidden);
    }
};

TEST_P(ExportProgress, cancelLeavesNothingAndACompletedExportIsWhole)
{
    fillCompany(1500);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(load());
    QMainWindow* window = openPreview();
    ASSERT_NE(window, nullptr);
    const int pageCount = pages(window);
    ASSERT_GT(pageCount, 10) << "the listing is long enough to show its progress";
    const QString path = QDir(dataDirectory()).filePath(QStringLiteral("listado.pdf"));

    QString label;
    boxes.inDialog(QStringLiteral("DlgProgresoExportar"), [&label](QWidget* dialog) {
        label = dialog->findChild<QLabel*>()->text();
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->text() == QLatin1String("Cancelar"))
                b->click();
    });
    exportPdf(window, path);
    EXPECT_TRUE(label.startsWith(QStringLiteral("Exportando página ")) &&
                label.endsWith(QStringLiteral(" de %1…").arg(pageCount)))
        << label.toStdString();
    ASSERT_FALSE(label.isEmpty()) << "the progress was shown";
    EXPECT_TRUE(folder().isEmpty()) << folder().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << "a cancel is no error";

    // The user comes back to the listing later and lets the export run.
    window->close();
    QApplication::processEvents();
    window = openPreview();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QDir(dataDirectory()).mkdir(QStringLiteral("completo")));
    const QString whole = QDir(dataDirectory()).filePath(QStringLiteral("completo/listado.pdf"));
    exportPdf(window, whole);
    EXPECT_EQ(folder(QStringLiteral("completo")), QStringList{QStringLiteral("listado.pdf")});
    QFile pdf(whole);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF")) << "the file is complete";
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    EXPECT_EQ(QString::fromLatin1(bytes).count(page), pageCount) << "one page per page of the preview";
    window->close();
    QApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(Backends, ExportProgress, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace hostpath
