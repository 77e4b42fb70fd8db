/*
 * Reads the first sheet of an .xlsx workbook into rows of text. readXlsx checks the size and the
 * number of entries, opens the zip through callbacks on the device, and hands it to Reader. Reader
 * finds the parts through the workbook and its relationships, loads the shared texts, and only
 * then walks the sheet, whose cells name those texts by index. PartXml inflates and parses one
 * part at a time; the archive has a single current file, so one PartXml must be gone before the
 * next opens. They all report into Reader's error_, where the first message stays and empties the
 * rows.
 */
#include "xlsx/XlsxReader.h"

#include "xlsx/SheetFile.h"

#include <QDir>
#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <unzip.h>

namespace zxlsx {

namespace {

constexpr int kChunk = 64 * 1024;
constexpr int kMaxSheetRow = 1'048'576; // the last row a spreadsheet has

// minizip reads the archive through the device: nothing of the file is
// held but the pieces it asks for.
voidpf openDevice(voidpf, const void* device, int)
{
    // What minizip takes for a file name is the device pointer given to unzOpen2_64; returned
    // here, it comes back as the stream of the other callbacks.
    return const_cast<void*>(device);
}
uLong readDevice(voidpf, voidpf stream, void* buf, uLong size)
{
    // The result is unsigned, so the -1 of a failed read would turn into a huge count; it is
    // reported as no bytes instead.
    const qint64 n = static_cast<QIODevice*>(stream)->read(static_cast<char*>(buf), qint64(size));
    return n < 0 ? 0 : uLong(n);
}
uLong writeDevice(voidpf, voidpf, const void*, uLong)
{
    // The archive is only read, so nothing is ever written.
    return 0;
}
ZPOS64_T tellDevice(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<QIODevice*>(stream)->pos());
}
long seekDevice(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* device = static_cast<QIODevice*>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = device->pos();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = device->size();
    // Any other origin counts from the start, with base 0. The offset is compared with the room
    // left above base, so that the sum below cannot overflow.
    if (offset > ZPOS64_T(std::numeric_limits<qint64>::max() - base))
        return -1;
    return device->seek(base + qint64(offset)) ? 0 : -1;
}
int closeDevice(voidpf, voidpf)
{
    // The device belongs to the caller of readXlsx and stays open.
    return 0;
}
int deviceError(voidpf, voidpf)
{
    return 0;
}

// Lets each early return in readXlsx close the archive.
struct ZipClose {
    void operator()(void* zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipClose>;

QString damaged(const QString& what)
{
    return QStringLiteral("El archivo no es un libro .xlsx válido (%1); guárdelo de nuevo desde la hoja de cálculo "
                          "e intente de nuevo.")
        .arg(what);
}

// One part of the archive parsed as XML while it inflates; refused past
// the limit of uncompressed bytes whatever its header claims.
class PartXml {
public:
    // error is shared with the Reader, so a failure here also stops the steps that follow.
    PartXml(void* zip, const SheetLimits& limits, QString& error)
        : zip_(zip),
          limits_(limits),
          error_(error)
    {}
    ~PartXml()
    {
        // Callers often leave before the end of a part, as findParts does at the first sheet.
        // Closing here frees the archive's current file for the next part.
        if (open_)
            unzCloseCurrentFile(zip_);
    }
    // A copy would close the same part twice.
    PartXml(const PartXml&) = delete;
    PartXml& operator=(const PartXml&) = delete;

    // False when the archive has no such part; `error` is set when it has
    // one that cannot be read.
    bool open(const QString& name)
    {
        name_ = name;
        // The 1 asks for a case-sensitive match. error_ stays untouched here, which is how callers
        // tell a missing part from an unreadable one.
        if (unzLocateFile(zip_, name.toUtf8().constData(), 1) != UNZ_OK)
            return false;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return fail(damaged(name));
        // Bit 0 of a zip entry's flags marks it as encrypted.
        if (info.flag & 1)
            return fail(QStringLiteral("El libro está protegido con contraseña; guárdelo sin ella e intente de "
                                       "nuevo."));
        // Refuses early by the size the header declares; feed() still counts the real bytes. The
        // second test catches sizes so large that the cast to qint64 makes them negative.
        if (qint64(info.uncompressed_size) > limits_.maxPartBytes || info.uncompressed_size > (1ULL << 62))
            return fail(tooLarge());
        if (unzOpenCurrentFile(zip_) != UNZ_OK)
            return fail(damaged(name));
        open_ = true;
        return true;
    }

    // The next token, reading more of the part when the parser runs out;
    // Invalid when the part is done or refused (`error` then says why).
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            // Running out of data is not final for QXmlStreamReader: after addData it goes on
            // where it stopped. The very first call comes through here too, since the parser
            // starts with no data.
            if (token == QXmlStreamReader::Invalid && xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
                !ended_) {
                if (!feed())
                    return QXmlStreamReader::Invalid;
                continue;
            }
            if (token == QXmlStreamReader::Invalid && rootClosed_ &&
                xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                return token; // the part is whole: the parser only waited for what might follow
            // An element such as <v/> gives a start and an end token, so the depth balances. It
            // returns to 0 when the root closes, and from then on a missing end of document is no
            // error.
            if (token == QXmlStreamReader::StartElement)
                ++depth_;
            else if (token == QXmlStreamReader::EndElement && --depth_ == 0)
                rootClosed_ = true;
            // A real syntax error, or a part that ended before its root closed.
            if (token == QXmlStreamReader::Invalid) {
                fail(damaged(QStringLiteral("%1: %2").arg(name_, xml_.errorString())));
                return token;
            }
            if (token == QXmlStreamReader::DTD) { // no part of a workbook declares entities
                fail(damaged(name_));
                return QXmlStreamReader::Invalid;
            }
            return token;
        }
    }

    // The names, texts and attributes read through this belong to the current token and hold only
    // until next() is called again.
    QXmlStreamReader& xml() { return xml_; }
    bool fail(const QString& message)
    {
        // The first message wins because it names the cause. When open() has refused a protected
        // part, the caller's later "missing part" message is ignored.
        if (error_.isEmpty())
            error_ = message;
        return false;
    }

private:
    QString tooLarge() const
    {
        return QStringLiteral("El libro tiene una parte (%1) de más de %2 MB sin comprimir; divídalo e intente de "
                              "nuevo.")
            .arg(name_)
            .arg(limits_.maxPartBytes >> 20);
    }

    bool feed()
    {
        // After a refusal no more of the part is inflated.
        if (!error_.isEmpty())
            return false;
        QByteArray chunk(kChunk, Qt::Uninitialized);
        const int n = unzReadCurrentFile(zip_, chunk.data(), unsigned(chunk.size()));
        if (n < 0)
            return fail(damaged(name_));
        // No bytes means the end of the part. Only the close compares the checksum, so its result
        // decides whether the data was whole; open_ is cleared first so that the destructor does
        // not close again.
        if (n == 0) {
            ended_ = true;
            const int rc = unzCloseCurrentFile(zip_);
            open_ = false;
            if (rc != UNZ_OK)
                return fail(damaged(name_));
            return true; // the parser now sees the real end
        }
        // Counts bytes actually inflated, so a header that declares too small a size does not get
        // past the limit.
        read_ += n;
        if (read_ > limits_.maxPartBytes)
            return fail(tooLarge());
        // Only the first n bytes were filled; the rest of the buffer is uninitialized.
        chunk.truncate(n);
        xml_.addData(chunk);
        return true;
    }

    void* zip_;
    const SheetLimits& limits_;
    QString& error_;
    QString name_;
    QXmlStreamReader xml_;
    qint64 read_ = 0;
    int depth_ = 0;
    bool open_ = false;
    bool ended_ = false;
    bool rootClosed_ = false;
};

QString relationshipId(const QXmlStreamAttributes& attributes)
{
    // Compares the name without its prefix, so r:id is found whatever prefix the workbook gives
    // that namespace, while sheetId does not match.
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == u"id")
            return a.value().toString();
    return {};
}

// Where a relationship's target lives in the archive, from the folder xl/.
QString partPath(const QString& target)
{
    // Names in the archive have no leading slash: "worksheets/sheet1.xml" and
    // "/xl/worksheets/sheet1.xml" both give "xl/worksheets/sheet1.xml". A target that climbs out
    // of the archive, such as "../../x.xml", gives an empty path.
    const QString path = QDir::cleanPath(target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target);
    return path.startsWith(QStringLiteral("..")) ? QString() : path;
}

// sharedStrings stays empty when the workbook lists no such part; sheetName only serves the
// message about a missing sheet.
struct WorkbookParts {
    QString sheet;
    QString sheetName;
    QString sharedStrings;
};

class Reader {
public:
    Reader(void* zip, const SheetLimits& limits)
        : zip_(zip),
          limits_(limits)
    {}

    SheetTable read()
    {
        const std::optional<WorkbookParts> parts = findParts();
        // An empty path skips the shared texts, and a failure in them skips the sheet.
        if (parts && (parts->sharedStrings.isEmpty() || readSharedStrings(parts->sharedStrings)))
            readSheet(*parts);
        // Rows gathered before a refusal are dropped, so the caller gets a whole sheet or none of
        // it.
        if (!error_.isEmpty())
            table_.rows.clear();
        table_.error = error_;
        // The table is moved out, so a Reader serves for one read.
        return std::move(table_);
    }

private:
    std::optional<WorkbookParts> findParts()
    {
        WorkbookParts parts;
        QString firstSheetId;
        {
            // The inner block ends this PartXml before the relationships open. Were it still
            // alive, its destructor could close the part opened after it.
            PartXml xml(zip_, limits_, error_);
            if (!xml.open(QStringLiteral("xl/workbook.xml"))) {
                xml.fail(damaged(QStringLiteral("falta xl/workbook.xml")));
                return std::nullopt;
            }
            // Stops at the first sheet element, so the sheet taken is the first in the workbook's
            // own order, whatever its file is called.
            while (xml.next() != QXmlStreamReader::Invalid)
                if (xml.xml().isStartElement() && xml.xml().name() == u"sheet") {
                    firstSheetId = relationshipId(xml.xml().attributes());
                    parts.sheetName = xml.xml().attributes().value(QLatin1String("name")).toString();
                    break;
                }
            // next() gives Invalid both at the end and on failure; only error_ tells them apart.
            if (!error_.isEmpty())
                return std::nullopt;
        }
        if (firstSheetId.isEmpty()) {
            error_ = QStringLiteral("El libro no tiene ninguna hoja; use la plantilla de importación e intente de "
                                    "nuevo.");
            return std::nullopt;
        }
        PartXml rels(zip_, limits_, error_);
        // A workbook without this part is not refused here; the usual sheet path below is tried
        // instead.
        if (rels.open(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
            while (rels.next() != QXmlStreamReader::Invalid) {
                if (!rels.xml().isStartElement() || rels.xml().name() != u"Relationship")
                    continue;
                const QXmlStreamAttributes a = rels.xml().attributes();
                const QString target = partPath(a.value(QLatin1String("Target")).toString());
                // Matched by Id for the sheet, but by the end of Type for the shared texts, since
                // the front of that address may differ between workbooks.
                if (a.value(QLatin1String("Id")) == firstSheetId)
                    parts.sheet = target;
                else if (a.value(QLatin1String("Type")).endsWith(u"/sharedStrings"))
                    parts.sharedStrings = target;
            }
        }
        if (!error_.isEmpty())
            return std::nullopt;
        // Reached when no relationship has the sheet's id or its target lies outside the archive.
        if (parts.sheet.isEmpty())
            parts.sheet = QStringLiteral("xl/worksheets/sheet1.xml");
        return parts;
    }

    bool readSharedStrings(const QString& path)
    {
        PartXml xml(zip_, limits_, error_);
        // A listed part that is absent leaves the texts empty and reading goes on; a cell that
        // names one is refused later in cellValue.
        if (!xml.open(path))
            return error_.isEmpty(); // a workbook without texts has none to share
        QString text;
        int phonetic = 0;
        bool inText = false, tooLong = false;
        for (QXmlStreamReader::TokenType t; (t = xml.next()) != QXmlStreamReader::Invalid;) {
            const QStringView name = xml.xml().name();
            if (t == QXmlStreamReader::StartElement) {
                if (name == u"si") {
                    if (strings_.size() >= limits_.maxSharedStrings)
                        return xml.fail(QStringLiteral("El libro tiene más de %1 textos; divídalo e intente de "
                                                       "nuevo.")
                                            .arg(limits_.maxSharedStrings));
                    // Cleared per entry and not per t element, because formatted text comes in
                    // several runs: "Ho" and "la" join into "Hola".
                    text.clear();
                    tooLong = false;
                } else if (name == u"rPh") {
                    ++phonetic; // a reading aid of East Asian texts, not the text
                } else if (name == u"t") {
                    inText = phonetic == 0;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                if (name == u"si") {
                    // The size before the append is this entry's own index. An empty text takes
                    // its place, because cells count entries by position and leaving one out would
                    // shift all later ones.
                    if (tooLong)
                        overLong_.insert(int(strings_.size()));
                    strings_.append(tooLong ? QString() : text);
                } else if (name == u"rPh") {
                    --phonetic;
                } else if (name == u"t") {
                    inText = false;
                }
            } else if (inText && t == QXmlStreamReader::Characters && !tooLong) {
                // The parser may deliver one text in several pieces, so the sum is tested before
                // each is added.
                if (text.size() + xml.xml().text().size() > limits_.maxCellChars)
                    tooLong = true; // refused where a cell uses it, naming the cell
                else
                    text.append(xml.xml().text());
            }
        }
        return error_.isEmpty();
    }

    static int columnOf(QStringView ref)
    {
        // Reads the letters as base 26 with A as 1: "AB12" gives 1, then 1 * 26 + 2 = 28, so
        // column 27. No capital letter at the start, or more than three, gives -1, which the
        // caller refuses; the cap also keeps the number small.
        int column = 0, letters = 0;
        for (const QChar c : ref) {
            if (c < u'A' || c > u'Z')
                break;
            if (++letters > 3)
                return -1;
            column = column * 26 + (c.unicode() - u'A' + 1);
        }
        return letters == 0 ? -1 : column - 1;
    }

    // Uses the row being read, so column 2 in row 7 is "C7".
    QString cellName(int column) const { return columnLetters(column) + QString::number(rowNumber_); }

    QString refuseLong(int column)
    {
        return QStringLiteral("La celda %1 tiene más de %2 caracteres; acórtela e intente de nuevo.")
            .arg(cellName(column))
            .arg(limits_.maxCellChars);
    }

    static QString numberText(const QString& raw)
    {
        bool ok = false;
        const double d = raw.toDouble(&ok);
        // Text that is not a finite number is kept, trimmed; an empty cell thus stays empty and is
        // left out by readSheet.
        if (!ok || !std::isfinite(d))
            return raw.trimmed();
        // Whole numbers are written without exponent or decimals: 1.2E+3 becomes "1200". The bound
        // keeps the cast to qint64 in range.
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        // Fifteen significant digits hide the noise of binary fractions: 0.30000000000000004
        // becomes "0.3".
        return QString::number(d, 'g', 15);
    }

    // The value of the cell just closed; false when it refuses the file.
    bool cellValue(PartXml& xml, QString& value)
    {
        if (type_ == u"s") {
            bool ok = false;
            const qint64 index = text_.trimmed().toLongLong(&ok);
            // Indexes start at 0, so with three shared texts the index 3 is already refused.
            if (!ok || index < 0 || index >= strings_.size())
                return xml.fail(
                    damaged(QStringLiteral("la celda %1 nombra un texto que no existe").arg(cellName(column_))));
            // An over-long text stops the file only when a cell uses it, and now the message can
            // name that cell.
            if (overLong_.contains(int(index)))
                return xml.fail(refuseLong(column_));
            value = strings_.at(index);
        } else if (type_ == u"inlineStr" || type_ == u"str" || type_ == u"e") {
            // Texts written in the cell itself, formula results and error codes are kept as they
            // stand, without trimming.
            value = text_;
        } else if (type_ == u"b") {
            value = text_.trimmed() == u"1" ? QStringLiteral("1") : QStringLiteral("0");
        } else {
            // Cells without a type are numbers and come here, as do types not named above.
            value = numberText(text_);
        }
        return true;
    }

    void readSheet(const WorkbookParts& parts)
    {
        PartXml xml(zip_, limits_, error_);
        if (!xml.open(parts.sheet)) {
            // Has no effect when open() already gave a more exact reason.
            xml.fail(QStringLiteral("El libro no tiene la hoja «%1»; use la plantilla de importación e intente de "
                                    "nuevo.")
                         .arg(parts.sheetName));
            return;
        }
        QStringList cells;
        bool inText = false, tooLong = false, inInline = false;
        int phonetic = 0;
        for (QXmlStreamReader::TokenType t; (t = xml.next()) != QXmlStreamReader::Invalid;) {
            const QStringView name = xml.xml().name();
            if (t == QXmlStreamReader::StartElement) {
                const QXmlStreamAttributes a = xml.xml().attributes();
                if (name == u"row") {
                    bool ok = false;
                    const int r = a.value(QLatin1String("r")).toInt(&ok);
                    // A row without its number follows the one before it; the first such row is 1.
                    rowNumber_ = ok ? r : rowNumber_ + 1;
                    if (rowNumber_ < 1 || rowNumber_ > kMaxSheetRow)
                        return (void)xml.fail(damaged(QStringLiteral("fila %1").arg(a.value(QLatin1String("r")))));
                    cells.clear();
                    // So that a first cell without a reference lands in column 0.
                    column_ = -1;
                } else if (name == u"c") {
                    const QStringView ref = a.value(QLatin1String("r"));
                    const int c = ref.isEmpty() ? column_ + 1 : columnOf(ref);
                    // Columns must strictly increase within a row. This refuses a malformed
                    // reference (-1) and a repeated or earlier cell, for which the padding further
                    // down would put the value in the wrong place.
                    if (c < 0 || c <= column_)
                        return (void)xml.fail(damaged(QStringLiteral("celda %1").arg(ref)));
                    column_ = c;
                    type_ = a.value(QLatin1String("t")).toString();
                    text_.clear();
                    tooLong = false;
                } else if (name == u"v") {
                    inText = true;
                } else if (name == u"is") {
                    inInline = true;
                } else if (name == u"rPh") {
                    ++phonetic;
                } else if (name == u"t" && inInline) {
                    // A t element counts only inside an inline text, and not within a phonetic
                    // reading.
                    inText = phonetic == 0;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                if (name == u"v" || name == u"t") {
                    inText = false;
                } else if (name == u"is") {
                    inInline = false;
                } else if (name == u"rPh") {
                    --phonetic;
                } else if (name == u"c") {
                    // The refusal waits for the cell's end, and comes before cellValue so that a
                    // cut text is never used.
                    if (tooLong)
                        return (void)xml.fail(refuseLong(column_));
                    QString value;
                    if (!cellValue(xml, value))
                        return;
                    // Cells with only a format end here and count toward no limit. column_ has
                    // already moved on, so later cells still find their place.
                    if (value.isEmpty())
                        continue;
                    if (column_ >= limits_.maxColumns)
                        return (void)xml.fail(QStringLiteral("La fila %1 tiene más de %2 columnas; quite las que "
                                                             "sobran e intente de nuevo.")
                                                  .arg(rowNumber_)
                                                  .arg(limits_.maxColumns));
                    if (++cellCount_ > limits_.maxCells)
                        return (void)xml.fail(QStringLiteral("El libro tiene más de %1 celdas; divídalo e intente "
                                                             "de nuevo.")
                                                  .arg(limits_.maxCells));
                    // Fills the gap left by absent cells: with only A stored and a value in D, the
                    // size is 1 and column_ is 3, so two empty cells go in before it.
                    while (cells.size() < column_)
                        cells.append(QString());
                    cells.append(value);
                } else if (name == u"row") {
                    // A row without values is skipped and does not count toward maxRows; the next
                    // stored row still carries its own number.
                    if (cells.isEmpty())
                        continue;
                    if (table_.rows.size() >= limits_.maxRows)
                        return (void)xml.fail(QStringLiteral("El libro tiene más de %1 filas; divídalo e intente de "
                                                             "nuevo.")
                                                  .arg(limits_.maxRows));
                    table_.rows.append(SheetRow{rowNumber_, std::move(cells)});
                    // Gives the moved-from list a known empty state before it is used again.
                    cells = {};
                }
            } else if (inText && t == QXmlStreamReader::Characters && !tooLong) {
                // Once over the limit nothing more is collected, so a huge cell costs no further
                // memory.
                if (text_.size() + xml.xml().text().size() > limits_.maxCellChars)
                    tooLong = true;
                else
                    text_.append(xml.xml().text());
            }
        }
    }

    // Owned by readXlsx, which keeps the archive open until read() returns.
    void* zip_;
    const SheetLimits& limits_;
    QString error_;
    SheetTable table_;
    QStringList strings_;
    QSet<int> overLong_; // shared texts longer than a cell may be
    QString type_, text_;
    // Number and column of the last row and cell begun; they give the position of elements that
    // carry no reference, and the names in messages.
    int rowNumber_ = 0;
    int column_ = -1;
    qint64 cellCount_ = 0;
};

} // namespace

SheetTable readXlsx(QIODevice& device, const SheetLimits& limits)
{
    if (device.size() > limits.maxFileBytes)
        return {{},
                QStringLiteral("El archivo pesa más de %1 MB; divídalo e intente de nuevo.")
                    .arg(limits.maxFileBytes >> 20)};
    // A zip keeps its index at the end, so the device must be able to seek.
    if (device.isSequential())
        return {{}, damaged(QStringLiteral("no se puede recorrer"))};
    zlib_filefunc64_def io{openDevice, readDevice,  writeDevice, tellDevice,
                           seekDevice, closeDevice, deviceError, nullptr};
    // The device stands in the place of a path; openDevice hands it back as the stream.
    const Zip zip(unzOpen2_64(&device, &io));
    if (!zip)
        return {{}, damaged(QStringLiteral("no es un archivo zip"))};
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(zip.get(), &info) != UNZ_OK)
        return {{}, damaged(QStringLiteral("índice dañado"))};
    // Bounds the index that each search for a part walks through.
    if (info.number_entry > ZPOS64_T(limits.maxEntries))
        return {{},
                QStringLiteral("El libro tiene más de %1 partes; guárdelo de nuevo con una sola hoja e intente de "
                               "nuevo.")
                    .arg(limits.maxEntries)};
    return Reader(zip.get(), limits).read();
}

SheetTable readXlsxFile(const QString& path, const SheetLimits& limits)
{
    // The opened file stays alive inside readOpened until the table is built.
    return readOpened(path, limits, &readXlsx);
}

} // namespace zxlsx
