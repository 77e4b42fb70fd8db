// The designer's sheet worked with the mouse and its commands: an object
// dragged moves snapped to the 0.1 cm grid, a handle resizes it, a band's
// lower edge changes the band's height; objects added and deleted; each
// property of the panel changes what it names; every one of these is one
// step that undo takes back and redo makes again.
#include "reports/designer/DesignCanvas.h"
#include "reports/core/ReportDefinition.h"
#include "reports/designer/DesignDocument.h"
#include "reports/designer/DesignerWindow.h"
#include "reports/designer/Ruler.h"

#include <gtest/gtest.h>

#include "reports/core/TemplateFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>
#include <functional>

using namespace zreport;

namespace {

// Opens a real designer window on a report with one 30 mm band, Datos, holding one text object,
// Nombre. The tests give places in millimetres of the sheet; the helpers turn them into mouse
// events on the canvas, and the results are read from the document behind it.
class DesignCanvasTest : public ::testing::Test {
protected:
    ReportDefinition d;
    std::unique_ptr<DesignerWindow> window;
    void SetUp() override
    {
        d.name = QStringLiteral("Prueba");
        Band data;
        data.name = QStringLiteral("Datos");
        data.kind = BandKind::MasterData;
        data.heightMm = 30;
        // Object rectangles are measured from the band, not the sheet: this one lies 20 mm from
        // its left and 5 mm below its top, and objectRectMm gives the place on the sheet.
        data.objects.push_back(
            textObject(QStringLiteral("Nombre"), QRectF(20, 5, 40, 6), QStringLiteral("Nombre"), FontSpec{}));
        d.addBand(std::move(data));
        window = std::make_unique<DesignerWindow>(d, ReportTemplate::of(d));
        window->resize(1280, 900); // the drags below are measured at this size's zoom
        window->show();
        // The drags and the ruler need final widget sizes, which exist only once the window is on
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    DesignDocument& doc() { return window->document(); }
    DesignCanvas& canvas() { return window->canvas(); }
    // Returns a copy, so a rectangle kept from before an edit can be compared after it. The name
    // must exist, as the pointer is not checked.
    QRectF rectOf(const QString& name) { return doc().layout().object(name)->rectMm; }
    // Rounds to whole pixels, so a point given in mm lands up to half a pixel off; the tests rely
    // on the grid or on a tolerance to absorb that.
    QPoint at(const QPointF& sheetMm) { return canvas().toWidget(sheetMm).toPoint(); }
    // Drags with the left button from one point of the sheet to another, in mm.
    void drag(const QPointF& fromMm, const QPointF& toMm)
    {
        // Two moves between press and release imitate a real drag, so a canvas that recorded a
        // step per move would show up in the undo count.
        QTest::mousePress(&canvas(), Qt::LeftButton, {}, at(fromMm));
        QTest::mouseMove(&canvas(), at((fromMm + toMm) / 2));
        QTest::mouseMove(&canvas(), at(toMm));
        QTest::mouseRelease(&canvas(), Qt::LeftButton, {}, at(toMm));
    }
    void undo() { window->findChild<QAction*>(QStringLiteral("ActDeshacer"))->trigger(); }
    void redo() { window->findChild<QAction*>(QStringLiteral("ActRehacer"))->trigger(); }
};

TEST_F(DesignCanvasTest, theVerticalRulerCountsFromThePageTopAndLengthsReadWithADecimalComma)
{
    auto* ruler = window->findChild<Ruler*>(QStringLiteral("ReglaVertical"));
    ASSERT_NE(ruler, nullptr);
    // What the ruler reads beside a height of the sheet, in mm.
    const auto readsAt = [&](double sheetMm) {
        // QWidget::mapTo and mapFrom work only along a chain of parents, so the point goes from
        // the canvas up to the window and from there down to the ruler.
        const QPointF onCanvas = canvas().toWidget(QPointF(0, sheetMm));
        return ruler->mmAt(ruler->mapFrom(window.get(), canvas().mapTo(window.get(), onCanvas.toPoint())).y());
    };
    // First with an empty selection, then with Nombre selected: the ruler's zero must not move to
    // the band or the object.
    for (const QString& band : {QString(), QStringLiteral("Datos")}) {
        SCOPED_TRACE(band.toStdString());
        doc().select(band, band.isEmpty() ? QString() : QStringLiteral("Nombre"));
        QApplication::processEvents();
        // Half a millimetre of tolerance covers the rounding to whole pixels on the way.
        EXPECT_NEAR(readsAt(0), 0, 0.5) << "the top of the page is 0 whatever is selected";
        EXPECT_NEAR(readsAt(45), 45, 0.5);
    }
    // The loop left Nombre selected, so the box shows its left edge: 20 mm, written as 2,00 cm.
    auto* left = window->findChild<QDoubleSpinBox*>(QStringLiteral("SpnIzquierda"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->text(), QStringLiteral("2,00 cm"));
}

TEST_F(DesignCanvasTest, dragsMoveResizeAndStretchAsOneStepEachOnTheGrid)
{
    const QRectF start = rectOf(QStringLiteral("Nombre"));
    // The mouse needs sheet coordinates while the stored rectangle is relative to the band, hence
    // the two rectangles.
    const QRectF onSheet = doc().objectRectMm(QStringLiteral("Datos"), doc().layout().bands[0].objects[0]);
    // 12.2 mm right and 4.8 down (give or take a pixel): the grid takes it to 12 and 5.
    drag(onSheet.center(), onSheet.center() + QPointF(12.2, 4.8));
    EXPECT_EQ(doc().selectedObject(), QStringLiteral("Nombre"));
    // On a 1 mm grid 12.2 becomes 12 and 4.8 becomes 5, so the corner goes from (20, 5) to (32,
    // 10) and the size stays.
    EXPECT_EQ(rectOf(QStringLiteral("Nombre")), start.translated(12, 5));
    EXPECT_EQ(doc().undoStack().count(), 1) << "the whole drag is one step";

    // The lower right handle of the moved box.
    const QRectF moved = doc().objectRectMm(QStringLiteral("Datos"), *doc().object());
    // The first drag left the object selected, so pressing exactly on its corner takes the handle
    // and resizes instead of moving: 40 × 6 becomes 50 × 8.
    drag(moved.bottomRight(), moved.bottomRight() + QPointF(10, 2));
    EXPECT_EQ(rectOf(QStringLiteral("Nombre")).size(), start.size() + QSizeF(10, 2));
    EXPECT_EQ(rectOf(QStringLiteral("Nombre")).topLeft(), start.topLeft() + QPointF(12, 5));

    const QRectF band = doc().bandRectMm(QStringLiteral("Datos"));
    // Pressed 150 mm from the band's left, well right of the box, which now ends at 82 mm, so the
    // press takes the band's edge and no object. 30 mm plus 8 gives 38.
    drag(QPointF(band.left() + 150, band.bottom()), QPointF(band.left() + 150, band.bottom() + 8));
    EXPECT_EQ(doc().layout().band(QStringLiteral("Datos"))->heightMm, 38);
    EXPECT_EQ(doc().undoStack().count(), 3);

    undo();
    EXPECT_EQ(doc().layout().band(QStringLiteral("Datos"))->heightMm, 30);
    // These two take back the resize and then the move; with the band's height already undone, the
    // document is as it was opened.
    undo();
    undo();
    EXPECT_EQ(rectOf(QStringLiteral("Nombre")), start);
    EXPECT_FALSE(doc().isModified());
    // A single redo makes only the first step again: the box is moved but still has its old size.
    redo();
    EXPECT_EQ(rectOf(QStringLiteral("Nombre")), start.translated(12, 5));
}

TEST_F(DesignCanvasTest, objectsAddedAndDeletedAreStepsToo)
{
    // The band is selected first so that the new objects have a band to go into; the count further
    // down looks for them there.
    doc().select(QStringLiteral("Datos"));
    const struct {
        const char* action;
        ObjectKind kind;
        const char* name;
    } adds[] = {{"ActNuevoTexto", ObjectKind::Text, "Texto1"},
                {"ActNuevaLinea", ObjectKind::Line, "Linea1"},
                {"ActNuevaImagen", ObjectKind::Picture, "Imagen1"}};
    for (const auto& a : adds) {
        SCOPED_TRACE(a.name);
        window->findChild<QAction*>(QLatin1String(a.action))->trigger();
        const ReportObject* o = doc().layout().object(QLatin1String(a.name));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->kind, a.kind);
        EXPECT_EQ(doc().selectedObject(), QLatin1String(a.name)) << "the new object is selected";
    }
    // Nombre and the three new ones.
    EXPECT_EQ(doc().layout().bands[0].objects.size(), 4u);

    doc().select(QStringLiteral("Datos"), QStringLiteral("Nombre"));
    window->findChild<QAction*>(QStringLiteral("ActBorrarObjeto"))->trigger();
    EXPECT_FALSE(doc().layout().object(QStringLiteral("Nombre")));
    EXPECT_TRUE(doc().selectedObject().isEmpty());
    // Arrow keys move what is selected; with nothing selected they do nothing.
    QTest::keyClick(&canvas(), Qt::Key_Right);
    // Three additions and one deletion make four; the arrow key has added nothing.
    EXPECT_EQ(doc().undoStack().count(), 4);

    undo();
    // The first undo brings back the deleted object, the next three remove the added ones in
    // reverse order.
    EXPECT_TRUE(doc().layout().object(QStringLiteral("Nombre")));
    for (int i = 0; i < 3; ++i)
        undo();
    EXPECT_EQ(doc().layout().bands[0].objects.size(), 1u);
    EXPECT_FALSE(doc().isModified());
}

TEST_F(DesignCanvasTest, eachPropertyChangesItsSettingAsOneStep)
{
    doc().select(QStringLiteral("Datos"), QStringLiteral("Nombre"));
    const auto widget = [this](const char* name) { return window->findChild<QWidget*>(QLatin1String(name)); };
    // Sends activated, the signal of a user's choice, which setCurrentIndex does not send.
    // findText gives -1 for a missing item, so the texts must match the list exactly.
    const auto choose = [&](const char* combo, const QString& item) {
        auto* c = static_cast<QComboBox*>(widget(combo));
        emit c->activated(c->findText(item));
    };
    // QDoubleSpinBox signals a change only when the value differs, so each case needs a value
    // other than the one shown.
    const auto spin = [&](const char* box, double value) {
        static_cast<QDoubleSpinBox*>(widget(box))->setValue(value);
    };
    const auto tick = [&](const char* box) { static_cast<QCheckBox*>(widget(box))->click(); };
    // Used only for the check of the defaults; the loop asks the document for the object afresh
    // after every edit, undo and redo.
    const ReportObject& o = *doc().object();
    // The cases build on one another: each ends with its change made again, so a later case sees
    // the earlier settings. That is why "middle" still expects the right alignment.
    const struct {
        const char* what;
        std::function<void()> act;
        std::function<bool(const ReportObject&)> took;
    } cases[] = {
        {"text",
         [&] {
             // setText does not send editingFinished, so the signal is sent by hand as leaving the
             // field would.
             auto* edit = static_cast<QLineEdit*>(widget("EdtTexto"));
             edit->setText(QStringLiteral("Hola [PAGE#]"));
             emit edit->editingFinished();
         },
         [](const ReportObject& x) { return x.text == QStringLiteral("Hola [PAGE#]"); }},
        {"family", [&] { choose("CmbFuente", QStringLiteral("Courier New")); },
         [](const ReportObject& x) { return x.font.family == QStringLiteral("Courier New"); }},
        {"size", [&] { spin("SpnPuntos", 12); }, [](const ReportObject& x) { return x.font.pointSize == 12; }},
        {"bold", [&] { tick("ChkNegrita"); }, [](const ReportObject& x) { return x.font.bold; }},
        {"italic", [&] { tick("ChkCursiva"); }, [](const ReportObject& x) { return x.font.italic; }},
        {"right", [&] { choose("CmbAlineacion", QStringLiteral("Derecha")); },
         [](const ReportObject& x) { return x.alignment == (Qt::AlignRight | Qt::AlignTop); }},
        {"middle", [&] { choose("CmbAlineacionVertical", QStringLiteral("Centro")); },
         [](const ReportObject& x) {
             return x.alignment == (Qt::AlignRight | Qt::AlignVCenter);
         }}, // the right one kept
        {"frame on top", [&] { tick("ChkMarco1"); }, [](const ReportObject& x) { return x.frame.sides == Frame::Top; }},
        {"frame width", [&] { spin("SpnGrosorMarco", 2.5); },
         [](const ReportObject& x) { return x.frame.widthPt == 2.5; }},
        {"no wrap", [&] { tick("ChkAjustarLineas"); }, [](const ReportObject& x) { return !x.wordWrap; }},
        {"grow", [&] { tick("ChkCrecer"); }, [](const ReportObject& x) { return x.growToTallest; }},
        {"shift", [&] { choose("CmbDesplazar", QStringLiteral("Baja con lo de arriba")); },
         [](const ReportObject& x) { return x.shift == Shift::Always; }},
        {"left", [&] { spin("SpnIzquierda", 3.5); }, [](const ReportObject& x) { return x.rectMm.left() == 35; }},
        {"width", [&] { spin("SpnAncho", 7.2); },
         [](const ReportObject& x) { return qFuzzyCompare(x.rectMm.width(), 72); }},
    };
    ASSERT_FALSE(o.font.bold || o.font.italic || o.frame.sides || o.growToTallest)
        << "the cases start from the defaults";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole encoded layout is compared, so an undo that restores the property but disturbs
        // anything else fails too.
        const QByteArray before = templatefile::encode(doc().layout());
        const int steps = doc().undoStack().count();
        c.act();
        EXPECT_TRUE(c.took(*doc().object()));
        EXPECT_EQ(doc().undoStack().count(), steps + 1);
        undo();
        EXPECT_EQ(templatefile::encode(doc().layout()), before);
        // Leaves the change in place, both to check redo and as the starting point of the next
        // case.
        redo();
        EXPECT_TRUE(c.took(*doc().object()));
    }

    // ZORVIK_PICTURES=<folder> keeps a picture of the designer, to look at.
    if (const QString dir = qEnvironmentVariable("ZORVIK_PICTURES"); !dir.isEmpty())
        window->grab().save(dir + QStringLiteral("/designer-properties.png"));
    doc().select(QStringLiteral("Datos"));
    // The panel works in centimetres and the layout in millimetres: 4.5 cm is 45 mm.
    spin("SpnAltoBanda", 4.5);
    EXPECT_EQ(doc().layout().band(QStringLiteral("Datos"))->heightMm, 45);
}

} // namespace
