/*
 * Turns prepared pages into one compressed block of bytes and back. Encoding writes the pages
 * first, which fills the Writer's tables, then puts the tables ahead of them, compresses both and
 * adds a header. Decoding checks the header in steps, then readBody walks the content in the order
 * it was written and resolves the table indexes. A value that does not fit throws Damaged, which
 * decode turns into a refusal with a message. Writer and reader mirror each other field by field,
 * so a change to one needs the other and a new kVersion.
 */
#include "reports/core/PageArchive.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>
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

// Refusal of a file that does not read as the format says.
struct Damaged {};

QString damagedMessage(const QString& source)
{
    return QStringLiteral("El archivo %1 está dañado: no se pueden cargar sus páginas.").arg(source);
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

// Checked access to the uncompressed body: every method that takes data from it throws Damaged
// when the data runs out or an index or size does not fit. This lets readBody read straight on
// without testing each step.
class Reader {
public:
    explicit Reader(const QByteArray& body)
        : in_(body)
    {
        in_.setByteOrder(QDataStream::LittleEndian);
        in_.setFloatingPointPrecision(QDataStream::DoublePrecision);
        // Keeps the size of the whole body and does not shrink while reading. The limits in
        // count() and raw() are therefore upper bounds; the stream itself reports a read past the
        // end.
        remaining_ = body.size();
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
    // the body can hold.
    quint32 count(qint64 minBytes)
    {
        // A body of 100 bytes with 17 per entry admits a count of 5 (85 bytes) but not 6 (102).
        // Callers size containers by the result, so the bound holds before memory is reserved.
        // Multiplying in 64 bits keeps large counts from wrapping.
        const auto n = read<quint32>();
        if (qint64(n) * minBytes > remaining_)
            throw Damaged{};
        return n;
    }
    QByteArray raw(qint64 size)
    {
        if (size < 0 || size > remaining_)
            throw Damaged{};
        QByteArray b(size, Qt::Uninitialized);
        if (in_.readRawData(b.data(), int(size)) != size)
            throw Damaged{};
        return b;
    }
    template <class T>
    const T& at(const std::vector<T>& table, quint32 index)
    {
        if (index >= table.size())
            throw Damaged{};
        return table[index];
    }
    bool atEnd() const { return in_.atEnd(); }

private:
    QDataStream in_;
    qint64 remaining_ = 0;
};

QImage readImage(Reader& r)
{
    const auto width = r.read<quint32>(), height = r.read<quint32>(), format = r.read<quint32>();
    const auto dpmX = r.read<qint32>(), dpmY = r.read<qint32>();
    // The range of the format is checked before it is cast to the enum, and the size before it is
    // converted to int.
    if (width == 0 || height == 0 || width > 100000 || height > 100000 || format == QImage::Format_Invalid ||
        format >= QImage::NImageFormats)
        throw Damaged{};
    QList<QRgb> colors(r.count(4));
    for (QRgb& c : colors)
        c = r.read<quint32>();
    QImage image{int(width), int(height), QImage::Format(format)};
    // QImage is null when its memory cannot be allocated.
    if (image.isNull())
        throw Damaged{};
    image.setColorTable(colors);
    image.setDotsPerMeterX(dpmX);
    image.setDotsPerMeterY(dpmY);
    // The same function as in writing, so both sides agree on the unpadded length.
    const qsizetype rowBytes = Writer::rowLength(image);
    // Fetching all rows at once proves they are present before the copy loop starts.
    const QByteArray pixels = r.raw(qint64(rowBytes) * height);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), pixels.constData() + rowBytes * y, size_t(rowBytes));
    return image;
}

PageArchive::Loaded readBody(const QByteArray& body)
{
    Reader r(body);
    std::vector<QString> strings(r.count(4));
    for (QString& s : strings) {
        const QByteArray utf8 = r.raw(r.read<quint32>());
        s = QString::fromUtf8(utf8);
    }
    // The smallest entry: family index 4, size 8, flags 1 and colour 4 make 17 bytes. The counts
    // below follow the same rule and must change with the fields written.
    std::vector<FontSpec> fonts(r.count(17));
    for (FontSpec& f : fonts) {
        f.family = r.at(strings, r.read<quint32>());
        f.pointSize = r.read<double>();
        const auto flags = r.read<quint8>();
        f.bold = flags & 1;
        f.italic = flags & 2;
        f.color = QColor::fromRgba(r.read<quint32>());
    }
    // Six 4-byte fields precede the colours and pixels, hence 24.
    std::vector<QImage> images(r.count(24));
    for (QImage& i : images)
        i = readImage(r);
    // Six doubles and one orientation byte make 49.
    std::vector<PageSetup> setups(r.count(49));
    for (PageSetup& s : setups) {
        s.paperMm.setWidth(r.read<double>());
        s.paperMm.setHeight(r.read<double>());
        s.orientation = r.read<quint8>() ? QPageLayout::Landscape : QPageLayout::Portrait;
        // Read into variables first because declarators are evaluated in order, while the order of
        // constructor arguments in parentheses is not fixed. The item rectangle below does the
        // same.
        const double l = r.read<double>(), t = r.read<double>(), rt = r.read<double>(), b = r.read<double>();
        s.marginsMm = QMarginsF(l, t, rt, b);
    }

    PageArchive::Loaded loaded;
    loaded.title = r.at(strings, r.read<quint32>());
    PreparedReport& report = loaded.report;
    report.pages.resize(r.count(8));
    for (PreparedPage& page : report.pages) {
        page.setup = r.at(setups, r.read<quint32>());
        // Kind 1, name index 4 and four doubles make 37; the fields of the kind come on top.
        page.items.resize(r.count(37));
        for (PreparedItem& item : page.items) {
            const auto kind = r.read<quint8>();
            // Takes Line as the highest kind: one placed after it in the enum needs a new bound
            // here.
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
                item.lines.reserve(lines);
                for (quint32 l = 0; l < lines; ++l)
                    item.lines << r.at(strings, r.read<quint32>());
                item.font = r.at(fonts, r.read<quint32>());
                item.alignment = Qt::Alignment::fromInt(int(r.read<quint32>()));
                break;
            }
            case ObjectKind::Picture:
                // For kNone the image stays null, and painting skips it.
                if (const auto index = r.read<quint32>(); index != kNone)
                    item.image = r.at(images, index);
                break;
            case ObjectKind::Line:
                item.lineWidthPt = r.read<double>();
                item.lineColor = QColor::fromRgba(r.read<quint32>());
                break;
            }
        }
    }
    report.outline.resize(r.count(16));
    for (OutlineEntry& e : report.outline) {
        e.title = r.at(strings, r.read<quint32>());
        e.page = int(r.read<quint32>());
        e.topMm = r.read<double>();
        // A stored page number above the int range turns negative in the cast, which the first
        // test catches. This check needs the pages to be read before the outline.
        if (e.page < 0 || e.page >= report.pageCount())
            throw Damaged{};
    }
    // Bytes left over mean that the counts and the content disagree.
    if (!r.atEnd())
        throw Damaged{};
    // Set only after every check has passed, so callers can rely on ok before using the report.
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
    // The magic comes first so that the message fits: 20 bytes that begin with it are a damaged
    // archive, while a file without it is of another kind.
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
    // Tested before the digest, so a file of another version is reported as such and not as
    // damaged.
    if (version != kVersion) {
        refused.error = QStringLiteral("El archivo %1 es de la versión %2 del formato de páginas guardadas; este "
                                       "programa lee solo la versión %3.")
                            .arg(source)
                            .arg(version)
                            .arg(kVersion);
        return refused;
    }
    const QByteArray body = bytes.mid(kHeaderSize);
    // The digest occupies bytes 12 to 43, between the version and the body.
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != bytes.mid(sizeof kMagic + 4, 32)) {
        refused.error = damagedMessage(source);
        return refused;
    }
    const QByteArray raw = qUncompress(body);
    try {
        // qUncompress returns an empty array when it fails.
        if (raw.isEmpty())
            throw Damaged{};
        return readBody(raw);
    } catch (const Damaged&) {
        refused.error = damagedMessage(source);
        return refused;
    }
}

bool PageArchive::save(const PreparedReport& report, const QString& title, const QString& path, QString* error)
{
    QSaveFile file(path);
    // The chain stops at the first failure, so commit runs only after a successful write; without
    // it QSaveFile leaves an existing file at this path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(encode(report, title)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("No se puede escribir el archivo %1.").arg(path);
        return false;
    }
    return true;
}

PageArchive::Loaded PageArchive::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Loaded refused;
        refused.error = QStringLiteral("No se puede abrir el archivo %1.").arg(path);
        return refused;
    }
    // Messages from decode name only the file, whereas the one for a failed open gives the path as
    // passed.
    return decode(file.readAll(), QFileInfo(path).fileName());
}

} // namespace zreport
