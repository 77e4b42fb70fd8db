#include "reports/core/PdfOutline.h"

#include "reports/core/Units.h"

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <optional>

#include <zlib.h>

namespace zreport {

namespace {

// What the update needs of the file as it is: the end of its last cross-
// reference section and its trailer.
struct Trailer {
    qint64 xrefOffset = 0;
    // One more than the highest object number in use, hence the first free one.
    int size = 0;
    int root = 0;
    QByteArray kept; // /Info and /ID, carried over unchanged
};

// The object number of an indirect reference: "/Root 12 0 R" gives 12. Only the key's first
// occurrence is looked at, and only generation 0 is accepted; anything else gives none.
std::optional<int> refOf(const QByteArray& dictionary, QLatin1String key)
{
    static const QRegularExpression ref(QStringLiteral("^\\s*(\\d+)\\s+0\\s+R"));
    const qsizetype at = dictionary.indexOf(QByteArray(key.data(), key.size()));
    if (at < 0)
        return std::nullopt;
    const QRegularExpressionMatch m = ref.match(QString::fromLatin1(dictionary.mid(at + key.size(), 40)));
    return m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt;
}

// The text of the `/Key value` pair of a dictionary, up to the next key
// or its end: "/Info 1 0 R", "/ID [<…> <…>]".
QByteArray pairOf(const QByteArray& dictionary, QLatin1String key)
{
    const qsizetype at = dictionary.indexOf(QByteArray(key.data(), key.size()));
    if (at < 0)
        return {};
    qsizetype end = dictionary.indexOf('/', at + key.size());
    // The last key has no slash after it, so its value runs to the dictionary's closing ">>".
    if (const qsizetype close = dictionary.lastIndexOf(">>"); end < 0 || end > close)
        end = close;
    // An /ID array holds no slash; its end is its closing bracket.
    if (const qsizetype bracket = dictionary.indexOf('[', at); bracket >= 0 && bracket < end)
        end = dictionary.indexOf(']', bracket) + 1;
    return end > at ? dictionary.mid(at, end - at).trimmed() : QByteArray();
}

std::optional<Trailer> readTrailer(QFile& file)
{
    // The trailer is looked for in the last 4096 bytes only, so a long file is not read through.
    const qint64 tailSize = std::min<qint64>(file.size(), 4096);
    if (!file.seek(file.size() - tailSize))
        return std::nullopt;
    const QByteArray tail = file.read(tailSize);
    const qsizetype startxref = tail.lastIndexOf("startxref");
    const qsizetype trailer = tail.lastIndexOf("trailer", startxref);
    if (startxref < 0 || trailer < 0)
        return std::nullopt;
    bool ok = false;
    Trailer t;
    // 9 is the length of "startxref". From "startxref\n51234\n%%EOF" the cut leaves
    // "\n51234\n%%EOF", and trimming and splitting leave "51234".
    t.xrefOffset = tail.mid(startxref + 9, 24).trimmed().split('\n').front().trimmed().toLongLong(&ok);
    const QByteArray dictionary = tail.mid(trailer + 7, startxref - trailer - 7);
    static const QRegularExpression size(QStringLiteral("/Size\\s+(\\d+)"));
    const QRegularExpressionMatch m = size.match(QString::fromLatin1(dictionary));
    const std::optional<int> root = refOf(dictionary, QLatin1String("/Root"));
    // A file already updated (with /Prev) is not one that QPdfWriter wrote.
    if (!ok || !m.hasMatch() || !root || dictionary.contains("/Prev") || dictionary.contains("/Encrypt"))
        return std::nullopt;
    t.size = m.captured(1).toInt();
    t.root = *root;
    for (QLatin1String key : {QLatin1String("/Info"), QLatin1String("/ID")})
        if (const QByteArray pair = pairOf(dictionary, key); !pair.isEmpty())
            t.kept += pair + '\n';
    return t;
}

// Where object `number` begins, from the cross-reference table at
// `xrefOffset` (20-byte entries, as QPdfWriter writes it): only the
// subsection lines and the one entry are read.
std::optional<qint64> offsetOf(QFile& file, qint64 xrefOffset, int number)
{
    if (!file.seek(xrefOffset) || file.readLine(64).trimmed() != "xref")
        return std::nullopt;
    // Each pass reads a subsection line "first count" and either picks its entry or jumps over
    // count * 20 bytes. In a subsection "0 25", object 12 stands 240 bytes after that line.
    // Reaching the trailer, or the end of the file, means the number is not in the table.
    for (;;) {
        const QByteArray line = file.readLine(64).trimmed();
        const QList<QByteArray> range = line.split(' ');
        bool firstOk = false, countOk = false;
        const qint64 first = range.value(0).toLongLong(&firstOk);
        const qint64 count = range.value(range.size() - 1).toLongLong(&countOk);
        if (line.startsWith("trailer") || range.size() != 2 || !firstOk || !countOk)
            return std::nullopt;
        const qint64 entries = file.pos();
        if (number >= first && number < first + count) {
            if (!file.seek(entries + (number - first) * 20))
                return std::nullopt;
            const QByteArray entry = file.read(20);
            // An entry is ten digits of offset, a space, five of generation, a space and the type,
            // which puts the type at index 17. A free object ('f') has no place in the file and is
            // refused.
            if (entry.size() != 20 || entry[17] != 'n')
                return std::nullopt;
            return entry.left(10).toLongLong();
        }
        if (!file.seek(entries + count * 20))
            return std::nullopt;
    }
}

// The body of object `number` at `offset`, between "obj" and "endobj".
std::optional<QByteArray> objectAt(QFile& file, qint64 offset, int number)
{
    if (!file.seek(offset))
        return std::nullopt;
    QByteArray text;
    qsizetype end = -1;
    while (end < 0 && !file.atEnd()) {
        text += file.read(64 * 1024);
        // The search covers all the text read so far, so an "endobj" split between two pieces is
        // still found.
        end = text.indexOf("endobj");
    }
    const QByteArray head = QByteArray::number(number) + " 0 obj";
    // The offset must land exactly on "12 0 obj" for object 12; otherwise the table and the file
    // disagree and nothing is taken from it.
    if (end < 0 || !text.startsWith(head))
        return std::nullopt;
    return text.mid(head.size(), end - head.size()).trimmed();
}

// The page objects of the tree's /Kids, "n 0 R" each, read in place: a
// long listing has many thousand pages. Empty when the array is not one
// of references.
std::vector<int> pageObjects(const QByteArray& pages)
{
    const qsizetype kids = pages.indexOf("/Kids");
    const qsizetype open = pages.indexOf('[', kids), close = pages.indexOf(']', open);
    if (kids < 0 || open < 0 || close < 0)
        return {};
    const char* at = pages.constData() + open + 1;
    const char* const end = pages.constData() + close;
    const auto skipSpace = [&] {
        while (at < end && std::isspace(static_cast<unsigned char>(*at)))
            ++at;
    };
    const auto expect = [&](char c) {
        skipSpace();
        return at < end && *at++ == c;
    };
    std::vector<int> out;
    out.reserve(std::size_t(std::count(at, end, 'R')));
    for (skipSpace(); at < end; skipSpace()) {
        qint64 number = 0;
        const char* const digits = at;
        while (at < end && std::isdigit(static_cast<unsigned char>(*at)) && number <= std::numeric_limits<int>::max())
            number = number * 10 + (*at++ - '0');
        if (at == digits || number > std::numeric_limits<int>::max() || !expect('0') || !expect('R'))
            return {};
        out.push_back(int(number));
    }
    return out;
}

QByteArray reference(int number)
{
    return QByteArray::number(number) + " 0 R";
}

// zlib's deflate over pieces as they come, written to a device as it
// compresses, so that neither the text nor its compressed form is held
// whole. Small pieces are gathered before zlib sees them.
class Deflater {
public:
    explicit Deflater(QIODevice& out)
        : out_(out)
    {
        ok_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK;
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void add(const QByteArray& bytes)
    {
        pending_ += bytes;
        if (pending_.size() >= kGathered)
            run(Z_NO_FLUSH);
    }
    // Ends the stream; false when zlib or the device failed.
    bool finish()
    {
        run(Z_FINISH);
        return ok_;
    }
    // Compressed bytes written so far.
    qint64 written() const { return written_; }

private:
    static constexpr qsizetype kGathered = 64 * 1024;

    void run(int flush)
    {
        if (!ok_)
            return;
        stream_.next_in = reinterpret_cast<Bytef*>(pending_.data());
        stream_.avail_in = uInt(pending_.size());
        int result = Z_OK;
        do {
            char chunk[16384];
            stream_.next_out = reinterpret_cast<Bytef*>(chunk);
            stream_.avail_out = sizeof chunk;
            result = deflate(&stream_, flush);
            const qint64 size = qint64(sizeof chunk - stream_.avail_out);
            ok_ = ok_ && result != Z_STREAM_ERROR && out_.write(chunk, size) == size;
            written_ += size;
        } while (ok_ && (stream_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END)));
        pending_.clear(); // keeps its capacity for the next pieces
    }

    QIODevice& out_;
    z_stream stream_{};
    QByteArray pending_;
    qint64 written_ = 0;
    bool ok_ = false;
};

bool write(QIODevice& file, const QByteArray& bytes)
{
    return file.write(bytes) == bytes.size();
}

// A stream object at the file's position: `dictionary` (without /Length),
// then what `fill` gives the deflater, compressed as it comes. /Length is
// written afterwards into room kept for it, the spaces after its digits
// being white space to a reader.
bool writeStreamObject(QIODevice& file, int number, const QByteArray& dictionary,
                       const std::function<bool(Deflater&)>& fill)
{
    constexpr qsizetype kLengthRoom = 12;
    if (!write(file, QByteArray::number(number) + " 0 obj\n<<\n" + dictionary + "/Filter /FlateDecode\n/Length "))
        return false;
    const qint64 lengthAt = file.pos();
    if (!write(file, QByteArray(kLengthRoom, ' ') + "\n>>\nstream\n"))
        return false;
    Deflater deflater(file);
    if (!fill(deflater) || !deflater.finish())
        return false;
    const qint64 end = file.pos();
    const QByteArray length = QByteArray::number(deflater.written());
    return length.size() <= kLengthRoom && file.seek(lengthAt) && write(file, length) && file.seek(end) &&
           write(file, "\nendstream\nendobj\n");
}

// One cross-reference stream entry of the widths [1 4 4]: an object's
// index in its object stream takes four bytes, as a listing may name more
// blocks than two bytes count.
QByteArray xrefEntry(int type, qint64 field2, qint64 field3)
{
    QByteArray to;
    to += char(type);
    for (const qint64 field : {field2, field3})
        for (int shift = 24; shift >= 0; shift -= 8)
            to += char((field >> shift) & 0xFF);
    return to;
}

} // namespace

QByteArray PdfOutline::textString(const QString& text)
{
    QByteArray utf16be = "\xFE\xFF";
    // Surrogate pairs pass through as two units, which is valid UTF-16. "é" gives <FEFF00E9>.
    for (QChar c : text) {
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xFF);
    }
    return '<' + utf16be.toHex().toUpper() + '>';
}

bool PdfOutline::append(const QString& path, const OutlineEntries& outline, const PageHeights& pageHeightsPt)
{
    QFile file(path);
    if (outline.empty() || !file.open(QIODevice::ReadWrite))
        return false;
    const std::optional<Trailer> trailer = readTrailer(file);
    if (!trailer)
        return false;
    const std::optional<qint64> catalogAt = offsetOf(file, trailer->xrefOffset, trailer->root);
    const std::optional<QByteArray> catalog = catalogAt ? objectAt(file, *catalogAt, trailer->root) : std::nullopt;
    const std::optional<int> pagesRoot = catalog ? refOf(*catalog, QLatin1String("/Pages")) : std::nullopt;
    if (!pagesRoot || !catalog->startsWith("<<") || !catalog->endsWith(">>") || catalog->contains("/Outlines"))
        return false;
    const std::optional<qint64> pagesAt = offsetOf(file, trailer->xrefOffset, *pagesRoot);
    const std::optional<QByteArray> pages = pagesAt ? objectAt(file, *pagesAt, *pagesRoot) : std::nullopt;
    const std::vector<int> pageRefs = pages ? pageObjects(*pages) : std::vector<int>();
    if (pageRefs.empty() || pageRefs.size() != std::size_t(pageHeightsPt.size()))
        return false;

    // Numbers after the file's own: the outline's root, one item per
    // entry, the object stream holding them, the cross-reference stream.
    const int root = trailer->size;
    const int count = int(outline.size());
    const int objects = root + count + 1, xrefStream = objects + 1;
    const auto item = [&](int i, const OutlineEntry& e) {
        const int number = root + 1 + i;
        // PDF measures up from the page's bottom edge.
        const double top = pageHeightsPt.at(e.page) - units::mmToPixels(e.topMm, units::kPointsPerInch);
        QByteArray out = "<</Title " + textString(e.title) + "/Parent " + reference(root);
        if (i > 0)
            out += "/Prev " + reference(number - 1);
        if (i + 1 < count)
            out += "/Next " + reference(number + 1);
        return out + "/Dest[" + reference(pageRefs[std::size_t(e.page)]) + "/XYZ 0 " + QByteArray::number(top, 'f', 2) +
               " null]>>\n";
    };
    const QByteArray outlines = "<</Type/Outlines/First " + reference(root + 1) + "/Last " + reference(root + count) +
                                "/Count " + QByteArray::number(count) + ">>\n";
    // The object stream opens with each object's number and place. The
    // entries are gone through three times: to check their pages and
    // measure that header, to compress it, and to compress the items.
    const QByteArray headerStart = QByteArray::number(root) + " 0";
    const auto eachHeaderPiece = [&](const std::function<void(const QByteArray&)>& take) {
        int i = 0;
        qint64 at = outlines.size();
        bool pagesKnown = true;
        const bool read = outline.forEach([&](const OutlineEntry& e) {
            pagesKnown = pagesKnown && e.page >= 0 && std::size_t(e.page) < pageRefs.size();
            if (!pagesKnown)
                return;
            take(' ' + QByteArray::number(root + 1 + i) + ' ' + QByteArray::number(at));
            at += item(i, e).size();
            ++i;
        });
        return read && pagesKnown && i == count;
    };
    qint64 headerSize = headerStart.size() + 1;
    if (!eachHeaderPiece([&](const QByteArray& piece) { headerSize += piece.size(); }))
        return false;

    const qint64 original = file.size();
    if (!file.seek(original - 1))
        return false;
    const bool newline = file.read(1) != "\n";
    const auto writeUpdate = [&] {
        if (!file.seek(original) || (newline && !write(file, "\n")))
            return false;
        // The catalog again, under its own number, now naming the outline;
        // streams of objects and cross-references are of PDF 1.5.
        const qint64 catalogOffset = file.pos();
        if (!write(file, QByteArray::number(trailer->root) + " 0 obj\n" + catalog->chopped(2).trimmed() +
                             "\n/Outlines " + reference(root) + '\n' +
                             (catalog->contains("/Version") ? QByteArray() : QByteArray("/Version /1.5\n")) +
                             (catalog->contains("/PageMode") ? QByteArray() : QByteArray("/PageMode /UseOutlines\n")) +
                             ">>\nendobj\n"))
            return false;
        const qint64 objectsOffset = file.pos();
        const bool objectsWritten = writeStreamObject(
            file, objects,
            "/Type /ObjStm\n/N " + QByteArray::number(count + 1) + "\n/First " + QByteArray::number(headerSize) + '\n',
            [&](Deflater& deflater) {
                deflater.add(headerStart);
                if (!eachHeaderPiece([&](const QByteArray& piece) { deflater.add(piece); }))
                    return false;
                deflater.add("\n");
                deflater.add(outlines);
                int i = 0;
                return outline.forEach([&](const OutlineEntry& e) { deflater.add(item(i++, e)); });
            });
        if (!objectsWritten)
            return false;
        const qint64 xrefOffset = file.pos();
        const QByteArray xrefDictionary = "/Type /XRef\n/Size " + QByteArray::number(xrefStream + 1) + "\n/Index [" +
                                          QByteArray::number(trailer->root) + " 1 " + QByteArray::number(root) + ' ' +
                                          QByteArray::number(count + 3) + "]\n/W [1 4 4]\n/Root " +
                                          reference(trailer->root) + '\n' + trailer->kept + "/Prev " +
                                          QByteArray::number(trailer->xrefOffset) + '\n';
        const bool xrefWritten = writeStreamObject(file, xrefStream, xrefDictionary, [&](Deflater& deflater) {
            deflater.add(xrefEntry(1, catalogOffset, 0));
            for (int i = 0; i <= count; ++i)
                deflater.add(xrefEntry(2, objects, i));
            deflater.add(xrefEntry(1, objectsOffset, 0));
            deflater.add(xrefEntry(1, xrefOffset, 0));
            return true;
        });
        return xrefWritten && write(file, "startxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n") && file.flush();
    };
    if (!writeUpdate()) {
        file.resize(original); // the file as QPdfWriter left it
        return false;
    }
    return true;
}

} // namespace zreport
