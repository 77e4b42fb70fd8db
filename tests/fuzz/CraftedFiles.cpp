#include "CraftedFiles.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QtEndian>
#include <zlib.h>

namespace crafted {

namespace {

QByteArray header(const QByteArray& body)
{
    QByteArray file("ZRPAGES\x1a", 8);
    file.append("\x01\x00\x00\x00", 4);
    file.append(QCryptographicHash::hash(body, QCryptographicHash::Sha256));
    return file + body;
}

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
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    out << quint32(1) << quint32(1);
    out.writeRawData("x", 1);
    out << quint32(1) << quint32(0) << 10.0 << quint8(0) << quint32(0xff000000);
    out << images;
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
    if (statedLength >= 0)
        qToBigEndian(quint32(statedLength), body.data());
    return header(body);
}

QByteArray pagesBomb(qint64 zeros, quint32 statedLength)
{
    QByteArray body = stated(statedLength);
    z_stream z{};
    deflateInit(&z, 9);
    const QByteArray chunk(1 << 20, '\0');
    QByteArray out(1 << 16, Qt::Uninitialized);
    for (qint64 left = zeros; left >= 0; left -= chunk.size()) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.constData()));
        z.avail_in = uInt(std::min<qint64>(left, chunk.size()));
        const int flush = left <= chunk.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            body.append(out.constData(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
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
        qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))),
                     crc.data());
        return c + typed + crc;
    };
    QByteArray ihdr(13, '\0');
    qToBigEndian(width, ihdr.data());
    qToBigEndian(height, ihdr.data() + 4);
    ihdr[8] = 8; // bits per sample
    ihdr[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
           chunk("IDAT", qCompress(QByteArray(16, '\0')).mid(4)) + chunk("IEND", {});
}

} // namespace crafted
