// The designer's sheet worked with the mouse and its commands: an object
// dragged moves snapped to the 0.1 cm grid, a handle resizes it, a band's
// lower edge changes the band's height; objects added and deleted; every
// one of these is one step that undo takes back and redo makes again.
#include "DesignCanvas.h"
#include "DesignDocument.h"
#include "DesignerWindow.h"
#include "ReportDefinition.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

using namespace zreport;

namespace {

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
        data.objects.push_back(textObject(QStringLiteral("Nombre"), QRectF(20, 5, 40, 6), QStringLiteral("Nombre"), FontSpec{}));
        d.addBand(std::move(data));
        window = std::make_unique<DesignerWindow>(d, ReportTemplate::of(d));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    DesignDocument& doc() { return window->document(); }
    DesignCanvas& canvas() { return window->canvas(); }
    QRectF rectOf(const QString& name) { return doc().layout().object(name)->rectMm; }
    QPoint at(const QPointF& sheetMm) { return canvas().toWidget(sheetMm).toPoint(); }
    // Drags with the left button from one point of the sheet to another, in mm.
    void drag(const QPointF& fromMm, const QPointF& toMm)
    {
        QTest::mousePress(&canvas(), Qt::LeftButton, {}, at(fromMm));
        QTest::mouseMove(&canvas(), at((fromMm + toMm) / 2));
        QTest::mouseMove(&canvas(), at(toMm));
        QTest::mouseRelease(&canvas(), Qt::LeftButton, {}, at(toMm));
    }
    void undo() { window->findChild<QAction*>(QStringLiteral("ActDeshacer"))->trigger(); }
    void redo() { window->findChild<QAction*>(QStringLiteral("ActRehacer"))->trigger(); }
};

TEST_F(DesignCanvasTest, dragsMoveResizeAndStretchAsOneStepEachOnTheGrid)
{
    const QRectF start = rectOf(QStringLiteral("Nombre"));
    const QRectF onSheet = doc().objectRectMm(QStringLiteral("Datos"), doc().layout().bands[0].objects[0]);
    // 12.2 mm right and 4.8 down (give or take a pixel): the grid takes it to 12 and 5.
    drag(onSheet.center(), onSheet.center() + QPointF(12.2, 4.8));
    EXPECT_EQ(doc().selectedObject(), QStringLiteral("Nombre"));
    EXPECT_EQ(rectOf(QStringLiteral("Nombre")), start.translated(12, 5));
    EXPECT_EQ(doc().undoStack().count(), 1) << "the whole drag is one step";

    // The lower right handle of the moved box.
    const QRectF moved = doc().objectRectMm(QStringLiteral("Datos"), *doc().object());
    drag(moved.bottomRight(), moved.bottomRight() + QPointF(10, 2));
    EXPECT_EQ(rectOf(QStringLiteral("Nombre")).size(), start.size() + QSizeF(10, 2));
    EXPECT_EQ(rectOf(QStringLiteral("Nombre")).topLeft(), start.topLeft() + QPointF(12, 5));

    const QRectF band = doc().bandRectMm(QStringLiteral("Datos"));
    drag(QPointF(band.left() + 150, band.bottom()), QPointF(band.left() + 150, band.bottom() + 8));
    EXPECT_EQ(doc().layout().band(QStringLiteral("Datos"))->heightMm, 38);
    EXPECT_EQ(doc().undoStack().count(), 3);

    undo();
    EXPECT_EQ(doc().layout().band(QStringLiteral("Datos"))->heightMm, 30);
    undo();
    undo();
    EXPECT_EQ(rectOf(QStringLiteral("Nombre")), start);
    EXPECT_FALSE(doc().isModified());
    redo();
    EXPECT_EQ(rectOf(QStringLiteral("Nombre")), start.translated(12, 5));
}

TEST_F(DesignCanvasTest, objectsAddedAndDeletedAreStepsToo)
{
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
    EXPECT_EQ(doc().layout().bands[0].objects.size(), 4u);

    doc().select(QStringLiteral("Datos"), QStringLiteral("Nombre"));
    window->findChild<QAction*>(QStringLiteral("ActBorrarObjeto"))->trigger();
    EXPECT_FALSE(doc().layout().object(QStringLiteral("Nombre")));
    EXPECT_TRUE(doc().selectedObject().isEmpty());
    // Arrow keys move what is selected; with nothing selected they do nothing.
    QTest::keyClick(&canvas(), Qt::Key_Right);
    EXPECT_EQ(doc().undoStack().count(), 4);

    undo();
    EXPECT_TRUE(doc().layout().object(QStringLiteral("Nombre")));
    for (int i = 0; i < 3; ++i)
        undo();
    EXPECT_EQ(doc().layout().bands[0].objects.size(), 1u);
    EXPECT_FALSE(doc().isModified());
}

} // namespace
