// The listing's long jobs from the loaded screen: the preparation that the
// print command starts shows its progress and a cancel brings the user
// back to the screen with no preview; an export from the preview counts
// its pages, Cancel leaves no file (nor a temporary one) in the folder,
// and an export left to run ends complete, with the preview's outline as
// its bookmarks.
#include "tests/hostpath/HostPath.h"
#include "tests/support/PdfReadBack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

namespace hostpath {
namespace {

// Fixture for the preview's long jobs, run against each backend. A test plans a dialog handler in
// `boxes` before the action that opens the dialog, and reads what the handler captured once the
// action has returned.
class ExportProgress : public HostPathTest {
protected:
    // Null when the click brings up no preview, so callers assert on the result before using it.
    QMainWindow* openPreview()
    {
        click(QStringLiteral("spbPreview"));
        return shownPreview();
    }
    // ZORVIK_PICTURES=<folder> keeps a picture of the whole screen with
    // `window` on it, to look at.
    static void keepPicture(QWidget* window)
    {
        if (const QString dir = qEnvironmentVariable("ZORVIK_PICTURES");
            !dir.isEmpty() && QTest::qWaitForWindowExposed(window)) {
            QTest::qWait(300); // painted on the X server too
            // Window id 0 grabs the whole screen, not just the window. The file is named after the
            // object, so a later picture of a window with the same name replaces the earlier one.
            window->screen()->grabWindow(0).save(QDir(dir).filePath(window->objectName() + QStringLiteral(".png")));
        }
    }
    // Copies the progress text into the caller's `label` before clicking, because the test reads
    // it after the job has ended. An empty `label` afterwards tells the test that the dialog never
    // came up.
    static void cancelIn(QWidget* dialog, QString& label)
    {
        label = dialog->findChild<QLabel*>()->text();
        keepPicture(dialog);
        // The button is found by its caption; when none reads "Cancelar" nothing is clicked and
        // the job runs on.
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->text() == QLatin1String("Cancelar"))
                b->click();
    }
    // Takes the third space-separated word of the label as the total: a text of the form "1 de
    // 500" gives 500. A shorter text, or a third word that is no number, gives 0.
    static int pages(QMainWindow* window)
    {
        return window->findChild<QLabel*>(QStringLiteral("LblPaginas"))->text().section(QLatin1Char(' '), 2, 2).toInt();
    }
    // A failed assertion here ends only this helper, not the test that called it, so the tests
    // check the outcome of the export themselves.
    void exportPdf(QMainWindow* window, const QString& path)
    {
        auto* menu = window->findChild<QMenu*>(QStringLiteral("MnuExportar"));
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String("Archivo PDF")) {
                // The answer to the file dialog has to be planned first, since triggering the
                // action is what opens it.
                boxes.saveAs(path);
                a->trigger();
                QApplication::processEvents();
                return;
            }
        FAIL() << "no PDF export in the menu";
    }
    // The trailing star and the Hidden flag also catch leftovers such as "listado.pdf.tmp" or
    // ".listado.pdf". Subfolders are not searched.
    QStringList folder(const QString& sub = QStringLiteral(".")) const
    {
        return QDir(dataDirectory() + QLatin1Char('/') + sub)
            .entryList({QStringLiteral("*.pdf*")}, QDir::Files | QDir::Hidden);
    }
};

// Exports the same listing twice, first cancelled and then left to run. The page count read from
// the first preview is the measure for both the progress text and the finished file, so the data
// must not change in between.
TEST_P(ExportProgress, cancelLeavesNothingAndACompletedExportIsWhole)
{
    fillCompany(1500);
    // fillCompany asserts inside a helper, which does not stop this test by itself.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(load());
    QMainWindow* window = openPreview();
    ASSERT_NE(window, nullptr);
    const int pageCount = pages(window);
    ASSERT_GT(pageCount, 10) << "the listing is long enough to show its progress";
    const QString path = QDir(dataDirectory()).filePath(QStringLiteral("listado.pdf"));

    QString label;
    // `label` is captured by reference and filled while exportPdf runs below, so it has to outlive
    // that call.
    boxes.inDialog(QStringLiteral("DlgProgresoExportar"), [&label](QWidget* dialog) { cancelIn(dialog, label); });
    exportPdf(window, path);
    // Only the two ends of the text are compared, because the page on which the cancel lands is
    // not fixed. With 500 pages, "Exportando página 3 de 500…" passes.
    EXPECT_TRUE(label.startsWith(QStringLiteral("Exportando página ")) &&
                label.endsWith(QStringLiteral(" de %1…").arg(pageCount)))
        << label.toStdString();
    ASSERT_FALSE(label.isEmpty()) << "the progress was shown";
    EXPECT_TRUE(folder().isEmpty()) << folder().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << "a cancel is no error";

    // The user comes back to the listing later and lets the export run.
    window->close();
    // Lets the close take effect before the next preview is looked for, as shownPreview returns
    // the first visible one it meets.
    QApplication::processEvents();
    window = openPreview();
    ASSERT_NE(window, nullptr);
    // A folder of its own keeps this export apart from the cancelled one, so the exact listing
    // below proves that one file and no temporary remains.
    ASSERT_TRUE(QDir(dataDirectory()).mkdir(QStringLiteral("completo")));
    const QString whole = QDir(dataDirectory()).filePath(QStringLiteral("completo/listado.pdf"));
    exportPdf(window, whole);
    EXPECT_EQ(folder(QStringLiteral("completo")), QStringList{QStringLiteral("listado.pdf")});
    QFile pdf(whole);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF")) << "the file is complete";
    // The lookahead leaves out the "/Type /Pages" nodes of the page tree, which would otherwise
    // raise the count. Counting like this relies on the page objects standing uncompressed in the
    // file.
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    EXPECT_EQ(QString::fromLatin1(bytes).count(page), pageCount) << "one page per page of the preview";
    window->close();
    QApplication::processEvents();
}

// Cancels the preparation from its own dialog, checks that the screen is as it was, then prints
// again to show that the cancel left nothing behind that spoils the next run.
TEST_P(ExportProgress, aCancelledPreparationShowsNoPreviewAndTheScreenGoesOn)
{
    fillCompany(1500);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(load());
    // Later checks use the count the grid shows, not the 1500 asked for.
    const int records = rowsShown();
    ASSERT_GE(records, 1500);

    QString label;
    boxes.inDialog(QStringLiteral("DlgProgresoPreparar"), [&label](QWidget* dialog) {
        EXPECT_EQ(QApplication::activeModalWidget(), dialog) << "nothing else takes input meanwhile";
        cancelIn(dialog, label);
    });
    click(QStringLiteral("spbPreview"));
    // "Preparando página 12 (registro 34 de 1500)…" yields 12, 34 and 1500. An empty label, when
    // no dialog appeared, does not match and fails just below.
    const QRegularExpression shown(QStringLiteral("^Preparando página (\\d+) \\(registro (\\d+) de (\\d+)\\)…$"));
    const QRegularExpressionMatch m = shown.match(label);
    ASSERT_TRUE(m.hasMatch()) << "the progress was shown: " << label.toStdString();
    EXPECT_GT(m.captured(1).toInt(), 3) << "only a listing of more than a few pages shows it";
    EXPECT_LT(m.captured(2).toInt(), records) << "cancelled before the end";
    EXPECT_EQ(m.captured(3).toInt(), records);

    // Back on the screen as before: no preview of half the pages, no box,
    // no dialog left, the screen enabled with its records.
    EXPECT_EQ(shownPreview(), nullptr);
    EXPECT_TRUE(boxes.texts().isEmpty()) << "a cancel is no error";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // A progress dialog may still exist as a hidden child of the screen; only a visible one is a
    // failure.
    for (auto* dialog : screen()->findChildren<QProgressDialog*>())
        EXPECT_FALSE(dialog->isVisible()) << dialog->objectName().toStdString();
    EXPECT_TRUE(screen()->isEnabled());
    EXPECT_EQ(rowsShown(), records);

    // The next print is whole.
    QMainWindow* window = openPreview();
    ASSERT_NE(window, nullptr);
    const int pageCount = pages(window);
    // Integer division rounded up: 1500 records give 1502 / 3 = 500 pages, and 1501 give 501, the
    // last page holding one block.
    EXPECT_EQ(pageCount, (records + 2) / 3) << "three blocks a page";
    EXPECT_EQ(window->findChild<QListWidget*>(QStringLiteral("LstIndice"))->count(), records);
    window->close();
    QApplication::processEvents();
}

// Compares the preview's outline with the bookmarks read back from the PDF, entry by entry and in
// the same order.
TEST_P(ExportProgress, thePdfFromThePreviewHasItsOutlineAsBookmarks)
{
    ASSERT_TRUE(load());
    QMainWindow* window = openPreview();
    ASSERT_NE(window, nullptr);
    const auto* outline = window->findChild<QListWidget*>(QStringLiteral("LstIndice"));
    ASSERT_NE(outline, nullptr);
    ASSERT_GT(outline->count(), 1);
    keepPicture(window);
    const QString path = QDir(dataDirectory()).filePath(QStringLiteral("listado.pdf"));
    exportPdf(window, path);
    ASSERT_TRUE(QFile::exists(path));

    const std::vector<zorvik::test::Bookmark> marks = zorvik::test::bookmarksOf(path);
    // Has to be fatal, since the loop below indexes `marks` by the outline's positions.
    ASSERT_EQ(int(marks.size()), outline->count());
    bool accented = false;
    for (int i = 0; i < outline->count(); ++i) {
        // The entry's tooltip names its page: "<título> (página N)".
        const QListWidgetItem* entry = outline->item(i);
        SCOPED_TRACE(entry->text().toStdString());
        EXPECT_EQ(marks[std::size_t(i)].title, entry->text());
        // Ties both sides together: the page in the preview's tooltip must be the page the
        // bookmark points to.
        EXPECT_EQ(entry->toolTip(),
                  QStringLiteral("%1 (página %2)").arg(entry->text()).arg(marks[std::size_t(i)].page));
        EXPECT_GT(marks[std::size_t(i)].top, 0.0);
        EXPECT_LT(marks[std::size_t(i)].top, 792.0);
        // One title with a lowercase accented letter anywhere in the outline is enough.
        accented = accented || entry->text().contains(QRegularExpression(QStringLiteral("[áéíóúñ]")));
    }
    EXPECT_TRUE(accented) << "the demo's names carry accents, and they read back";
    EXPECT_TRUE(marks.front().title.startsWith(QStringLiteral("Seccional ")) ||
                marks.front().title.startsWith(QStringLiteral("Empresa ")));
    zorvik::test::expectSoundPdf(path);
    EXPECT_EQ(zorvik::test::pagesRendered(path), pages(window));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    window->close();
    QApplication::processEvents();
}

// backendName supplies the last part of each test's name, so one backend can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Backends, ExportProgress, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace hostpath
