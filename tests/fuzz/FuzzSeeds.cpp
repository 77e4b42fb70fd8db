// Writes the fuzzers' crafted seeds into DIR/page_archive, DIR/template_file,
// DIR/saved_filter and DIR/xlsx_reader: the hostile files the readers must refuse (some of
// them megabytes large, so made here rather than kept) and valid ones.
#include "CraftedFiles.h"

#include "reports/core/PageArchive.h"
#include "reports/core/TemplateFile.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// Creates dir with its parents when missing and replaces a file of the same name. The result of
// mkpath is not looked at, because without the folder the open fails and gives false. A short
// write counts as failure too.
bool write(const QString& dir, const char* name, const QByteArray& bytes)
{
    QDir().mkpath(dir);
    QFile f(QDir(dir).filePath(QLatin1String(name)));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The page fuzzer's first byte says what follows (FuzzPageArchive.cpp).
QByteArray asFile(const QByteArray& file)
{
    // Puts one zero byte in front, so the file "AB" becomes 00 41 42. The count-and-character
    // constructor is needed because a plain "\0" literal would be read as an empty text. The
    // payload seeds in main start with byte 2 instead.
    return QByteArray(1, '\0') + file;
}

// One page with a text, a line and a picture, plus one outline entry. main encodes it as the valid
// archive and copies its items into the valid layout.
zreport::PreparedReport onePage()
{
    zreport::PreparedReport report;
    // The reference holds because no further page is added; another emplace_back could move the
    // pages.
    zreport::PreparedPage& page = report.pages.emplace_back();
    zreport::PreparedItem text;
    text.name = QStringLiteral("Titulo");
    text.rectMm = QRectF(10, 10, 80, 6);
    text.text = QStringLiteral("Listado de parámetros");
    text.lines = {text.text};
    text.font.family = QStringLiteral("DejaVu Sans");
    text.font.pointSize = 12;
    page.items.push_back(text);
    zreport::PreparedItem line;
    line.kind = zreport::ObjectKind::Line;
    line.name = QStringLiteral("Raya");
    line.rectMm = QRectF(10, 18, 190, 0);
    page.items.push_back(line);
    zreport::PreparedItem picture;
    picture.kind = zreport::ObjectKind::Picture;
    picture.name = QStringLiteral("Logo");
    picture.rectMm = QRectF(150, 5, 20, 10);
    picture.image = QImage(8, 4, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so without the fill the seed's bytes could differ from
    // run to run.
    picture.image.fill(Qt::red);
    page.items.push_back(picture);
    report.outline.push_back({QStringLiteral("Empresa 1"), 0, 10.0});
    return report;
}

} // namespace

// Exit status is 2 for a wrong call, 1 when a seed could not be written and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: fuzz_seeds DIRECTORIO\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString pages = root + QStringLiteral("/page_archive");
    const QString layouts = root + QStringLiteral("/template_file");
    const zreport::PreparedReport report = onePage();
    // The chain stops at the first failed write. 2 << 30 equals 0x80000000, so the two numbers of
    // inflates-2gb agree, while 64 << 20 against 1024 do not; the qint64 keeps the shift from
    // overflowing int. 65535 x 65535 pixels at four bytes each give the 17 GB of the image seeds.
    bool ok = write(pages, "valid", asFile(zreport::PageArchive::encode(report, QStringLiteral("Listado")))) &&
              write(pages, "claims-4gb", asFile(crafted::pagesFile(QByteArray("x"), 0xffffffffu))) &&
              write(pages, "inflates-2gb", asFile(crafted::pagesBomb(qint64(2) << 30, 0x80000000u))) &&
              write(pages, "inflates-past-its-length", asFile(crafted::pagesBomb(qint64(64) << 20, 1024))) &&
              write(pages, "million-lines", asFile(crafted::pagesFile(crafted::textOfLines(1000000)))) &&
              write(pages, "image-17gb", asFile(crafted::pagesFile(crafted::pictureOf(65535, 65535)))) &&
              write(pages, "payload-3000-lines", QByteArray(1, '\2') + crafted::textOfLines(3000)) &&
              write(pages, "payload-image", QByteArray(1, '\2') + crafted::pictureOf(65535, 65535));
    zreport::ReportTemplate layout;
    layout.report = QStringLiteral("Listado");
    layout.bands.push_back({QStringLiteral("Titulo"), 20.0, {}});
    // The items keep their page positions inside the single band. The lowest one, the line at 18,
    // still fits its height of 20.
    for (const zreport::PreparedItem& item : report.pages.front().items) {
        zreport::ReportObject o;
        o.name = item.name;
        o.kind = item.kind;
        o.rectMm = item.rectMm;
        o.text = item.text;
        o.font = item.font;
        o.image = item.image;
        layout.bands.front().objects.push_back(o);
    }
    ok = ok && write(layouts, "valid", zreport::templatefile::encode(layout)) &&
         write(layouts, "objects-60000", crafted::layoutOfObjects(60000)) &&
         write(layouts, "objects-5000", crafted::layoutOfObjects(5000)) &&
         write(layouts, "picture-17gb", crafted::layoutWithPicture(crafted::pngHeader(65535, 65535)));
    const QString books = root + QStringLiteral("/xlsx_reader");
    // A1 refers to shared text number 0, B1 holds a plain number and C1 carries its text inline.
    const QByteArray oneRow = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>30</v></c>"
                              "<c r=\"C1\" t=\"inlineStr\"><is><t>Peña</t></is></c></row>";
    // The same row serves twice: with one shared text index 0 exists, with an empty list it points
    // past the end. The 80 << 20 spaces after the row are 83,886,080 bytes.
    ok = ok && write(books, "valid", crafted::workbookOf(oneRow, {QStringLiteral("Contabilización")})) &&
         write(books, "shared-out-of-range", crafted::workbookOf(oneRow, {})) &&
         write(books, "inflates-80mb", crafted::workbookOf(oneRow + QByteArray(80 << 20, ' '))) &&
         write(books, "million-characters",
               crafted::workbookOf("<row><c t=\"inlineStr\"><is><t>" + QByteArray(1'000'000, 'x') +
                                   "</t></is></c></row>"));
    if (!ok)
        std::fprintf(stderr, "fuzz_seeds: no se pudieron escribir las semillas en %s\n", argv[1]);
    return ok ? 0 : 1;
}
