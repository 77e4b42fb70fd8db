// The preview's find bar, outline, thumbnails, zoom steps and keyboard,
// and the pages saved to a file and loaded back, driven through the
// window's widgets and shortcuts as a user does.
#include "tests/fuzz/CraftedFiles.h"
#include "tests/reportengine/VectorSource.h"
#include "tests/support/MessageCapture.h"

#include "controls/KeyNames.h"
#include "reports/core/BandContext.h"
#include "reports/core/ImageExporter.h"
#include "reports/core/PageArchive.h"
#include "reports/core/PageSearch.h"
#include "reports/core/Report.h"
#include "reports/core/ReportRenderer.h"
#include "reports/core/RtfExporter.h"
#include "reports/view/Commands.h"
#include "reports/view/PageProgress.h"
#include "reports/view/PageView.h"
#include "reports/view/PreviewWindow.h"
#include "reports/view/ReportPreview.h"
#include "reports/view/ZoomSteps.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtEndian>

using namespace zreport;
using zreport::test::VectorSource;

namespace {

// A picture that does not compress: its bytes show whether a file holds it
// once or once per page.
QImage noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    // The fixed seed makes every call with the same side give the same picture, so a test can call
    // it again just to learn its size.
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

// Blocks of 100 mm (two on a Letter page) captioned "Nómina <n>", the
// page header with a picture decoded anew on every page, as a logo read
// from the database is; each block names itself in the outline.
struct Listing {
    // Two blocks go on a page, so nine rows give five pages with a single block on the last.
    explicit Listing(int rows)
    {
        QList<QVariantList> r;
        for (int i = 1; i <= rows; ++i)
            r << QVariantList{i, QStringLiteral("Empleado %1").arg(i)};
        data = std::make_unique<VectorSource>(QStringList{QStringLiteral("NUM"), QStringLiteral("NOMBRE")}, r);
        ReportDefinition& d = report.definition();
        d.name = QStringLiteral("Listado de nómina");
        d.addDataSet(QStringLiteral("Q"), data.get());

        Band header;
        header.name = QStringLiteral("Header");
        header.kind = BandKind::PageHeader;
        header.heightMm = 20;
        // The logo object gets no picture here; prepare() puts one on each prepared page.
        ReportObject logo;
        logo.name = QStringLiteral("Logo");
        logo.kind = ObjectKind::Picture;
        logo.rectMm = QRectF(0, 0, 30, 18);
        header.objects.push_back(logo);
        header.objects.push_back(textObject(QStringLiteral("Titulo"), QRectF(40, 2, 100, 6),
                                            QStringLiteral("NÓMINA Página [PAGE#]"), FontSpec{}.withBold()));
        // Encoded once to PNG bytes, from which prepare() decodes a separate image for every page.
        const QByteArray png = [] {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            noise(120).save(&buffer, "PNG");
            return bytes;
        }();
        d.addBand(std::move(header));
        pictureBytes = png;

        Band block;
        block.name = QStringLiteral("Data");
        block.kind = BandKind::MasterData;
        block.heightMm = 100;
        block.dataSet = QStringLiteral("Q");
        block.objects.push_back(textObject(QStringLiteral("Caption"), QRectF(0, 5, 80, 6),
                                           QStringLiteral("Nómina [Q.\"NUM\"]"), FontSpec{}));
        // Set against the right edge of its box, which gives the picture comparisons a second
        // alignment to check.
        block.objects.push_back(textObject(QStringLiteral("Name"), QRectF(90, 5, 60, 6),
                                           QStringLiteral("[Q.\"NOMBRE\"]"), FontSpec{},
                                           Qt::AlignRight | Qt::AlignTop));
        // Names the block after its record, so "Bloque 7" in the outline is the record with NUM 7.
        block.beforePrint = [](BandContext& c) {
            c.setOutlineEntry(QStringLiteral("Bloque ") + c.fieldText(QStringLiteral("Q"), QStringLiteral("NUM")));
        };
        d.addBand(std::move(block));
        // The options keep a pointer to the exporter, so rtf is declared before report and
        // outlives it.
        report.previewOptions().exporters = {&rtf};
    }

    // Prepares the pages, giving the header's picture to every page as a
    // fresh decode of the same bytes.
    void prepare()
    {
        // The pages are copied before the pictures go in, so the report's own pages stay without
        // them. Each decode has its own pixel buffer, so only by comparing content can the archive
        // tell that the pictures are the same.
        report.prepareReport();
        PreparedReport pages = report.preparedReport();
        for (PreparedPage& page : pages.pages)
            for (PreparedItem& item : page.items)
                if (item.name == QStringLiteral("Logo"))
                    item.image = QImage::fromData(pictureBytes);
        prepared = std::move(pages);
    }

    std::unique_ptr<VectorSource> data;
    QByteArray pictureBytes;
    RtfExporter rtf;
    Report report{nullptr, QStringLiteral("RptNomina")};
    PreparedReport prepared;
};

// A window showing `pages`, shown and active so that its shortcuts work.
class Preview : public ::testing::Test {
protected:
    // Takes the pages by value, so the window has its own and the fixture's copy stays available
    // for comparison.
    void show(PreparedReport pages)
    {
        window.setOptions(listing.report.previewOptions());
        window.setReport(std::move(pages), listing.report.definition().name);
        window.resize(1358, 700); // as large as it opens on a 1366×768 screen
        window.show();
        window.activateWindow();
        // Qt delivers shortcuts only to the active window, so no key may be pressed before this
        // has passed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // `bytes` written to `path` and opened: refused with one error
    // `message`, and the pages shown stay.
    void expectLoadRefused(const QString& path, const QByteArray& bytes, const QString& message)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closed before loading, so that all the bytes are on disk when the window opens the file.
        f.close();
        // Created after the file is written and just before the load, so the one message it must
        // hold can only come from loadPages.
        zorvik::test::MessageCapture messages;
        EXPECT_FALSE(window.loadPages(path));
        // Must hold before the first message is looked at, as an empty list has none.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().front().kind, zorvik::MessageKind::Error);
        EXPECT_EQ(messages.messages().front().text, message);
        // Callers must have shown the fixture's five pages first, otherwise there is nothing for
        // the refused file to leave in place.
        EXPECT_EQ(window.report().pageCount(), 5) << "the pages shown stay";
    }
    void press(QKeySequence keys)
    {
        // Keys go where a user's would, to the widget with the focus, and to the window when none
        // has it. A test that needs a certain receiver must set the focus first.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keySequence(target, keys);
        QApplication::processEvents();
    }
    QString countShown() const { return window.findChild<QLabel*>(QStringLiteral("LblCoincidencias"))->text(); }
    QLineEdit* findEdit() const { return window.findChild<QLineEdit*>(QStringLiteral("EdtBuscar")); }

    Listing listing{9}; // five pages: two blocks each, one on the last
    // Declared after listing, so it is destroyed first, while the exporter its options point to
    // still exists.
    PreviewWindow window;
};

TEST(PageSearchFold, findsWithoutCaseAndAccentsLineByLine)
{
    // The needle is plain text and the lines are those of a single item. The search must fold both
    // sides, as some needles are written in capitals and accents and some lines are not.
    struct Case {
        const char* needle;
        QStringList lines;
        int hits;
    } const cases[] = {
        {"nomina", {QStringLiteral("Nómina")}, 1},
        {"NÓMINA", {QStringLiteral("nomina y NOMINA")}, 2},
        {"cion", {QStringLiteral("Contabilización"), QStringLiteral("Posición del Catálogo")}, 2},
        {"nino", {QStringLiteral("NIÑO")}, 1},
        {"aa", {QStringLiteral("aaaa")}, 2},                           // hits do not overlap
        {"nomina", {QStringLiteral("nomi"), QStringLiteral("na")}, 0}, // not across a line break
        {"", {QStringLiteral("Nómina")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needle);
        // The report is put together by hand from one page and one item, so the search is tested
        // without any layout.
        PreparedReport report;
        PreparedItem item;
        item.lines = c.lines;
        report.pages.push_back(PreparedPage{{}, {item}});
        EXPECT_EQ(int(PageSearch(report, QString::fromUtf8(c.needle)).allHits().size()), c.hits);
    }
    // Folding lowers the case and drops the marks, the tilde of ñ included, so "nino" finds
    // "NIÑO".
    EXPECT_EQ(PageSearch::fold(QStringLiteral("Ñandú ÁÉÍÓÚü")), QStringLiteral("nandu aeiouu"));
}

TEST(Outline, oneEntryPerPrintedBlockWhereItStarts)
{
    Listing listing(5);
    listing.report.definition().band(QStringLiteral("Header"))->beforePrint = [](BandContext& c) {
        c.setOutlineEntry(QStringLiteral("Encabezado")); // a header may name itself too
    };
    Band& data = *listing.report.definition().band(QStringLiteral("Data"));
    // The handler is copied first because the assignment below replaces it. The new one calls the
    // copy, so block 2 does name itself and is then suppressed: its entry must disappear with it.
    const auto named = data.beforePrint;
    data.beforePrint = [named](BandContext& c) {
        named(c);
        c.setPrint(c.fieldText(QStringLiteral("Q"), QStringLiteral("NUM")) != QStringLiteral("2"));
    };
    // Block 1 takes 30 to 130 mm and block 3 takes 130 to 230. Block 4 would end at 330, past the
    // foot of a Letter page, so it opens page 1 below the header there.
    const PreparedReport& r = listing.report.prepareReport();
    QStringList titles;
    // Each entry is written as title@page:top, with pages counted from 0, so one list comparison
    // checks titles, places and order together.
    for (const OutlineEntry& e : r.outline)
        titles << QStringLiteral("%1@%2:%3").arg(e.title).arg(e.page).arg(e.topMm);
    // Margins of 10 mm and a header of 20 mm: blocks start at 30 and 130 mm.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Encabezado@0:10"), QStringLiteral("Bloque 1@0:30"),
                                   QStringLiteral("Bloque 3@0:130"), QStringLiteral("Encabezado@1:10"),
                                   QStringLiteral("Bloque 4@1:30"), QStringLiteral("Bloque 5@1:130")}))
        << "the suppressed block 2 is not there, block 4 is where the new page put it";
}

TEST_F(Preview, findBarCountsHighlightsAndJumpsPageToPage)
{
    listing.prepare();
    show(listing.prepared);
    ASSERT_TRUE(!findEdit()->isVisible());
    press(QKeySequence::Find);
    ASSERT_TRUE(findEdit()->isVisible());
    EXPECT_TRUE(findEdit()->hasFocus());
    // The search follows the typing; no Enter is pressed before the counts are read.
    QTest::keyClicks(findEdit(), QStringLiteral("nomina"));
    // "NÓMINA" in each of the five headers and "Nómina n" in nine blocks.
    EXPECT_EQ(window.hitCount(), 14);
    EXPECT_EQ(countShown(), QStringLiteral("1 de 14 coincidencias"));
    EXPECT_EQ(window.currentPage(), 0);
    auto* view = window.findChild<PageView*>(QStringLiteral("PageView"));

    // Taken while the first hit, on this page, is the current one, for comparison with the same
    // page once the current hit is elsewhere.
    const QImage before = view->grab().toImage();
    QStringList path;
    for (int i = 0; i < 14; ++i) {
        // The page is noted before each F3, so the list starts with the page of the first hit and
        // holds one page for each of the fourteen.
        path << QString::number(window.currentPage());
        press(QKeySequence(Qt::Key_F3));
    }
    // Each full page has its header and two blocks, three hits; the last has its header and one
    // block, two hits. 4 × 3 + 2 = 14.
    EXPECT_EQ(path.join(QLatin1Char(',')), QStringLiteral("0,0,0,1,1,1,2,2,2,3,3,3,4,4")) << "in reading order";
    EXPECT_EQ(window.currentPage(), 0) << "wraps round to the first";
    EXPECT_EQ(countShown(), QStringLiteral("1 de 14 coincidencias"));
    // From the first hit backwards leads to the fourteenth, on the last page, which leaves no
    // current hit on page 0 for the picture taken next.
    press(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    EXPECT_EQ(window.currentPage(), 4) << "Shift+F3 goes back, round to the last";
    EXPECT_EQ(countShown(), QStringLiteral("14 de 14 coincidencias"));

    // The hits are marked on the page shown: the page looks different with
    // them than without.
    window.showPage(0);
    const QImage marked = view->grab().toImage();
    EXPECT_NE(marked, before) << "the current hit is on another page now: none is marked as current here";
    // Escape closes the whole window when the bar is not the one to take it, so the focus goes to
    // the edit first.
    findEdit()->setFocus();
    press(QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(!findEdit()->isVisible());
    EXPECT_EQ(window.hitCount(), 0);
    // With the bar closed the marks must be gone as well, so the same page has to look different
    // from the marked one.
    const QImage unmarked = view->grab().toImage();
    EXPECT_NE(unmarked, marked);

    // A text that is nowhere, and one from another page on.
    press(QKeySequence::Find);
    QTest::keyClicks(findEdit(), QStringLiteral("empleado 7"));
    EXPECT_EQ(countShown(), QStringLiteral("1 de 1 coincidencias"));
    // Two records to a page put records 7 and 8 on the fourth page, which is index 3.
    EXPECT_EQ(window.currentPage(), 3);
    // Replaces the whole text at once; the count must follow that just as it follows typing.
    findEdit()->setText(QStringLiteral("xyz"));
    EXPECT_EQ(countShown(), QStringLiteral("Sin coincidencias"));
}

TEST_F(Preview, outlineAndThumbnailsShowTheChosenPage)
{
    listing.prepare();
    show(listing.prepared);
    auto* outline = window.findChild<QListWidget*>(QStringLiteral("LstIndice"));
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->count(), 9);
    EXPECT_EQ(outline->item(6)->text(), QStringLiteral("Bloque 7"));
    // Item 6 is the seventh block, on the page with index 3. The page box beside it counts from 1
    // and so shows 4.
    QListWidgetItem* seventh = outline->item(6);
    // visualItemRect is in the viewport's coordinates, so the click goes to the viewport and not
    // to the list itself.
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualItemRect(seventh).center());
    EXPECT_EQ(window.currentPage(), 3);
    EXPECT_EQ(window.findChild<QSpinBox*>(QStringLiteral("SpnPagina"))->value(), 4);

    auto* thumbnails = window.findChild<QListView*>(QStringLiteral("LstMiniaturas"));
    ASSERT_NE(thumbnails, nullptr);
    ASSERT_EQ(thumbnails->model()->rowCount(), 5);
    // The click was in the outline, yet the other panel has to follow: both show the window's
    // current page.
    EXPECT_EQ(thumbnails->currentIndex().row(), 3) << "the thumbnail of the page shown is marked";
    const QModelIndex second = thumbnails->model()->index(1, 0);
    // Asks the model directly, so the picture is checked whether or not the second row is in view.
    EXPECT_FALSE(thumbnails->model()->data(second, Qt::DecorationRole).value<QPixmap>().isNull());
    // The row has to be scrolled into view before its rectangle is taken, or the click could fall
    // outside the viewport.
    thumbnails->scrollTo(second);
    QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, thumbnails->visualRect(second).center());
    EXPECT_EQ(window.currentPage(), 1);
}

TEST_F(Preview, zoomStepsWithCtrlWheelAndFits)
{
    listing.prepare();
    show(listing.prepared);
    auto* view = window.findChild<PageView*>(QStringLiteral("PageView"));
    // Qt counts wheel turns in eighths of a degree, so 120 is one notch of an ordinary mouse. The
    // event goes straight to the page view, with the modifiers given.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    };
    EXPECT_DOUBLE_EQ(window.zoom(), 1.0);
    wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(window.zoom(), 1.25);
    // Two notches back from 1.25 pass through 1.0 and reach 0.75, which shows the steps are the
    // same in both directions.
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(window.zoom(), 0.75);
    wheel(-120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(window.zoom(), 0.75) << "a plain wheel scrolls";

    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("PreviewScroll"));
    press(QKeySequence(Qt::CTRL | Qt::Key_2));
    // Two pixels of tolerance allow for rounding the page's size to whole pixels.
    EXPECT_NEAR(view->width(), scroll->viewport()->width(), 2) << "page width";
    press(QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_LE(view->height(), scroll->viewport()->height() + 1) << "whole page";
    EXPECT_LE(view->width(), scroll->viewport()->width() + 1);
    // The window grows without any zoom command, and the page must still be whole inside the new
    // viewport.
    window.resize(window.width() + 200, window.height() + 200);
    QApplication::processEvents();
    EXPECT_LE(view->height(), scroll->viewport()->height() + 1) << "the fit follows the window";
    press(QKeySequence::ZoomIn); // from the fit to the next step above it
    // The step above the whole-page fit makes the page taller than the viewport, which also shows
    // that the fit no longer holds it.
    EXPECT_GT(view->height(), scroll->viewport()->height());
    press(QKeySequence(Qt::CTRL | Qt::Key_0));
    EXPECT_DOUBLE_EQ(window.zoom(), 1.0);
}

TEST_F(Preview, oneZoomBoxShowsChoosesAndTakesATypedPercentWithoutMovingTheBar)
{
    listing.prepare();
    show(listing.prepared);
    auto* box = window.findChild<QComboBox*>(QStringLiteral("CmbZoom"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("100 %"));
    QStringList shownAsZoom; // no button repeats what the box shows
    for (auto* bar : window.findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->text().endsWith(QLatin1Char('%')))
                shownAsZoom << a->text();
    EXPECT_TRUE(shownAsZoom.isEmpty()) << shownAsZoom.join(QStringLiteral(", ")).toStdString();

    auto* zoomIn = window.findChild<QAction*>(QStringLiteral("ActAcercar"));
    QWidget* plus = window.findChild<QToolBar*>(QStringLiteral("NavigationToolBar"))->widgetForAction(zoomIn);
    // The button's position serves as a gauge: if the box changed its width with its text, the
    // button would move.
    const int plusAt = plus->x();
    const struct {
        const char* typed;
        double zoom;
        const char* shown;
    } typedCases[] = {
        {"150", 1.5, "150 %"},
        {"62,5 %", 0.625, "63 %"},
        {"9000", zoomsteps::kMaximum, "800 %"},
        {"mucho", zoomsteps::kMaximum, "800 %"}, // not a number: the zoom stays and shows again
        {"35", 0.35, "35 %"},
    };
    for (const auto& c : typedCases) {
        SCOPED_TRACE(c.typed);
        // Selected first so that the typing replaces the percentage shown instead of adding to it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::fromUtf8(c.typed));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(window.zoom(), c.zoom);
        EXPECT_EQ(box->currentText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(plus->x(), plusAt) << "the bar keeps its place";
    }
    // Clears the choice and then sends activated, the signal of a user's pick, which
    // setCurrentIndex alone does not send.
    box->setCurrentIndex(-1);
    box->activated(box->findText(QStringLiteral("200 %")));
    EXPECT_DOUBLE_EQ(window.zoom(), 2.0);
}

TEST_F(Preview, escapeClosesTheWindowButFirstTheOpenFindBar)
{
    listing.prepare();
    show(listing.prepared);
    press(QKeySequence::Find);
    ASSERT_TRUE(findEdit()->isVisible());
    // The same key has two meanings by state, so the test fixes the state: bar open with the focus
    // in its edit.
    findEdit()->setFocus();
    press(QKeySequence(Qt::Key_Escape));
    EXPECT_FALSE(findEdit()->isVisible());
    EXPECT_TRUE(window.isVisible()) << "the first Escape closes only the find bar";
    press(QKeySequence(Qt::Key_Escape));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Preview, everyButtonHasAShortcutItsSpanishTooltipNames)
{
    listing.prepare();
    show(listing.prepared);
    // Collects the key names found so far, so that two buttons naming the same key are noticed
    // across all the tool bars.
    QStringList seen;
    for (auto* bar : window.findChildren<QToolBar*>()) {
        for (QAction* a : bar->actions()) {
            // Separators and widgets such as the zoom box are no tool buttons; the cast gives null
            // for them and they are passed over.
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            if (!button)
                continue;
            SCOPED_TRACE(button->objectName().toStdString() + " " + button->toolTip().toStdString());
            const QKeySequence keys = button->defaultAction() ? button->defaultAction()->shortcut() : QKeySequence();
            // Takes what follows the last opening parenthesis and drops the closing one: "Detener
            // sin terminar (Esc)" gives "Esc".
            const QString named = button->toolTip().section(QLatin1Char('('), -1).chopped(1);
            // BtnExportar is excused only from having a shortcut that matches; its tooltip must
            // still end in a parenthesis with a name no other button uses.
            if (button->objectName() != QStringLiteral("BtnExportar")) {
                ASSERT_FALSE(keys.isEmpty());
                EXPECT_EQ(named, zorvik::keyName(keys));
            }
            EXPECT_TRUE(button->toolTip().endsWith(QLatin1Char(')')));
            EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << "Tab reaches it";
            EXPECT_FALSE(seen.contains(named)) << "one key, one command";
            seen << named;
        }
    }
    // A lower bound, so the loop cannot pass simply because it found no buttons.
    EXPECT_GE(seen.size(), 18);

    // Every button the window shows, outside the tool bars too (the panels'
    // title bars, the find bar with a text in it, a progress dialog), is
    // reached by Tab and names its key.
    press(QKeySequence::Find);
    // A search in progress puts the find bar's own buttons among those checked.
    QTest::keyClicks(findEdit(), QStringLiteral("nomina"));
    const std::unique_ptr<QProgressDialog> progress =
        progressDialog(&window, QStringLiteral("DlgProgreso"), QStringLiteral("Vista previa"), 10);
    progress->show();
    QApplication::processEvents();
    int shown = 0;
    for (QWidget* top : {static_cast<QWidget*>(&window), static_cast<QWidget*>(progress.get())})
        for (auto* button : top->findChildren<QAbstractButton*>()) {
            // Hidden buttons are left out because a user cannot reach them; visibility is asked
            // relative to the window being searched.
            if (!button->isVisibleTo(top))
                continue;
            SCOPED_TRACE(button->objectName().toStdString() + " " + button->toolTip().toStdString());
            ++shown;
            // The tooltip must end with a space and one non-empty pair of parentheses, the form in
            // which the key is named.
            EXPECT_TRUE(button->toolTip().contains(QRegularExpression(QStringLiteral(" \\([^()]+\\)$"))));
            EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << "Tab reaches it";
        }
    EXPECT_GE(shown, 24) << "the tool bars, the panels' two, the find bar's three and Cancelar";
    EXPECT_EQ(progress->findChild<QAbstractButton*>(QStringLiteral("BtnCancelar"))->toolTip(),
              QStringLiteral("Detener sin terminar (Esc)"));
    // The dialog took the activation when it was shown, so the window has to get it back before
    // any further shortcut is pressed.
    progress->close();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    findEdit()->setFocus();
    press(QKeySequence(Qt::Key_Escape)); // the find bar, closed from its edit

    // Keys that reach what has no button of its own.
    press(QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_EQ(QApplication::focusWidget(), window.findChild<QSpinBox*>(QStringLiteral("SpnPagina")));
    // Ctrl+G left the focus in the page box; moving it to the page view lets Ctrl+End act on the
    // pages and not on the text in the box.
    window.findChild<PageView*>(QStringLiteral("PageView"))->setFocus();
    press(QKeySequence(Qt::CTRL | Qt::Key_End));
    EXPECT_EQ(window.currentPage(), 4);
    // F9 switches the side panel off and the second press switches it on again, so the state at
    // the end is the one at the start.
    press(QKeySequence(Qt::Key_F9));
    EXPECT_FALSE(window.findChild<QListWidget*>(QStringLiteral("LstIndice"))->isVisible());
    press(QKeySequence(Qt::Key_F9));
    EXPECT_TRUE(window.findChild<QListWidget*>(QStringLiteral("LstIndice"))->isVisible());
}

// What a page looks like at 100 dpi, as the image export paints it.
std::vector<QImage> pictures(const PreparedReport& report)
{
    // One image per page in page order, so the same index in two results means the same page.
    std::vector<QImage> out;
    const ImageExporter exporter(ImageExporter::Settings{100, "PNG"});
    for (int i = 0; i < report.pageCount(); ++i)
        out.push_back(exporter.renderPage(report, i));
    return out;
}

TEST_F(Preview, savedPagesLoadBackIdenticalWithoutTheData)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("nomina.zpg"));
    listing.prepare();
    // Painted before saving, from the very pages that are saved, so any difference later comes
    // from the way through the file.
    const std::vector<QImage> expected = pictures(listing.prepared);
    show(listing.prepared);
    // The size allowed below is twice the picture's 57,600 bytes in memory (120 × 120 × 4), that
    // is 115,200. One copy of its random colours takes about 43,200 bytes and fits; five copies,
    // one per page, would take about 216,000.
    ASSERT_TRUE(window.savePages(file));
    // The header's picture is on every page but in the file once.
    EXPECT_LT(QFileInfo(file).size(), noise(120).sizeInBytes() * 2);

    PreviewWindow later; // a preview with no report behind it
    later.setOptions(listing.report.previewOptions());
    // From here on the report must not be prepared again, since its definition still points to the
    // rows just destroyed. Loading, painting and exporting have to manage with the file alone.
    listing.data.reset(); // the data is gone
    zorvik::test::MessageCapture messages;
    ASSERT_TRUE(later.loadPages(file)) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(later.windowTitle(),
              QStringLiteral("Vista previa - Listado de nómina (%1)").arg(QFileInfo(file).fileName()))
        << "the title names the file opened";
    // Guards the loop below, which takes a loaded picture for each expected one.
    ASSERT_EQ(later.report().pageCount(), 5);
    const std::vector<QImage> loaded = pictures(later.report());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(loaded[i], expected[i]) << "page " << i + 1 << " pixel for pixel";
    EXPECT_EQ(later.findChild<QListWidget*>(QStringLiteral("LstIndice"))->count(), 9) << "the outline came along";

    // Export works on the loaded pages.
    ASSERT_TRUE(later.exportTo(listing.rtf, dir.filePath(QStringLiteral("nomina.rtf"))));
    // Text of the last record in the exported file shows that the export went through to the final
    // page.
    QFile rtf(dir.filePath(QStringLiteral("nomina.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(rtf.readAll().contains("Empleado 9"));
}

TEST_F(Preview, aDamagedOrForeignFileIsRefusedAndThePagesStay)
{
    QTemporaryDir dir;
    listing.prepare();
    show(listing.prepared);
    // The sound file from which most damaged ones are made; each case spoils a single thing, so
    // the message belongs to that one fault.
    const QByteArray good = PageArchive::encode(listing.prepared, QStringLiteral("Listado"));
    // Changes a copy, so that every case starts again from the sound bytes.
    const auto changed = [&](const std::function<void(QByteArray&)>& change) {
        QByteArray b = good;
        change(b);
        return b;
    };
    // Three answers are told apart: damaged, another version, and not a pages file at all. The
    // version is a little-endian number at byte 8, and changing it must give the version message,
    // not the one for damage.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    } const cases[] = {
        {"a byte changed", changed([](QByteArray& b) { b[b.size() / 2] = char(b[b.size() / 2] ^ 0x40); }),
         QStringLiteral("El archivo roto.zpg está dañado: no se pueden cargar sus páginas.")},
        {"cut short", good.left(good.size() - 10),
         QStringLiteral("El archivo roto.zpg está dañado: no se pueden cargar sus páginas.")},
        {"only the header", good.left(20),
         QStringLiteral("El archivo roto.zpg está dañado: no se pueden cargar sus páginas.")},
        {"another version", changed([](QByteArray& b) { qToLittleEndian<quint32>(2, b.data() + 8); }),
         QStringLiteral(
             "El archivo roto.zpg es de la versión 2 del formato de páginas guardadas; este programa lee solo "
             "la versión 1.")},
        {"not pages at all", QByteArray("%PDF-1.4 ..."),
         QStringLiteral("El archivo roto.zpg no contiene páginas de reporte guardadas.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is written anew for each case, which is why every message names roto.zpg.
        expectLoadRefused(dir.filePath(QStringLiteral("roto.zpg")), c.bytes, c.message);
    }
    // The body is checked before it is read: a damaged body that still
    // hashes right (written by hand) is refused too, without a crash.
    QByteArray forged = good.left(44) + qCompress(QByteArray("\xff\xff\xff\x7f", 4));
    const QByteArray body = forged.mid(44);
    // The 32 bytes from 12 to 44 hold the SHA-256 of everything after them. With the hash made
    // right again, the checksum no longer stops the file and the reading of the body has to refuse
    // it.
    forged.replace(12, 32, QCryptographicHash::hash(body, QCryptographicHash::Sha256));
    EXPECT_FALSE(PageArchive::decode(forged, QStringLiteral("x")).ok);
}

// Files that claim or hold more than may be loaded are refused, each with
// its reason, before anything of that size is inflated, laid out or
// allocated (under the sanitizers' limits a 4 GB buffer or a 17 GB image
// would end the run).
TEST_F(Preview, aFileThatHoldsMoreThanMayBeLoadedIsRefusedBeforeItCostsThatMuch)
{
    QTemporaryDir dir;
    listing.prepare();
    show(listing.prepared);
    // The ending shared by all refusals for size, which tells the user what to do instead.
    const QString advice = QStringLiteral(
        ", más de lo que se puede cargar; guarde de nuevo las páginas desde un reporte con menos registros.");
    // This message is for a file whose stated size is over the limit; damaged is for one whose
    // contents do not match what it states.
    const QString tooLarge = QStringLiteral("El archivo grande.zpg ocupa más de 64 MB sin comprimir") + advice;
    const QString damaged = QStringLiteral("El archivo grande.zpg está dañado: no se pueden cargar sus páginas.");
    // The number beside the bytes is the size the file claims. Claims over 64 MB are refused as
    // too large; claims of 1 KB or of exactly the limit (64u << 20) pass that check, and the 80 MB
    // behind them must be caught while inflating. The pictures are judged by their stated
    // dimensions at four bytes a pixel: 65535 × 65535 is about 17 GB, 10000 × 10000 is 400 MB.
    // 4000 × 1000 is within the limits, so only its missing pixels make that file damaged.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    } const cases[] = {
        {"a few bytes that say 4 GB", crafted::pagesFile(QByteArray("x"), 0xffffffffu), tooLarge},
        {"a stream of 2 GB that says so", crafted::pagesBomb(qint64(80) << 20, 0x80000000u), tooLarge},
        {"a stream of 80 MB that says 1 KB", crafted::pagesBomb(qint64(80) << 20, 1024), damaged},
        {"a stream of 80 MB that says the limit", crafted::pagesBomb(qint64(80) << 20, 64u << 20), damaged},
        {"a text of a million lines", crafted::pagesFile(crafted::textOfLines(1000000)),
         QStringLiteral("El archivo grande.zpg tiene un texto de 1000000 líneas") + advice},
        {"an image header of 17 GB", crafted::pagesFile(crafted::pictureOf(65535, 65535)),
         QStringLiteral("El archivo grande.zpg tiene una imagen de 65535 × 65535 píxeles") + advice},
        {"an image of 400 MB without its pixels", crafted::pagesFile(crafted::pictureOf(10000, 10000)),
         QStringLiteral("El archivo grande.zpg tiene una imagen de 10000 × 10000 píxeles") + advice},
        {"an image within the limits without its pixels", crafted::pagesFile(crafted::pictureOf(4000, 1000)), damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refusal must also leave the five pages on screen, so one oversized file cannot
        // affect the case after it.
        expectLoadRefused(dir.filePath(QStringLiteral("grande.zpg")), c.bytes, c.message);
    }
    // Within the limits the same texts and pictures load.
    EXPECT_TRUE(PageArchive::decode(crafted::pagesFile(crafted::textOfLines(2000)), QStringLiteral("x")).ok);
}

} // namespace
