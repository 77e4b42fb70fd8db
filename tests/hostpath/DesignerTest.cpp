// The designer as the loaded screen opens it from the listing's preview: a
// field moved with the arrow keys and saved is where the printed PDF shows
// it, for every user of the company; a field the listing does not have is
// refused on save, naming it; "Restablecer diseño" brings the built-in
// layout back.
#include "tests/hostpath/HostPath.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

namespace hostpath {
namespace {

// A word of a PDF page as pdftotext places it, in points.
struct Word {
    QString text;
    double x, y;
};

// The words of page 1 of `pdf`.
QList<Word> wordsOfFirstPage(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<Word> out;
    for (const QRegularExpressionMatch& m : word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())))
        out << Word{m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()};
    return out;
}

// Words that begin at `xMm` from the page's left edge: the first word of
// each text box there.
QStringList startingAt(const QList<Word>& words, double xMm)
{
    QStringList out;
    for (const Word& w : words)
        if (std::abs(w.x - xMm * 72.0 / 25.4) < 0.6)
            out << QStringLiteral("%1@%2").arg(w.text).arg(qRound(w.y));
    return out;
}

class Designer : public HostPathTest {
protected:
    QMainWindow* window(const QString& name) const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<QMainWindow*>(w);
                window && window->isVisible() && window->objectName() == name)
                return window;
        return nullptr;
    }
    static void press(QWidget* target, const QKeySequence& keys)
    {
        target->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(target->window()));
        QTest::keySequence(target, keys);
        QApplication::processEvents();
    }
    void exportPdf(QMainWindow* preview, const QString& path)
    {
        // The user goes back to the preview to export.
        preview->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
        for (QAction* a : preview->findChild<QMenu*>(QStringLiteral("MnuExportar"))->actions())
            if (a->text() == QLatin1String("Archivo PDF")) {
                // The user types the whole path.
                boxes.inDialog(QStringLiteral("DlgExportar"), [path](QWidget* dialog) {
                    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    ASSERT_NE(name, nullptr);
                    name->setText(path);
                    QMetaObject::invokeMethod(dialog, "accept");
                });
                a->trigger();
                QApplication::processEvents();
                return;
            }
        FAIL() << "no PDF export in the menu";
    }
    static void select(QMainWindow* designer, const QString& object)
    {
        auto* tree = designer->findChild<QTreeWidget*>(QStringLiteral("ArbolDiseno"));
        const QList<QTreeWidgetItem*> found =
            tree->findItems(object + QStringLiteral(" "), Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << object.toStdString();
        tree->setCurrentItem(found.front());
    }
    QString pdf(const char* name) const { return QDir(dataDirectory()).filePath(QLatin1String(name)); }
};

TEST_P(Designer, aFieldMovedAndSavedPrintsMovedUntilTheLayoutIsRestored)
{
    ASSERT_TRUE(load());
    click(QStringLiteral("spbPreview"));
    QMainWindow* preview = window(QStringLiteral("frxRptNmEcoprPreview"));
    ASSERT_NE(preview, nullptr);
    exportPdf(preview, pdf("antes.pdf"));
    // The account (MemoDato19) starts 0.1 cm into the 1 cm margin.
    const QList<Word> before = wordsOfFirstPage(pdf("antes.pdf"));
    ASSERT_FALSE(before.isEmpty()) << "pdftotext read the page";
    EXPECT_TRUE(startingAt(before, 31.0).isEmpty()) << "nothing starts at 3.1 cm in the built-in layout";

    QAction* edit = preview->findChild<QAction*>(QStringLiteral("ActEditarDiseno"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->toolTip(), QStringLiteral("Editar el diseño del reporte (Ctrl+D)"));
    press(preview, QKeySequence(Qt::CTRL | Qt::Key_D));
    QMainWindow* designer = window(QStringLiteral("DisenadorReporte"));
    ASSERT_NE(designer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(designer));

    select(designer, QStringLiteral("MemoDato19"));
    auto* left = designer->findChild<QDoubleSpinBox*>(QStringLiteral("SpnIzquierda"));
    EXPECT_DOUBLE_EQ(left->value(), 0.1);
    QWidget* canvas = designer->findChild<QWidget*>(QStringLiteral("LienzoDiseno"));
    canvas->setFocus();
    for (int i = 0; i < 20; ++i) // 0.1 cm a press
        QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_NEAR(left->value(), 2.1, 1e-9);
    // Undo and redo walk the presses one by one.
    QAction* undo = designer->findChild<QAction*>(QStringLiteral("ActDeshacer"));
    QAction* redo = designer->findChild<QAction*>(QStringLiteral("ActRehacer"));
    undo->trigger();
    EXPECT_NEAR(left->value(), 2.0, 1e-9);
    redo->trigger();
    EXPECT_NEAR(left->value(), 2.1, 1e-9);
    if (const QString dir = qEnvironmentVariable("ZORVIK_PICTURES"); !dir.isEmpty())
        designer->grab().save(QDir(dir).filePath(QStringLiteral("designer.png")));

    // The designer's preview shows the pages as they would print, before
    // anything is kept.
    QAction* show = designer->findChild<QAction*>(QStringLiteral("ActVistaPreviaDiseno"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->toolTip(), QStringLiteral("Ver e imprimir las páginas con este diseño (F5)"));
    press(canvas, QKeySequence(Qt::Key_F5));
    exportPdf(preview, pdf("sin-guardar.pdf"));
    EXPECT_FALSE(startingAt(wordsOfFirstPage(pdf("sin-guardar.pdf")), 31.0).isEmpty());
    designer->activateWindow();

    // A field the listing does not have is refused, naming it.
    select(designer, QStringLiteral("MemoDato22"));
    auto* text = designer->findChild<QLineEdit*>(QStringLiteral("EdtTexto"));
    const QString label = text->text();
    text->setText(QStringLiteral("[QryNmEcopr.\"NO_EXISTE\"]"));
    emit text->editingFinished();
    boxes.answer(QStringLiteral("Aceptar"));
    press(canvas, QKeySequence::Save);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().front().contains(QStringLiteral("\"NO_EXISTE\"")) &&
                boxes.texts().front().contains(QStringLiteral("MemoDato22")))
        << boxes.texts().front().toStdString();
    boxes.clear();
    undo->trigger();
    EXPECT_EQ(text->text(), label);

    press(canvas, QKeySequence::Save);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(designer->windowTitle().endsWith(QLatin1Char('*'))) << "saved";
    exportPdf(preview, pdf("movido.pdf"));
    const QList<Word> moved = wordsOfFirstPage(pdf("movido.pdf"));
    const QStringList accounts = startingAt(moved, 31.0);
    ASSERT_FALSE(accounts.isEmpty()) << "the accounts print 2 cm further right";
    for (const QString& a : accounts)
        EXPECT_TRUE(startingAt(before, 11.0).contains(a)) << a.toStdString() << " was at 1.1 cm, on the same line";

    // Every user of the company prints it so: a fresh load finds it.
    designer->close();
    unload();
    ASSERT_TRUE(load());
    click(QStringLiteral("spbPreview"));
    preview = window(QStringLiteral("frxRptNmEcoprPreview"));
    ASSERT_NE(preview, nullptr);
    exportPdf(preview, pdf("otra-vez.pdf"));
    EXPECT_EQ(startingAt(wordsOfFirstPage(pdf("otra-vez.pdf")), 31.0), accounts);

    press(preview, QKeySequence(Qt::CTRL | Qt::Key_D));
    designer = window(QStringLiteral("DisenadorReporte"));
    ASSERT_NE(designer, nullptr);
    boxes.answer(QStringLiteral("Sí"));
    designer->findChild<QAction*>(QStringLiteral("ActRestablecerDiseno"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().front().startsWith(QStringLiteral("¿Desea volver al diseño original")))
        << boxes.texts().front().toStdString();
    select(designer, QStringLiteral("MemoDato19"));
    EXPECT_DOUBLE_EQ(designer->findChild<QDoubleSpinBox*>(QStringLiteral("SpnIzquierda"))->value(), 0.1);
    exportPdf(preview, pdf("restablecido.pdf"));
    const QList<Word> restored = wordsOfFirstPage(pdf("restablecido.pdf"));
    EXPECT_TRUE(startingAt(restored, 31.0).isEmpty());
    EXPECT_EQ(startingAt(restored, 11.0), startingAt(before, 11.0));
}

// The record's identity is carried by the listing's dataset but is no field
// of the listing: not offered to insert, refused in a layout.
TEST_P(Designer, theRecordsIdentityIsNoFieldOfTheListing)
{
    ASSERT_TRUE(load());
    click(QStringLiteral("spbPreview"));
    QMainWindow* preview = window(QStringLiteral("frxRptNmEcoprPreview"));
    ASSERT_NE(preview, nullptr);
    press(preview, QKeySequence(Qt::CTRL | Qt::Key_D));
    QMainWindow* designer = window(QStringLiteral("DisenadorReporte"));
    ASSERT_NE(designer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(designer));
    select(designer, QStringLiteral("MemoDato22"));
    auto* insert = designer->findChild<QComboBox*>(QStringLiteral("CmbInsertarCampo"));
    ASSERT_NE(insert, nullptr);
    QStringList offered;
    for (int i = 0; i < insert->count(); ++i)
        offered << insert->itemText(i);
    EXPECT_TRUE(offered.join(u'|').contains(QStringLiteral("\"COD_CUEN\""))) << offered.join(u'|').toStdString();
    EXPECT_FALSE(offered.join(u'|').contains(QStringLiteral("IDE_ECPR"))) << offered.join(u'|').toStdString();

    auto* text = designer->findChild<QLineEdit*>(QStringLiteral("EdtTexto"));
    text->setText(QStringLiteral("[QryNmEcopr.\"IDE_ECPR\"]"));
    emit text->editingFinished();
    boxes.answer(QStringLiteral("Aceptar"));
    press(designer->findChild<QWidget*>(QStringLiteral("LienzoDiseno")), QKeySequence::Save);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().front().contains(QStringLiteral("\"IDE_ECPR\""))) << boxes.texts().front().toStdString();
    boxes.answer(QStringLiteral("Sí")); // the change refused is dropped
    designer->close();
}

INSTANTIATE_TEST_SUITE_P(Backends, Designer, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
