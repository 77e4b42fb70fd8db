/*
 * Builds its inputs in memory so that the sizes they state can differ from the data they hold.
 * textOfLines() and pictureOf() return bare payloads, written by onePage() with a lambda for the
 * item; pagesFile() compresses such a payload, and header() puts the leading bytes and the hash
 * before the body. pagesBomb() streams its body through zlib instead. Workbooks pass from
 * workbookParts() as a list of entries to zipOf(), which writes them to a temporary file and reads
 * the archive back.
 */
#include "CraftedFiles.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QtEndian>
#include <zlib.h>

namespace crafted {

namespace {

// The hash is taken over the body as given, so a false length must already be in it; changed
// afterwards, the body would no longer match its hash.
QByteArray header(const QByteArray& body)
{
    QByteArray file("ZRPAGES\x1a", 8);
    // The length is passed because the literal holds zero bytes, at which a plain C string would
    // end.
    file.append("\x01\x00\x00\x00", 4);
    file.append(QCryptographicHash::hash(body, QCryptographicHash::Sha256));
    return file + body;
}

// The four big-endian bytes that qCompress() puts before its zlib data and qUncompress() reads as
// the expected size.
QByteArray stated(quint32 length)
{
    QByteArray b(4, Qt::Uninitialized);
    qToBigEndian(length, b.data());
    return b;
}

// The tables of a payload with one string ("x"), one font and one page
// setup; then the title, one page with one item of `kind` named "x" whose
// rest `item` writes, and no outline.
template <class Item>
QByteArray onePage(quint32 images, quint8 kind, const Item& item)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise, so this must come before the first
    // value.
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    out << quint32(1) << quint32(1);
    out.writeRawData("x", 1);
    out << quint32(1) << quint32(0) << 10.0 << quint8(0) << quint32(0xff000000);
    out << images;
    // `item` is called with true to write the image table's entry and later with false for the
    // item itself. The entry is written once even if `images` is greater than 1.
    if (images)
        item(out, true);
    out << quint32(1) << 210.0 << 297.0 << quint8(0) << 10.0 << 10.0 << 10.0 << 10.0;
    out << quint32(0) << quint32(1) << quint32(0) << quint32(1) << kind << quint32(0) << 10.0 << 10.0 << 50.0 << 5.0;
    item(out, false);
    out << quint32(0);
    return payload;
}

} // namespace

QByteArray pagesFile(const QByteArray& payload, qint64 statedLength)
{
    QByteArray body = qCompress(payload, 9);
    // Overwrites the length that qCompress() wrote and leaves the compressed data alone. A stated
    // length of 0 is written as such; only a negative one keeps the true length.
    if (statedLength >= 0)
        qToBigEndian(quint32(statedLength), body.data());
    return header(body);
}

QByteArray pagesBomb(qint64 zeros, quint32 statedLength)
{
    QByteArray body = stated(statedLength);
    z_stream z{};
    deflateInit(&z, 9);
    // One block of zeros is fed again and again, so memory holds the compressed output but not the
    // inflated size.
    const QByteArray chunk(1 << 20, '\0');
    QByteArray out(1 << 16, Qt::Uninitialized);
    for (qint64 left = zeros; left >= 0; left -= chunk.size()) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.constData()));
        z.avail_in = uInt(std::min<qint64>(left, chunk.size()));
        // The last piece ends the stream: 3000000 zeros go in as 1048576, 1048576 and 902848, the
        // third with Z_FINISH. With no zeros the loop still runs once and writes a valid empty
        // stream.
        const int flush = left <= chunk.size() ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer may mean that more is pending, so deflate runs again until it
        // leaves room.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            body.append(out.constData(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
        // Needed when the last piece is a whole chunk: `left` would then drop to exactly 0 and the
        // loop would go on with a finished stream.
        if (flush == Z_FINISH)
            break;
    }
    deflateEnd(&z);
    return header(body);
}

QByteArray textOfLines(quint32 lines)
{
    return onePage(0, 0, [&](QDataStream& out, bool) {
        out << quint32(0) << lines;
        for (quint32 i = 0; i < lines; ++i)
            out << quint32(0);
        out << quint32(0) << quint32(Qt::AlignLeft | Qt::AlignTop);
    });
}

QByteArray pictureOf(quint32 width, quint32 height)
{
    // The table entry takes 24 bytes whatever the width and height, so the claimed picture can
    // grow while the payload stays the same size.
    return onePage(1, 1, [&](QDataStream& out, bool table) {
        if (table)
            out << width << height << quint32(QImage::Format_ARGB32) << qint32(3780) << qint32(3780) << quint32(0);
        else
            out << quint32(0);
    });
}

QByteArray layoutOfObjects(int objects)
{
    QByteArray json = R"({"formato": "zorvik-diseno-reporte", "version": 1, "reporte": "x", "bandas": [)"
                      R"({"nombre": "Detalle", "alto": 10, "objetos": [)";
    for (int i = 0; i < objects; ++i) {
        if (i)
            json += ',';
        json += R"({"nombre": "T)" + QByteArray::number(i) +
                R"(", "tipo": "linea", "rect": [0, 0, 1, 1], "visible": true,)"
                R"( "marco": {"lados": [], "grosor": 0, "color": "#000000"}, "grosor": 1, "color": "#000000"})";
    }
    return json + "]}]}";
}

QByteArray layoutWithPicture(const QByteArray& png)
{
    // Base64 has no character that JSON must escape, so `png` may be any bytes, a picture or not.
    return R"({"formato": "zorvik-diseno-reporte", "version": 1, "reporte": "x", "bandas": [)"
           R"({"nombre": "Detalle", "alto": 10, "objetos": [{"nombre": "Logo", "tipo": "imagen",)"
           R"( "rect": [0, 0, 10, 10], "visible": true, "marco": {"lados": [], "grosor": 0, "color": "#000000"},)"
           R"( "datos": "", "campo": "", "centrar": false, "png": ")" +
           png.toBase64() + R"("}]}]})";
}

QByteArray pngHeader(quint32 width, quint32 height)
{
    const auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray c(4, Qt::Uninitialized);
        qToBigEndian(quint32(data.size()), c.data());
        const QByteArray typed = QByteArray(type, 4) + data;
        QByteArray crc(4, Qt::Uninitialized);
        // A PNG checksum covers the type and the data but not the length, hence `typed` is built
        // apart from `c`.
        qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))),
                     crc.data());
        return c + typed + crc;
    };
    QByteArray ihdr(13, '\0');
    qToBigEndian(width, ihdr.data());
    qToBigEndian(height, ihdr.data() + 4);
    ihdr[8] = 8; // bits per sample
    ihdr[9] = 6; // RGBA
    // mid(4) drops the length added by qCompress(), as IDAT holds a bare zlib stream. It inflates
    // to 16 bytes whatever size the header claims.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
           chunk("IDAT", qCompress(QByteArray(16, '\0')).mid(4)) + chunk("IEND", {});
}

} // namespace crafted

#include <QFile>
#include <QTemporaryFile>
#include <zip.h>

namespace crafted {

// Returns an empty array when the temporary file or the archive cannot be opened.
QByteArray zipOf(const QList<ZipEntry>& entries)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    zipFile zip = zipOpen64(QFile::encodeName(file.fileName()).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return {};
    for (const ZipEntry& e : entries) {
        // The last argument turns on zip64 for entries above 2147483647 bytes, before their size
        // outgrows the 32-bit fields.
        zipOpenNewFileInZip64(zip, e.name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_BEST_SPEED, e.data.size() > 0xffffffffLL / 2);
        // Written in pieces: a crafted part may be larger than one call takes.
        for (qsizetype at = 0; at < e.data.size(); at += 1 << 24)
            zipWriteInFileInZip(zip, e.data.constData() + at, unsigned(qMin<qsizetype>(1 << 24, e.data.size() - at)));
        zipCloseFileInZip(zip);
    }
    // Closing writes the central directory, so the file must not be read back before this.
    zipClose(zip, nullptr);
    file.seek(0);
    return file.readAll();
}

QList<ZipEntry> workbookParts(const QByteArray& sheetData, const QStringList& sharedStrings)
{
    QList<ZipEntry> parts{
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<sheetData>" +
             sheetData + "</sheetData></worksheet>"},
    };
    if (!sharedStrings.isEmpty()) {
        QByteArray sst = "<?xml version=\"1.0\"?><sst "
                         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        // Cells refer to shared strings by position, so the order of the list matters. The strings
        // are escaped here, while `sheetData` goes in as it stands.
        for (const QString& s : sharedStrings)
            sst += "<si><t>" + s.toHtmlEscaped().toUtf8() + "</t></si>";
        parts.append({QStringLiteral("xl/sharedStrings.xml"), sst + "</sst>"});
    }
    return parts;
}

QByteArray workbookOf(const QByteArray& sheetData, const QStringList& sharedStrings)
{
    return zipOf(workbookParts(sheetData, sharedStrings));
}

} // namespace crafted
