// The layout of a report as a template: captured, written to its file
// format and read back the same, refused whole (in Spanish) when the file is
// damaged, of another version or not a template; a template that names a
// field, variable or band the report lacks is refused naming it; applied,
// it changes what prints, frames included.
#include "tests/fuzz/CraftedFiles.h"
#include "tests/reportengine/VectorSource.h"

#include "reports/core/ReportDefinition.h"
#include "reports/core/ReportRenderer.h"
#include "reports/core/TemplateCheck.h"
#include "reports/core/TemplateFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace zreport;
using zreport::test::VectorSource;

namespace {

// A report with one object of every kind and setting the format carries.
struct Fixture {
    // Declared before d, which is given its address, so the source is built first and destroyed
    // last. Its single row has an empty LOGO.
    VectorSource rows{{QStringLiteral("NOMBRE"), QStringLiteral("LOGO")}, {{QStringLiteral("Ana"), QByteArray()}}};
    ReportDefinition d;
    Fixture()
    {
        d.name = QStringLiteral("Listado de prueba");
        d.addDataSet(QStringLiteral("Ds"), &rows);
        // One variable of each sort: the first belongs to a group and has a value, the second is a
        // script variable with none. The text check must know both by name.
        d.variables = {{QStringLiteral("Globales"), QStringLiteral("gStUsuario"), QStringLiteral("ana")}};
        d.scriptVariables = {{QStringLiteral("gStTipo"), QString()}};
        Band header;
        header.name = QStringLiteral("Encabezado");
        header.kind = BandKind::PageHeader;
        header.heightMm = 20;
        // Small and of a single colour, yet enough to show that the pixels survive being written
        // and read back.
        QImage logo(8, 6, QImage::Format_ARGB32);
        logo.fill(QColor(10, 120, 200));
        // The order of the header's objects matters: Fija is 0, Logo 1 and Titulo 2, and the
        // damage cases below reach the title by that index. Fija carries its own image and no data
        // set, while Logo names a field and has no image, so both sorts of picture are in the
        // layout.
        ReportObject fixed = pictureObject(QStringLiteral("Fija"), QRectF(0, 0, 20, 15), QString(), QString());
        fixed.image = logo;
        fixed.centerPicture = false;
        header.objects.push_back(fixed);
        header.objects.push_back(
            pictureObject(QStringLiteral("Logo"), QRectF(25, 0, 20, 15), QStringLiteral("Ds"), QStringLiteral("LOGO")));
        ReportObject title =
            textObject(QStringLiteral("Titulo"), QRectF(50, 2, 80, 5), QStringLiteral("Página [PAGE#] de [gStUsuario]"),
                       FontSpec{}.withFamily(QStringLiteral("Times New Roman")).withSize(12.5).withBold().withItalic(),
                       Qt::AlignHCenter | Qt::AlignBottom);
        // Sizes with a fraction, such as 12.5 for the font and 0.75 for the frame, would come back
        // changed if the format kept whole numbers only. They are exact in binary, so the
        // comparison can ask for equality.
        title.font.color = QColor(0x80, 0x10, 0x20);
        title.frame = Frame{Frame::Top | Frame::Bottom, 0.75, QColor(0x33, 0x66, 0x99)};
        title.wordWrap = false;
        title.shift = Shift::WhenOverlapped;
        title.visible = false;
        header.objects.push_back(title);
        // The header goes in first, so it is bands[0] in the encoded file, where the damage cases
        // look for the title.
        d.addBand(std::move(header));
        Band data;
        data.name = QStringLiteral("Datos");
        data.kind = BandKind::MasterData;
        data.dataSet = QStringLiteral("Ds");
        data.heightMm = 8;
        // Later tests find this object by its name. Its box starts at 0, 1 and measures 40 by 4,
        // the numbers from which the printing test works out where it must land.
        ReportObject name = textObject(QStringLiteral("Nombre"), QRectF(0, 1, 40, 4),
                                       QStringLiteral("[Ds.\"NOMBRE\"] [gStTipo]"), FontSpec{});
        name.growToTallest = true;
        name.shift = Shift::Always;
        // All four sides are framed, so the printed page must hold four lines for this object
        // besides its text.
        name.frame = Frame{Frame::All, 1.5, Qt::black};
        data.objects.push_back(name);
        ReportObject line = horizontalLine(QStringLiteral("Raya"), 0, 7, 100, 2.25);
        line.lineColor = QColor(0x22, 0x88, 0x44);
        data.objects.push_back(line);
        d.addBand(std::move(data));
    }
};

// Compares field by field with EXPECT, not ASSERT, so one run lists all the differences of an
// object. A setting added to the format needs a line here, or its loss goes unnoticed.
void expectSameObject(const ReportObject& a, const ReportObject& b)
{
    SCOPED_TRACE(a.name.toStdString());
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.rectMm, b.rectMm);
    EXPECT_EQ(a.visible, b.visible);
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.font.family, b.font.family);
    EXPECT_EQ(a.font.pointSize, b.font.pointSize);
    EXPECT_EQ(a.font.bold, b.font.bold);
    EXPECT_EQ(a.font.italic, b.font.italic);
    EXPECT_EQ(a.font.color, b.font.color);
    EXPECT_EQ(a.alignment, b.alignment);
    EXPECT_EQ(a.wordWrap, b.wordWrap);
    EXPECT_EQ(a.growToTallest, b.growToTallest);
    EXPECT_EQ(a.shift, b.shift);
    EXPECT_EQ(a.pictureDataSet, b.pictureDataSet);
    EXPECT_EQ(a.pictureField, b.pictureField);
    EXPECT_EQ(a.centerPicture, b.centerPicture);
    // QImage takes two images of different pixel formats as unequal even when they look the same,
    // so both are brought to one format first. Objects without a picture compare a null image with
    // a null image, which holds.
    EXPECT_EQ(a.image.convertToFormat(QImage::Format_ARGB32), b.image.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(a.lineWidthPt, b.lineWidthPt);
    EXPECT_EQ(a.lineColor, b.lineColor);
}

TEST(TemplateFile, aLayoutWrittenToAFileReadsBackTheSame)
{
    const Fixture f;
    const ReportTemplate layout = ReportTemplate::of(f.d);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listado.zrd"));
    QString error;
    // Saving and loading both go through a real file, so what is tested is the bytes on disk and
    // not only the encoder. The directory is removed when dir goes out of scope.
    ASSERT_TRUE(templatefile::save(layout, path, &error)) << error.toStdString();
    const templatefile::Decoded read = templatefile::load(path);
    ASSERT_TRUE(read.layout) << read.error.toStdString();
    EXPECT_EQ(read.layout->report, layout.report);
    // Must stop the test on a mismatch: the loop indexes both lists by the size of the written one
    // and would run past the end of a shorter one.
    ASSERT_EQ(read.layout->bands.size(), layout.bands.size());
    for (std::size_t b = 0; b < layout.bands.size(); ++b) {
        EXPECT_EQ(read.layout->bands[b].name, layout.bands[b].name);
        EXPECT_EQ(read.layout->bands[b].heightMm, layout.bands[b].heightMm);
        ASSERT_EQ(read.layout->bands[b].objects.size(), layout.bands[b].objects.size());
        for (std::size_t o = 0; o < layout.bands[b].objects.size(); ++o)
            expectSameObject(read.layout->bands[b].objects[o], layout.bands[b].objects[o]);
    }
}

TEST(TemplateFile, filesItCannotReadAreRefusedWholeWithTheReason)
{
    const Fixture f;
    const QByteArray good = templatefile::encode(ReportTemplate::of(f.d));
    // Parses the good bytes anew at each call, so a case holds its own change alone and none left
    // by the case before.
    const auto edited = [&good](const std::function<void(QJsonObject&)>& change) {
        QJsonObject root = QJsonDocument::fromJson(good).object();
        change(root);
        return QJsonDocument(root).toJson();
    };
    // The JSON getters return copies, so each level is put back into its parent from the inside
    // out: object, array, band, bands, root. Leave one step out and the change is lost, and the
    // case would decode an undamaged file.
    const auto firstObject = [](QJsonObject& root, const std::function<void(QJsonObject&)>& change) {
        QJsonArray bands = root[QStringLiteral("bandas")].toArray();
        QJsonObject band = bands[0].toObject();
        QJsonArray objects = band[QStringLiteral("objetos")].toArray();
        QJsonObject o = objects[2].toObject(); // the title, a text
        change(o);
        objects[2] = o;
        band[QStringLiteral("objetos")] = objects;
        bands[0] = band;
        root[QStringLiteral("bandas")] = bands;
    };
    const QString damaged = QStringLiteral("El diseño listado.zrd está dañado: no se puede cargar.");
    // Broken JSON has two outcomes: a layout cut in half is still told to be a damaged one, while
    // bytes that never were one are named as no layout. A missing version counts as damage,
    // another version has its own message. The replaced text must match the encoder's spacing,
    // with a blank after the colon; otherwise nothing is replaced and the case fails because the
    // file loads.
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"cut short", good.left(good.size() / 2), damaged},
        {"a byte changed into the syntax", QByteArray(good).replace("\"bandas\": [", "\"bandas\": {"), damaged},
        {"a newer version", edited([](QJsonObject& r) { r[QStringLiteral("version")] = 2; }),
         QStringLiteral("El diseño listado.zrd es de la versión 2 del formato de diseños de reporte; este programa lee "
                        "solo la versión 1.")},
        {"no version", edited([](QJsonObject& r) { r.remove(QStringLiteral("version")); }), damaged},
        {"another format", edited([](QJsonObject& r) { r[QStringLiteral("formato")] = QStringLiteral("otro"); }),
         QStringLiteral("El archivo listado.zrd no es un diseño de reporte.")},
        {"not JSON at all", QByteArray("%PDF-1.4\n"),
         QStringLiteral("El archivo listado.zrd no es un diseño de reporte.")},
        {"an unknown kind of object", edited([&](QJsonObject& r) {
             firstObject(r, [](QJsonObject& o) { o[QStringLiteral("tipo")] = QStringLiteral("guion"); });
         }),
         damaged},
        {"a size below zero", edited([&](QJsonObject& r) {
             // Only the third number, -5, is out of range; the other three are acceptable.
             firstObject(r, [](QJsonObject& o) { o[QStringLiteral("rect")] = QJsonArray{0, 0, -5, 4}; });
         }),
         damaged},
        {"a font size as text", edited([&](QJsonObject& r) {
             firstObject(r, [](QJsonObject& o) {
                 QJsonObject font = o[QStringLiteral("fuente")].toObject();
                 font[QStringLiteral("puntos")] = QStringLiteral("doce");
                 o[QStringLiteral("fuente")] = font;
             });
         }),
         damaged},
        {"two objects of one name", edited([&](QJsonObject& r) {
             // Fija is already the name of object 0 in the same band. Objects are looked up by
             // name, so two of one name could not be told apart.
             firstObject(r, [](QJsonObject& o) { o[QStringLiteral("nombre")] = QStringLiteral("Fija"); });
         }),
         damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bytes are decoded directly and the path serves only the message, which shows
        // listado.zrd without its directory.
        const templatefile::Decoded read = templatefile::decode(c.bytes, QStringLiteral("/tmp/x/listado.zrd"));
        EXPECT_FALSE(read.layout);
        EXPECT_EQ(read.error, c.message);
    }
}

// A layout larger than may be read is refused with its reason before its
// objects are read or its picture decoded; one within the limits reads.
TEST(TemplateFile, layoutsLargerThanMayBeReadAreRefusedBeforeTheirObjectsAre)
{
    // Each case breaks one limit. The trailing blanks are valid JSON, so the second can fail only
    // by its size: 17 << 20 is 17825792 bytes, above 16 MB. The picture would take 65535 × 65535 ×
    // 4 bytes, about 17 GB, once decoded.
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"60 000 objects", crafted::layoutOfObjects(60000),
         QStringLiteral(
             "El diseño listado.zrd tiene 60000 objetos, más de los 5000 que admite un diseño; quite objetos "
             "y guárdelo de nuevo.")},
        {"17 MB of text", crafted::layoutOfObjects(1) + QByteArray(17 << 20, ' '),
         QStringLiteral("El diseño listado.zrd ocupa más de 16 MB, más de lo que admite un diseño; quite imágenes u "
                        "objetos y guárdelo de nuevo.")},
        {"a picture header of 17 GB", crafted::layoutWithPicture(crafted::pngHeader(65535, 65535)),
         QStringLiteral("El diseño listado.zrd tiene una imagen de 65535 × 65535 píxeles, más de lo que admite un "
                        "diseño; use una imagen más pequeña.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const templatefile::Decoded read = templatefile::decode(c.bytes, QStringLiteral("/tmp/x/listado.zrd"));
        EXPECT_FALSE(read.layout);
        EXPECT_EQ(read.error, c.message);
    }
    // Exactly 5000 objects are still accepted: the limit itself is allowed.
    const templatefile::Decoded most = templatefile::decode(crafted::layoutOfObjects(5000), QStringLiteral("x"));
    ASSERT_TRUE(most.layout) << most.error.toStdString();
    // One more is not written: it could not be read again.
    ReportTemplate more = *most.layout;
    more.bands.front().objects.push_back(more.bands.front().objects.front());
    // The copy gets a name of its own, so the count of 5001 is the only thing wrong with the
    // layout.
    more.bands.front().objects.back().name = QStringLiteral("Otra");
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(templatefile::save(more, dir.filePath(QStringLiteral("mas.zrd")), &error));
    EXPECT_EQ(error, QStringLiteral("El diseño mas.zrd tiene 5001 objetos, más de los 5000 que admite un diseño; "
                                    "quite objetos y guárdelo de nuevo."));
}

TEST(TemplateCheck, aReferenceTheReportLacksIsNamed)
{
    const Fixture f;
    // The first case gathers what must be accepted: a field with and without quotes, both sorts of
    // variable, the built-in names, and COUNT in either case over any band, even a page header. In
    // the last, text that is neither a field nor a COUNT is taken as the name of a variable and
    // quoted back whole, inner quotes included.
    const struct {
        const char* text;
        const char* named; // empty: accepted
    } cases[] = {
        {"[Ds.\"NOMBRE\"] [Ds.NOMBRE] [gStUsuario] [gStTipo] [PAGE#] [DATE] [TIME] [COUNT(Datos)] [count(Encabezado)]",
         ""},
        {"Nombre: [Ds.\"APELLIDO\"]", "el campo \"APELLIDO\" de \"Ds\""},
        {"[Otro.\"NOMBRE\"]", "el conjunto de datos \"Otro\""},
        {"[gStClave]", "la variable \"gStClave\""},
        {"[COUNT(Detalle)]", "la banda \"Detalle\""},
        {"[system(\"rm -rf /\")]", "la variable \"system(\"rm -rf /\")\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh layout for each case, so only the text under test differs from the report.
        ReportTemplate layout = ReportTemplate::of(f.d);
        layout.object(QStringLiteral("Nombre"))->text = QString::fromUtf8(c.text);
        // An empty result means that all the names are known; otherwise it holds the message to
        // show.
        const std::optional<QString> refused = unknownReference(layout, f.d);
        if (*c.named == '\0') {
            EXPECT_FALSE(refused) << refused->toStdString();
            continue;
        }
        ASSERT_TRUE(refused);
        EXPECT_EQ(*refused, QStringLiteral("El objeto \"Nombre\" de la banda \"Datos\" nombra %1, que no existe en el "
                                           "reporte; el diseño no se guardó.")
                                .arg(QString::fromUtf8(c.named)));
    }
    ReportTemplate picture = ReportTemplate::of(f.d);
    // Pictures name their field outside any text, so they need a check of their own. The data set
    // stays Ds, which exists, and only the field is missing.
    picture.object(QStringLiteral("Logo"))->pictureField = QStringLiteral("FOTO");
    const std::optional<QString> refused = unknownReference(picture, f.d);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->contains(QStringLiteral("el campo \"FOTO\" de \"Ds\""))) << refused->toStdString();
}

TEST(ReportTemplate, appliedItPrintsMovedWithItsFramesAndABandItLacksChangesNothing)
{
    // Not const as in the other tests, because applyTo changes the definition.
    Fixture f;
    ReportTemplate layout = ReportTemplate::of(f.d);
    // moveLeft keeps the size, so the box goes from 0, 1, 40, 4 to 30, 1, 40, 4.
    layout.object(QStringLiteral("Nombre"))->rectMm.moveLeft(30);
    layout.band(QStringLiteral("Datos"))->heightMm = 12;
    // An empty result means applied; a value is the reason for refusing.
    ASSERT_FALSE(layout.applyTo(f.d));
    // Copied by value, since the prepared report is a temporary that ends with this statement.
    const PreparedPage page = ReportRenderer(f.d).prepare().pages.front();
    // The band starts below the top margin and the 20 mm header, so the text, 1 mm down in its
    // band, is expected at top + 1.
    const double left = f.d.page.marginsMm.left(), top = f.d.page.marginsMm.top() + 20; // under the header
    std::vector<QLineF> frame;
    // The sides of a frame are items of their own under the name of their object, so the kind
    // tells the text from the lines. The corners of a line's rectangle are its two ends.
    for (const PreparedItem& item : page.items) {
        if (item.name != QStringLiteral("Nombre"))
            continue;
        if (item.kind == ObjectKind::Text)
            EXPECT_EQ(item.rectMm, QRectF(left + 30, top + 1, 40, 4));
        else
            frame.emplace_back(item.rectMm.topLeft(), item.rectMm.bottomRight());
    }
    // Four sides along the box as laid out.
    const QRectF box(left + 30, top + 1, 40, 4);
    // The vectors are compared in order, so the sides must be printed as top, bottom, left, right.
    // They run from left + 30 to left + 70.
    const std::vector<QLineF> sides{{box.topLeft(), box.topRight()},
                                    {box.bottomLeft(), box.bottomRight()},
                                    {box.topLeft(), box.bottomLeft()},
                                    {box.topRight(), box.bottomRight()}};
    EXPECT_EQ(frame, sides);
    EXPECT_EQ(f.d.band(QStringLiteral("Datos"))->heightMm, 12);

    ReportTemplate foreign = ReportTemplate::of(f.d);
    foreign.band(QStringLiteral("Datos"))->heightMm = 99;
    // The band the report lacks comes last, after the changed Datos. Applying band by band and
    // stopping at the unknown one would already have set the height to 99, so the 12 checked at
    // the end shows that the names are checked before anything is changed.
    foreign.bands.push_back(BandLayout{QStringLiteral("Pie"), 5, {}});
    const std::optional<QString> refused = foreign.applyTo(f.d);
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused,
              QStringLiteral("El diseño tiene la banda \"Pie\", que el reporte \"Listado de prueba\" no tiene."));
    EXPECT_EQ(f.d.band(QStringLiteral("Datos"))->heightMm, 12) << "nothing of it was applied";
}

} // namespace
