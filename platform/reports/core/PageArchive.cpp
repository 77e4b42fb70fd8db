#include "reports/core/PageArchive.h"

#include "reports/core/InflatingDevice.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace zreport {

namespace {

// There is no terminating zero, so sizeof kMagic is exactly the 8 bytes written and compared.
constexpr char kMagic[8] = {'Z', 'R', 'P', 'A', 'G', 'E', 'S', '\x1a'};
constexpr int kHeaderSize = 8 + 4 + 32; // magic, version, SHA-256 of the body
// Written as the image index of an item without a picture; image() also uses it for "not found
// yet".
constexpr quint32 kNone = 0xffffffffu;

// What a file may hold, checked before anything of that size is made: the
// payload is inflated, a text laid out, an image allocated only within
// these. The listing of 10 000 records (3 334 pages) is 21 MB of payload,
// with texts of a few lines and a logo of some hundred pixels; laying out
// a text of 2 000 lines takes some 50 ms, and more than linearly longer
// beyond.
constexpr qint64 kMaxPayloadBytes = qint64(64) << 20;
constexpr quint32 kMaxLinesPerText = 2000;
constexpr qint64 kMaxCharsPerText = 200000; // the text and its lines
constexpr quint32 kMaxImageSide = 20000;
constexpr qint64 kMaxImageBytes = qint64(32) << 20;
// The compressed body is never much larger than its payload.
constexpr qint64 kMaxFileBytes = kMaxPayloadBytes + kMaxPayloadBytes / 64 + 4096;

// Refusal of a file that does not read as the format says.
struct Damaged {};
// Refusal of a file that is well formed but holds more than may be loaded.
struct TooLarge {
    QString what; // the sentence's middle: what exceeds which limit
};

QString damagedMessage(const QString& source)
{
    return QStringLiteral("El archivo %1 está dañado: no se pueden cargar sus páginas.").arg(source);
}

QString tooLargeMessage(const QString& source, const QString& what)
{
    return QStringLiteral("El archivo %1 %2, más de lo que se puede cargar; guarde de nuevo las páginas desde un "
                          "reporte con menos registros.")
        .arg(source, what);
}

TooLarge payloadTooLarge()
{
    return {QStringLiteral("ocupa más de %1 MB sin comprimir").arg(kMaxPayloadBytes >> 20)};
}

TooLarge tooLongText()
{
    return {QStringLiteral("tiene un texto de más de %1 caracteres").arg(kMaxCharsPerText)};
}

// Tables that write each distinct string, font, image and page setup once;
// items refer to them by index.
class Writer {
public:
    // Storing "a", "b", "a" returns 0, 1, 0. The hash finds the index, the list keeps the order in
    // which writeTables writes.
    quint32 string(const QString& s)
    {
        const auto it = strings_.constFind(s);
        if (it != strings_.constEnd())
            return *it;
        const auto index = quint32(stringList_.size());
        strings_.insert(s, index);
        stringList_.push_back(s);
        return index;
    }

    // A report uses a handful of fonts and page setups: a look along the
    // table finds them.
    quint32 font(const FontSpec& f)
    {
        const std::size_t known = fontList_.size();
        const quint32 index = indexIn(fontList_, f, [](const FontSpec& a, const FontSpec& b) {
            return a.pointSize == b.pointSize && a.bold == b.bold && a.italic == b.italic && a.color == b.color &&
                   a.family == b.family;
        });
        // The table grows only when the font is new. Its family has to enter the string table now,
        // because writeTables is const and can only look it up.
        if (fontList_.size() > known)
            string(f.family); // the font table names its family by index
        return index;
    }

    quint32 image(const QImage& image)
    {
        if (image.isNull())
            return kNone;
        // Copies of a QImage that share their data have the same key, so a repeated picture is
        // found without hashing its pixels.
        if (auto it = byCacheKey_.find(image.cacheKey()); it != byCacheKey_.end())
            return it->second;
        // Pages prepared from the same data decode the same picture anew:
        // equal pixels are one image of the file.
        const size_t hash = qHashBits(image.constBits(), size_t(image.sizeInBytes()), size_t(image.width()));
        quint32 index = kNone;
        // The hash only narrows the search. Resolution has to match as well, since it is stored
        // with the image and decides the size at which it is painted.
        for (auto [it, end] = byContent_.equal_range(hash); it != end; ++it)
            if (imageList_[it->second] == image && imageList_[it->second].format() == image.format() &&
                imageList_[it->second].dotsPerMeterX() == image.dotsPerMeterX() &&
                imageList_[it->second].dotsPerMeterY() == image.dotsPerMeterY())
                index = it->second;
        if (index == kNone) {
            index = quint32(imageList_.size());
            imageList_.push_back(image);
            byContent_.emplace(hash, index);
        }
        // Recorded even when equal pixels were already stored, so the next item with this key
        // stops at the first lookup.
        byCacheKey_.emplace(image.cacheKey(), index);
        return index;
    }

    quint32 setup(const PageSetup& s)
    {
        // QSizeF and QMarginsF compare fuzzily, so setups that differ only by rounding noise share
        // one entry.
        return indexIn(setupList_, s, [](const PageSetup& a, const PageSetup& b) {
            return a.paperMm == b.paperMm && a.orientation == b.orientation && a.marginsMm == b.marginsMm;
        });
    }

    // Strings go first because the fonts after them refer to families by index.
    void writeTables(QDataStream& out) const
    {
        out << quint32(stringList_.size());
        for (const QString& s : stringList_) {
            const QByteArray utf8 = s.toUtf8();
            // The length counts UTF-8 bytes, not characters: "ñ" is written as 2 followed by two
            // bytes.
            out << quint32(utf8.size());
            out.writeRawData(utf8.constData(), int(utf8.size()));
        }
        out << quint32(fontList_.size());
        // Bold is bit 0 and italic bit 1, so a bold italic font has flags 3.
        for (const FontSpec& f : fontList_)
            out << stringIndex(f.family) << f.pointSize << quint8((f.bold ? 1 : 0) | (f.italic ? 2 : 0))
                << quint32(f.color.rgba());
        out << quint32(imageList_.size());
        for (const QImage& i : imageList_) {
            out << quint32(i.width()) << quint32(i.height()) << quint32(i.format()) << qint32(i.dotsPerMeterX())
                << qint32(i.dotsPerMeterY()) << quint32(i.colorTable().size());
            for (QRgb c : i.colorTable())
                out << quint32(c);
            // A row 10 pixels wide at 1 bit takes (10 + 7) / 8 = 2 bytes here, while QImage pads
            // the scan line to 4. Leaving the padding out keeps its content from the file.
            const qsizetype rowBytes = rowLength(i);
            for (int y = 0; y < i.height(); ++y)
                out.writeRawData(reinterpret_cast<const char*>(i.constScanLine(y)), int(rowBytes));
        }
        out << quint32(setupList_.size());
        for (const PageSetup& s : setupList_)
            out << s.paperMm.width() << s.paperMm.height() << quint8(s.orientation) << s.marginsMm.left()
                << s.marginsMm.top() << s.marginsMm.right() << s.marginsMm.bottom();
    }

    // Bytes of one row of pixels, without the padding of the scan line.
    static qsizetype rowLength(const QImage& i) { return (qsizetype(i.width()) * i.depth() + 7) / 8; }

private:
    // An unknown string would yield 0, the index of another string, so every family must have
    // passed through string() before.
    quint32 stringIndex(const QString& s) const { return strings_.value(s); }

    // Appends the value when no entry equals it; font() tells the two outcomes apart by the
    // table's size.
    template <class T, class Equal>
    static quint32 indexIn(std::vector<T>& table, const T& value, const Equal& equal)
    {
        for (std::size_t i = 0; i < table.size(); ++i)
            if (equal(table[i], value))
                return quint32(i);
        table.push_back(value);
        return quint32(table.size() - 1);
    }

    // Each string maps to its position in stringList_; string() must extend both together.
    QHash<QString, quint32> strings_;
    std::vector<QString> stringList_;
    std::vector<FontSpec> fontList_;
    // Several cache keys can lead to the same image index.
    std::unordered_map<qint64, quint32> byCacheKey_;
    // Different images may share a hash, hence a multimap.
    std::unordered_multimap<size_t, quint32> byContent_;
    std::vector<QImage> imageList_;
    std::vector<PageSetup> setupList_;
};

// Writes the pages and the outline, filling the tables as it goes.
void writePages(const PreparedReport& report, const QString& title, Writer& tables, QDataStream& out)
{
    out << tables.string(title);
    out << quint32(report.pages.size());
    for (const PreparedPage& page : report.pages) {
        out << tables.setup(page.setup) << quint32(page.items.size());
        for (const PreparedItem& item : page.items) {
            // These fields lead every item; the switch adds those of its kind. readBody chooses
            // its branch by the kind byte, so both switches must agree on fields and order.
            out << quint8(item.kind) << tables.string(item.name) << item.rectMm.x() << item.rectMm.y()
                << item.rectMm.width() << item.rectMm.height();
            switch (item.kind) {
            case ObjectKind::Text:
                // The broken lines are stored beside the full text, so loaded pages are painted
                // with the same breaks without measuring again.
                out << tables.string(item.text) << quint32(item.lines.size());
                for (const QString& line : item.lines)
                    out << tables.string(line);
                out << tables.font(item.font) << quint32(item.alignment);
                break;
            case ObjectKind::Picture:
                out << tables.image(item.image);
                break;
            case ObjectKind::Line:
                out << item.lineWidthPt << quint32(item.lineColor.rgba());
                break;
            }
        }
    }
    out << quint32(report.outline.size());
    for (const OutlineEntry& e : report.outline)
        out << tables.string(e.title) << quint32(e.page) << e.topMm;
}

class Reader {
public:
    explicit Reader(InflatingDevice& payload)
        : payload_(payload),
          in_(&payload)
    {
        in_.setByteOrder(QDataStream::LittleEndian);
        in_.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }

    template <class T>
    T read()
    {
        T v{};
        in_ >> v;
        if (in_.status() != QDataStream::Ok)
            throw Damaged{};
        return v;
    }
    // A count of things that take at least `minBytes` each: no more than
    // the payload can hold.
    quint32 count(qint64 minBytes)
    {
        const auto n = read<quint32>();
        if (qint64(n) * minBytes > in_.device()->bytesAvailable())
            throw Damaged{};
        return n;
    }
    // `table` with `count(minBytes)` entries read by `one`. It grows as the
    // entries come, not by what the count claims: a payload that claims
    // more than it holds fails before it costs that memory.
    template <class T, class ReadOne>
    void table(std::vector<T>& table, qint64 minBytes, const ReadOne& one)
    {
        const quint32 n = count(minBytes);
        table.reserve(std::min<quint32>(n, 4096));
        for (quint32 i = 0; i < n; ++i)
            one(table.emplace_back());
    }
    // The next `size` bytes must be there.
    void require(qint64 size) const
    {
        if (size < 0 || size > in_.device()->bytesAvailable())
            throw Damaged{};
    }
    QByteArray raw(qint64 size)
    {
        require(size);
        QByteArray b(size, Qt::Uninitialized);
        rawInto(b.data(), size);
        return b;
    }
    void rawInto(void* to, qint64 size)
    {
        if (in_.readRawData(static_cast<char*>(to), int(size)) != size)
            throw Damaged{};
    }
    template <class T>
    const T& at(const std::vector<T>& table, quint32 index)
    {
        if (index >= table.size())
            throw Damaged{};
        return table[index];
    }
    bool atEnd() { return payload_.complete(); }

private:
    InflatingDevice& payload_;
    QDataStream in_;
};

QImage readImage(Reader& r)
{
    const auto width = r.read<quint32>(), height = r.read<quint32>(), format = r.read<quint32>();
    const auto dpmX = r.read<qint32>(), dpmY = r.read<qint32>();
    if (width == 0 || height == 0 || format == QImage::Format_Invalid || format >= QImage::NImageFormats)
        throw Damaged{};
    // The size the image would take, from its header alone: nothing is
    // allocated for a picture larger than may be loaded or than its pixels.
    const qint64 depth = QImage::toPixelFormat(QImage::Format(format)).bitsPerPixel();
    const qint64 scanLine = (qint64(width) * depth + 31) / 32 * 4;
    if (width > kMaxImageSide || height > kMaxImageSide || scanLine * height > kMaxImageBytes)
        throw TooLarge{QStringLiteral("tiene una imagen de %1 × %2 píxeles").arg(width).arg(height)};
    const qint64 rowBytes = (qint64(width) * depth + 7) / 8;
    QList<QRgb> colors(r.count(4));
    for (QRgb& c : colors)
        c = r.read<quint32>();
    r.require(rowBytes * height);
    QImage image{int(width), int(height), QImage::Format(format)};
    if (image.isNull() || Writer::rowLength(image) != rowBytes)
        throw Damaged{};
    image.setColorTable(colors);
    image.setDotsPerMeterX(dpmX);
    image.setDotsPerMeterY(dpmY);
    for (int y = 0; y < image.height(); ++y)
        r.rawInto(image.scanLine(y), rowBytes);
    return image;
}

// The body as qCompress wrote it: the payload's length as 4 bytes
// big-endian, then the zlib stream, read as it inflates.
PageArchive::Loaded readBody(const QByteArray& body)
{
    if (body.size() < 4)
        throw Damaged{};
    const qint64 length = qFromBigEndian<quint32>(body.constData());
    if (length > kMaxPayloadBytes)
        throw payloadTooLarge();
    InflatingDevice payload(QByteArrayView(body).sliced(4), length);
    Reader r(payload);
    std::vector<QString> strings;
    r.table(strings, 4, [&](QString& s) {
        const auto bytes = r.read<quint32>();
        // No text may be longer than this, nor any other string.
        if (bytes > kMaxCharsPerText * 3)
            throw tooLongText();
        s = QString::fromUtf8(r.raw(bytes));
    });
    std::vector<FontSpec> fonts;
    r.table(fonts, 17, [&](FontSpec& f) {
        f.family = r.at(strings, r.read<quint32>());
        f.pointSize = r.read<double>();
        const auto flags = r.read<quint8>();
        f.bold = flags & 1;
        f.italic = flags & 2;
        f.color = QColor::fromRgba(r.read<quint32>());
    });
    std::vector<QImage> images;
    r.table(images, 24, [&](QImage& i) { i = readImage(r); });
    std::vector<PageSetup> setups;
    r.table(setups, 49, [&](PageSetup& s) {
        s.paperMm.setWidth(r.read<double>());
        s.paperMm.setHeight(r.read<double>());
        s.orientation = r.read<quint8>() ? QPageLayout::Landscape : QPageLayout::Portrait;
        const double l = r.read<double>(), t = r.read<double>(), rt = r.read<double>(), b = r.read<double>();
        s.marginsMm = QMarginsF(l, t, rt, b);
    });

    PageArchive::Loaded loaded;
    loaded.title = r.at(strings, r.read<quint32>());
    PreparedReport& report = loaded.report;
    r.table(report.pages, 8, [&](PreparedPage& page) {
        page.setup = r.at(setups, r.read<quint32>());
        r.table(page.items, 37, [&](PreparedItem& item) {
            const auto kind = r.read<quint8>();
            if (kind > quint8(ObjectKind::Line))
                throw Damaged{};
            item.kind = ObjectKind(kind);
            item.name = r.at(strings, r.read<quint32>());
            const double x = r.read<double>(), y = r.read<double>(), w = r.read<double>(), h = r.read<double>();
            item.rectMm = QRectF(x, y, w, h);
            switch (item.kind) {
            case ObjectKind::Text: {
                item.text = r.at(strings, r.read<quint32>());
                const quint32 lines = r.count(4);
                // Laying a text out costs more than its lines' length.
                if (lines > kMaxLinesPerText)
                    throw TooLarge{QStringLiteral("tiene un texto de %1 líneas").arg(lines)};
                qint64 chars = item.text.size();
                item.lines.reserve(lines);
                for (quint32 l = 0; l < lines; ++l) {
                    item.lines << r.at(strings, r.read<quint32>());
                    chars += item.lines.back().size();
                }
                // Lines name strings of the table: many may name one long one.
                if (chars > kMaxCharsPerText)
                    throw tooLongText();
                item.font = r.at(fonts, r.read<quint32>());
                item.alignment = Qt::Alignment::fromInt(int(r.read<quint32>()));
                break;
            }
            case ObjectKind::Picture:
                if (const auto index = r.read<quint32>(); index != kNone)
                    item.image = r.at(images, index);
                break;
            case ObjectKind::Line:
                item.lineWidthPt = r.read<double>();
                item.lineColor = QColor::fromRgba(r.read<quint32>());
                break;
            }
        });
    });
    r.table(report.outline, 16, [&](OutlineEntry& e) {
        e.title = r.at(strings, r.read<quint32>());
        e.page = int(r.read<quint32>());
        e.topMm = r.read<double>();
        if (e.page < 0 || e.page >= report.pageCount())
            throw Damaged{};
    });
    if (!r.atEnd())
        throw Damaged{};
    loaded.ok = true;
    return loaded;
}

} // namespace

QByteArray PageArchive::encode(const PreparedReport& report, const QString& title)
{
    // The pages first, filling the tables; the tables go before them.
    Writer tables;
    QByteArray pages;
    {
        QDataStream out(&pages, QIODevice::WriteOnly);
        // QDataStream is big-endian by default. Both streams here and the one in Reader must have
        // the same settings.
        out.setByteOrder(QDataStream::LittleEndian);
        out.setFloatingPointPrecision(QDataStream::DoublePrecision);
        writePages(report, title, tables, out);
    }
    QByteArray raw;
    {
        QDataStream out(&raw, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out.setFloatingPointPrecision(QDataStream::DoublePrecision);
        tables.writeTables(out);
        out.writeRawData(pages.constData(), int(pages.size()));
    }
    // The digest covers the compressed bytes, so decode can verify them before it uncompresses
    // anything.
    const QByteArray body = qCompress(raw, 6);
    QByteArray file;
    file.reserve(kHeaderSize + body.size());
    file.append(kMagic, sizeof kMagic);
    const quint32 version = qToLittleEndian(kVersion);
    file.append(reinterpret_cast<const char*>(&version), sizeof version);
    file.append(QCryptographicHash::hash(body, QCryptographicHash::Sha256));
    file.append(body);
    return file;
}

PageArchive::Loaded PageArchive::decode(const QByteArray& bytes, const QString& source)
{
    Loaded refused;
    if (bytes.size() > kMaxFileBytes) {
        refused.error = tooLargeMessage(source, payloadTooLarge().what);
        return refused;
    }
    if (bytes.size() < qsizetype(sizeof kMagic) || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0) {
        refused.error = QStringLiteral("El archivo %1 no contiene páginas de reporte guardadas.").arg(source);
        return refused;
    }
    if (bytes.size() < kHeaderSize) {
        refused.error = damagedMessage(source);
        return refused;
    }
    quint32 version = 0;
    std::memcpy(&version, bytes.constData() + sizeof kMagic, sizeof version);
    version = qFromLittleEndian(version);
    if (version != kVersion) {
        refused.error = QStringLiteral("El archivo %1 es de la versión %2 del formato de páginas guardadas; este "
                                       "programa lee solo la versión %3.")
                            .arg(source)
                            .arg(version)
                            .arg(kVersion);
        return refused;
    }
    const QByteArray body = bytes.mid(kHeaderSize);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != bytes.mid(sizeof kMagic + 4, 32)) {
        refused.error = damagedMessage(source);
        return refused;
    }
    try {
        return readBody(body);
    } catch (const Damaged&) {
        refused.error = damagedMessage(source);
    } catch (const TooLarge& large) {
        refused.error = tooLargeMessage(source, large.what);
    }
    return refused;
}

bool PageArchive::save(const PreparedReport& report, const QString& title, const QString& path, QString* error)
{
    const QByteArray bytes = encode(report, title);
    // What could not be loaded again is not written.
    if (qFromBigEndian<quint32>(bytes.constData() + kHeaderSize) > kMaxPayloadBytes) {
        if (error)
            *error = QStringLiteral("Las páginas ocupan más de %1 MB sin comprimir y no se podrían cargar de nuevo; "
                                    "guarde las de un reporte con menos registros.")
                         .arg(kMaxPayloadBytes >> 20);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("No se puede escribir el archivo %1.").arg(path);
        return false;
    }
    return true;
}

PageArchive::Loaded PageArchive::load(const QString& path)
{
    QFile file(path);
    Loaded refused;
    if (!file.open(QIODevice::ReadOnly)) {
        refused.error = QStringLiteral("No se puede abrir el archivo %1.").arg(path);
        return refused;
    }
    if (file.size() > kMaxFileBytes) {
        refused.error = tooLargeMessage(QFileInfo(path).fileName(), payloadTooLarge().what);
        return refused;
    }
    return decode(file.readAll(), QFileInfo(path).fileName());
}

} // namespace zreport
