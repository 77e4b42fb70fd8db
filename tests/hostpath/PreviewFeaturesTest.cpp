// The listing's preview as the loaded screen shows it: finding a text
// across its pages with the find bar, and the pages saved to a file and
// loaded back the same, with damaged and foreign files refused in Spanish.
#include "tests/hostpath/HostPath.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QtEndian>

namespace hostpath {
namespace {

// Drives the preview window by its object names and keyboard shortcuts. The helpers that use
// ASSERT return void, as gtest requires, and a failure in one ends only that helper, so the
// calling test goes on to its next line.
class PreviewFeatures : public HostPathTest {
protected:
    // The listing's preview, open and active so that its shortcuts work.
    QMainWindow* openPreview()
    {
        click(QStringLiteral("spbPreview"));
        // The list of top-level widgets includes hidden ones, so a window has to be visible as
        // well as carry the name. The result is null when no such window exists or it does not
        // become active in time.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<QMainWindow*>(w);
                window && window->isVisible() && window->objectName() == QStringLiteral("frxRptNmEcoprPreview")) {
                window->activateWindow();
                return QTest::qWaitForWindowActive(window) ? window : nullptr;
            }
        return nullptr;
    }
    static void press(QMainWindow* window, const QKeySequence& keys)
    {
        // A file dialog or box that just closed may leave another window
        // active; the user comes back to the preview.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Keys go to the focused widget when it belongs to the preview, as they would for a user
        // whose cursor is in the find field. Otherwise the window itself gets them.
        QWidget* focus = QApplication::focusWidget();
        QTest::keySequence(focus && focus->window() == window ? focus : window, keys);
        QApplication::processEvents();
    }
    // The user types the whole path into the save or open dialog.
    void choose(const char* dialogName, const QString& path)
    {
        // Both tests call this before the key press that opens the dialog, so that the answer is
        // already in place when it appears. Accepting by name needs no cast from QWidget to the
        // dialog's own class.
        boxes.inDialog(QLatin1String(dialogName), [path](QWidget* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }
    static int pages(QMainWindow* window)
    {
        // Takes the third word of the label, counting from 0 and splitting at single spaces, so a
        // text of the form "a b 12" gives 12. A third word that is not a number gives 0.
        return window->findChild<QLabel*>(QStringLiteral("LblPaginas"))->text().section(QLatin1Char(' '), 2, 2).toInt();
    }
    static int pageShown(QMainWindow* window)
    {
        return window->findChild<QSpinBox*>(QStringLiteral("SpnPagina"))->value();
    }
    // Every page as the preview paints it.
    static QList<QImage> pictures(QMainWindow* window)
    {
        auto* spin = window->findChild<QSpinBox*>(QStringLiteral("SpnPagina"));
        auto* view = window->findChild<QWidget*>(QStringLiteral("PageView"));
        QList<QImage> out;
        // Pages are numbered from 1. The loop leaves the preview on its last page, which the save
        // and load test relies on.
        for (int p = 1; p <= pages(window); ++p) {
            spin->setValue(p);
            out << view->grab().toImage();
        }
        return out;
    }
};

TEST_P(PreviewFeatures, findsNominaOnEveryPageAndJumpsThroughThem)
{
    ASSERT_TRUE(load());
    QMainWindow* window = openPreview();
    ASSERT_NE(window, nullptr);
    const int pageCount = pages(window);
    ASSERT_GE(pageCount, 1);

    press(window, QKeySequence::Find);
    auto* edit = window->findChild<QLineEdit*>(QStringLiteral("EdtBuscar"));
    ASSERT_TRUE(edit->isVisible());
    QTest::keyClicks(edit, QStringLiteral("nomina"));
    auto* count = window->findChild<QLabel*>(QStringLiteral("LblCoincidencias"));
    // "NOMINA" in each page's header and "Nómina" in each page's footer.
    const int total = count->text().section(QLatin1Char(' '), 2, 2).toInt();
    EXPECT_TRUE(count->text().startsWith(QStringLiteral("1 de "))) << count->text().toStdString();
    // The text typed has neither capitals nor an accent, so reaching two matches per page requires
    // a search that ignores both. With 3 pages the total must be at least 6.
    EXPECT_GE(total, 2 * pageCount);
    // ZORVIK_PICTURES=<folder> keeps a picture of the preview, to look at.
    if (const QString dir = qEnvironmentVariable("ZORVIK_PICTURES"); !dir.isEmpty())
        window->grab().save(QDir(dir).filePath(QStringLiteral("preview-find.png")));

    // The first match is already shown, so total - 1 presses reach the last one: with 6 matches,
    // five presses. The set keeps each page number once, and its size equals the page count only
    // if no page was passed over. One press more must wrap round to match 1.
    QSet<int> visited{pageShown(window)};
    for (int i = 1; i < total; ++i) {
        press(window, QKeySequence(Qt::Key_F3));
        visited << pageShown(window);
    }
    EXPECT_EQ(visited.size(), pageCount) << "F3 went through every page";
    EXPECT_EQ(count->text(), QStringLiteral("%1 de %1 coincidencias").arg(total));
    press(window, QKeySequence(Qt::Key_F3));
    EXPECT_EQ(count->text(), QStringLiteral("1 de %1 coincidencias").arg(total)) << "round to the first";
    EXPECT_EQ(pageShown(window), 1);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_P(PreviewFeatures, savedPagesLoadBackTheSameAndBadFilesAreRefused)
{
    ASSERT_TRUE(load());
    QMainWindow* window = openPreview();
    ASSERT_NE(window, nullptr);
    const QString file = QDir(dataDirectory()).filePath(QStringLiteral("listado.zpg"));
    // These pictures are the reference for the comparison after loading. Taking them also moves
    // the preview to the last page, so that the return to page 1 after loading can be seen.
    const QList<QImage> shown = pictures(window);
    auto* outline = window->findChild<QListWidget*>(QStringLiteral("LstIndice"));
    EXPECT_EQ(outline->count(), rowsShown()) << "one outline entry per record";
    ASSERT_GT(outline->count(), 0);
    EXPECT_TRUE(outline->item(0)->text().contains(QStringLiteral(" · "))) << outline->item(0)->text().toStdString();
    // Each entry says which record it is: no two read the same, and each
    // names its account.
    QStringList entryTexts;
    for (int i = 0; i < outline->count(); ++i)
        entryTexts << outline->item(i)->text();
    // The set drops duplicates, so its size falls below the list's as soon as two entries read the
    // same.
    EXPECT_EQ(QSet<QString>(entryTexts.begin(), entryTexts.end()).size(), entryTexts.size())
        << entryTexts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(entryTexts.first().contains(QStringLiteral("Cuenta 0570-0012-3456")))
        << entryTexts.first().toStdString();

    choose("DlgGuardarPaginas", file);
    press(window, QKeySequence::Save);
    ASSERT_TRUE(QFileInfo::exists(file));

    ASSERT_EQ(pageShown(window), shown.size()) << "the last page is shown";
    const int entries = outline->count();
    choose("DlgAbrirPaginas", file);
    press(window, QKeySequence::Open);
    EXPECT_EQ(pageShown(window), 1) << "the loaded pages are shown from the first";
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    // Compares the number of pages and then the content of each image.
    EXPECT_EQ(pictures(window), shown) << "the loaded pages look exactly the same";
    EXPECT_EQ(outline->count(), entries);

    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray good = original.readAll();
    QByteArray damaged = good;
    // Flips a single bit in the byte 100 places from the end. The length and all other bytes stay
    // as they were, so the refusal has to come from the content.
    damaged[damaged.size() - 100] = char(damaged[damaged.size() - 100] ^ 0x10);
    QByteArray newer = good;
    // Overwrites bytes 8 to 11 with 7 as a little-endian number (07 00 00 00), the version the
    // expected message names. Calling data() detaches the copy, so `good` keeps its own bytes.
    qToLittleEndian<quint32>(7, newer.data() + 8);
    const struct {
        const char* file;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"roto.zpg", damaged, QStringLiteral("El archivo roto.zpg está dañado: no se pueden cargar sus páginas.")},
        {"nuevo.zpg", newer,
         QStringLiteral("El archivo nuevo.zpg es de la versión 7 del formato de páginas guardadas; este programa "
                        "lee solo la versión 1.")},
    };
    for (const auto& c : cases) {
        const QString path = QDir(dataDirectory()).filePath(QLatin1String(c.file));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        // Messages of the case before must go, since the check below expects exactly one text.
        boxes.clear();
        choose("DlgAbrirPaginas", path);
        boxes.answer(QStringLiteral("Aceptar"));
        press(window, QKeySequence::Open);
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        EXPECT_EQ(pages(window), shown.size()) << "the pages shown stay";
    }
}

// Each test runs once per backend.
INSTANTIATE_TEST_SUITE_P(Backends, PreviewFeatures, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace hostpath
