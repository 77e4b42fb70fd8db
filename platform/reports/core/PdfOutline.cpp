/*
 * Adds bookmarks to a finished PDF by appending objects after its last byte. The trailer at the
 * file's tail leads through the cross-reference table to the catalog and on to the page list,
 * which is checked against the caller's page heights and entries before anything is built. The
 * bookmarks go into one compressed object stream, followed by a cross-reference stream that points
 * back to the old table. The update is put together in memory and written in one go, and a failed
 * write is answered by resizing the file to its former length.
 */
#include "reports/core/PdfOutline.h"

#include "reports/core/Units.h"

#include <QFile>
#include <QRegularExpression>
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

// Takes each reference in /Kids as a page, in order: "[3 0 R 7 0 R]" gives 3 and 7. Nested page
// nodes are not followed; the caller compares the number found with its page heights.
std::vector<int> pageObjects(const QByteArray& pages)
{
    std::vector<int> out;
    const qsizetype kids = pages.indexOf("/Kids");
    const qsizetype open = pages.indexOf('[', kids), close = pages.indexOf(']', open);
    if (kids < 0 || open < 0 || close < 0)
        return out;
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
    for (const QRegularExpressionMatch& m : ref.globalMatch(QString::fromLatin1(pages.mid(open + 1, close - open - 1))))
        out.push_back(m.captured(1).toInt());
    return out;
}

QByteArray reference(int number)
{
    return QByteArray::number(number) + " 0 R";
}

// zlib's deflate over pieces as they come, so that the outline's text is
// never held whole.
class Deflater {
public:
    Deflater() { ok_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~Deflater() { deflateEnd(&stream_); }
    // A copy would share zlib's internal state and end it twice.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    static QByteArray compress(const QByteArray& bytes)
    {
        Deflater deflater;
        deflater.add(bytes);
        return deflater.finish();
    }

    void add(const QByteArray& bytes) { run(bytes, Z_NO_FLUSH); }
    // The compressed stream, ended; empty when zlib failed.
    QByteArray finish()
    {
        // Ends the stream, so it is called once, after the last add().
        run({}, Z_FINISH);
        return ok_ ? out_ : QByteArray();
    }

private:
    void run(const QByteArray& bytes, int flush)
    {
        if (!ok_)
            return;
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        stream_.avail_in = uInt(bytes.size());
        int result = Z_OK;
        // A full chunk means zlib may hold more output, so it is called again. When finishing, the
        // loop goes on until zlib reports the end of the stream.
        do {
            char chunk[16384];
            stream_.next_out = reinterpret_cast<Bytef*>(chunk);
            stream_.avail_out = sizeof chunk;
            result = deflate(&stream_, flush);
            // Z_BUF_ERROR is not a failure: it comes when a chunk was filled exactly and the extra
            // call finds nothing left to do.
            ok_ = ok_ && result != Z_STREAM_ERROR;
            out_.append(chunk, qsizetype(sizeof chunk - stream_.avail_out));
        } while (ok_ && (stream_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END)));
    }

    // Zeroed so that its allocator pointers are null, which makes deflateInit use zlib's own.
    z_stream stream_{};
    QByteArray out_;
    bool ok_ = false;
};

// A stream object: `dictionary` (without /Length), then the data.
QByteArray streamObject(int number, const QByteArray& dictionary, const QByteArray& data)
{
    return QByteArray::number(number) + " 0 obj\n<<\n" + dictionary + "/Filter /FlateDecode\n/Length " +
           QByteArray::number(data.size()) + "\n>>\nstream\n" + data + "\nendstream\nendobj\n";
}

// One cross-reference stream entry of the widths [1 4 2].
void xrefEntry(QByteArray& to, int type, qint64 field2, int field3)
{
    // Big-endian, seven bytes in all. Type 1 holds a file offset and a generation, type 2 an
    // object stream's number and an index in it. Type 1 at offset 70000 becomes 01 00 01 11 70 00
    // 00.
    to += char(type);
    for (int shift = 24; shift >= 0; shift -= 8)
        to += char((field2 >> shift) & 0xFF);
    to += char((field3 >> 8) & 0xFF);
    to += char(field3 & 0xFF);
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

// The writer must have closed the file before this runs, since the trailer is the last thing it
// writes.
bool PdfOutline::append(const QString& path, const std::vector<OutlineEntry>& outline,
                        const std::vector<double>& pageHeightsPt)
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
    // A catalog that already names an outline is refused, as the key would otherwise stand in it
    // twice.
    if (!pagesRoot || !catalog->startsWith("<<") || !catalog->endsWith(">>") || catalog->contains("/Outlines"))
        return false;
    const std::optional<qint64> pagesAt = offsetOf(file, trailer->xrefOffset, *pagesRoot);
    const std::optional<QByteArray> pages = pagesAt ? objectAt(file, *pagesAt, *pagesRoot) : std::nullopt;
    const std::vector<int> pageRefs = pages ? pageObjects(*pages) : std::vector<int>();
    if (pageRefs.empty() || pageRefs.size() != pageHeightsPt.size())
        return false;
    // Checked before anything is built, because item() below indexes pages and heights without a
    // check.
    for (const OutlineEntry& e : outline)
        if (e.page < 0 || std::size_t(e.page) >= pageRefs.size())
            return false;

    // Numbers after the file's own: the outline's root, one item per
    // entry, the object stream holding them, the cross-reference stream.
    const int root = trailer->size;
    const int count = int(outline.size());
    // With /Size 25 and three entries the root is 25, the items 26 to 28, the object stream 29 and
    // the cross-reference stream 30.
    const int objects = root + count + 1, xrefStream = objects + 1;
    const auto item = [&](int i) {
        const OutlineEntry& e = outline[std::size_t(i)];
        const int number = root + 1 + i;
        // PDF measures up from the page's bottom edge.
        const double top = pageHeightsPt[std::size_t(e.page)] - units::mmToPixels(e.topMm, units::kPointsPerInch);
        // On a page 792 points high, an entry 25.4 mm down gets 792 - 72 = 720.00. Entries are
        // siblings directly under the root, so the first has no /Prev and the last no /Next.
        QByteArray out = "<</Title " + textString(e.title) + "/Parent " + reference(root);
        if (i > 0)
            out += "/Prev " + reference(number - 1);
        if (i + 1 < count)
            out += "/Next " + reference(number + 1);
        // The null zoom leaves the viewer's current zoom as it is.
        return out + "/Dest[" + reference(pageRefs[std::size_t(e.page)]) + "/XYZ 0 " + QByteArray::number(top, 'f', 2) +
               " null]>>\n";
    };
    const QByteArray outlines = "<</Type/Outlines/First " + reference(root + 1) + "/Last " + reference(root + count) +
                                "/Count " + QByteArray::number(count) + ">>\n";
    // The object stream opens with each object's number and place; the
    // items are laid out twice, once to measure and once to compress.
    QByteArray header = QByteArray::number(root) + " 0";
    // Places count from the end of the header, with the outline's root at 0. If the root takes 60
    // bytes and the first item 90, the header reads "25 0 26 60 27 150". item() must give the same
    // bytes on both passes, or these places would be wrong.
    qint64 at = outlines.size();
    for (int i = 0; i < count; ++i) {
        header += ' ' + QByteArray::number(root + 1 + i) + ' ' + QByteArray::number(at);
        at += item(i).size();
    }
    header += '\n';
    Deflater deflater;
    deflater.add(header);
    deflater.add(outlines);
    for (int i = 0; i < count; ++i)
        deflater.add(item(i));
    const QByteArray compressed = deflater.finish();
    if (compressed.isEmpty())
        return false;

    const qint64 original = file.size();
    // Looks at the last byte so that the first new object starts on a line of its own.
    if (!file.seek(original - 1))
        return false;
    QByteArray update = file.read(1) == "\n" ? QByteArray() : QByteArray("\n");
    // The catalog again, under its own number, now naming the outline;
    // streams of objects and cross-references are of PDF 1.5.
    const qint64 catalogOffset = original + update.size();
    // Dropping the closing ">>" opens the dictionary for more keys, and it is closed again after
    // them. /Version and /PageMode are added only when absent, so no key appears twice.
    update += QByteArray::number(trailer->root) + " 0 obj\n" + catalog->chopped(2).trimmed() + "\n/Outlines " +
              reference(root) + '\n' + (catalog->contains("/Version") ? QByteArray() : QByteArray("/Version /1.5\n")) +
              (catalog->contains("/PageMode") ? QByteArray() : QByteArray("/PageMode /UseOutlines\n")) + ">>\nendobj\n";
    // Each offset is the old length plus what has been gathered so far, so it must be taken right
    // before its object is appended.
    const qint64 objectsOffset = original + update.size();
    update += streamObject(objects,
                           "/Type /ObjStm\n/N " + QByteArray::number(count + 1) + "\n/First " +
                               QByteArray::number(header.size()) + '\n',
                           compressed);
    const qint64 xrefOffset = original + update.size();
    QByteArray xref;
    // The entries follow /Index: first the catalog alone, then the consecutive numbers from the
    // root on. Those are the root, the items and the two streams, count + 3 in all; the streams
    // are found by offset, the rest by their index in the object stream.
    xrefEntry(xref, 1, catalogOffset, 0);
    for (int i = 0; i <= count; ++i)
        xrefEntry(xref, 2, objects, i);
    xrefEntry(xref, 1, objectsOffset, 0);
    xrefEntry(xref, 1, xrefOffset, 0);
    // /Prev sends readers to the old table for the objects not listed here. This stream also lists
    // itself, so /Size is its own number plus one.
    update += streamObject(xrefStream,
                           "/Type /XRef\n/Size " + QByteArray::number(xrefStream + 1) + "\n/Index [" +
                               QByteArray::number(trailer->root) + " 1 " + QByteArray::number(root) + ' ' +
                               QByteArray::number(count + 3) + "]\n/W [1 4 2]\n/Root " + reference(trailer->root) +
                               '\n' + trailer->kept + "/Prev " + QByteArray::number(trailer->xrefOffset) + '\n',
                           Deflater::compress(xref)) +
              "startxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";

    if (!file.seek(original) || file.write(update) != update.size() || !file.flush()) {
        file.resize(original); // the file as QPdfWriter left it
        return false;
    }
    return true;
}

} // namespace zreport
