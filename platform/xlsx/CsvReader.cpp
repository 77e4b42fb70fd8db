/*
 * Turns the bytes of a CSV file into rows of text, in one pass or two. readCsv peeks at the first
 * piece to choose the separator, then readAs decodes piece by piece and feeds a CsvParser, which
 * appends finished records to the table. If the bytes are not UTF-8 and no mark claimed they were,
 * that table is dropped and the device is read again as Windows-1252. The parser keeps its state
 * between pieces, so a field or a CRLF may be cut anywhere; finish() must follow the last piece to
 * close a record without a line end.
 */
#include "xlsx/CsvReader.h"

#include "xlsx/SheetFile.h"

#include <QIODevice>
#include <QStringDecoder>
#include <array>
#include <optional>

namespace zxlsx {

namespace {

constexpr qint64 kChunk = 64 * 1024;

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five bytes it
// leaves undefined read as the C1 controls Latin-1 gives them.
QString fromWindows1252(const QByteArray& bytes)
{
    static constexpr std::array<char16_t, 32> high{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const char ch : bytes) {
        // char may be signed, so the byte is made unsigned before it is compared or used as an
        // index: 0x85 takes entry 5 of the table, 0xE9 stays 0xE9.
        const auto b = static_cast<unsigned char>(ch);
        *d++ = QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }
    return out;
}

// The separator the first line uses outside quotes more often; ";" when
// neither appears or both as often (a spreadsheet's usual one here).
QChar detectSeparator(const QByteArray& start)
{
    int semicolons = 0, commas = 0;
    bool quoted = false;
    // A doubled quote flips the flag twice and so changes nothing, and a line break inside quotes
    // does not end the line. The line a;"b,c,d";e counts two semicolons and no comma. A first line
    // longer than the piece given is judged by that piece.
    for (const char c : start) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ';')
            ++semicolons;
        else if (!quoted && c == ',')
            ++commas;
    }
    return commas > semicolons ? QLatin1Char(',') : QLatin1Char(';');
}

// The record parser: fed decoded text piece by piece.
class CsvParser {
public:
    CsvParser(QChar separator, const SheetLimits& limits, SheetTable& table)
        : separator_(separator),
          limits_(limits),
          table_(table)
    {}

    // False once the file is refused (table_.error says why).
    bool feed(QStringView text)
    {
        for (const QChar c : text) {
            if (!step(c))
                return false;
        }
        return true;
    }

    bool finish()
    {
        // Still inside quotes at the end of the text: the message names the line where the record
        // began, not the last line.
        if (state_ == State::Quoted)
            return fail(QStringLiteral("La fila %1 abre comillas que no se cierran; revise el archivo e intente de "
                                       "nuevo.")
                            .arg(recordLine_));
        // Closes a last record that has no line end. After a final CR this closes one empty
        // record, which endRecord drops because it has no value.
        if (state_ != State::RecordStart || !cells_.isEmpty())
            return endRecord();
        return true;
    }

private:
    // QuoteInQuoted means a quote was met inside a quoted field; the next character tells whether
    // it closed the field or was the first of a doubled pair. AfterCr means a CR has just ended a
    // record.
    enum class State { RecordStart, FieldStart, Unquoted, Quoted, QuoteInQuoted, AfterCr };

    bool step(QChar c)
    {
        // The CR already ended the record and counted the line, so an LF right after it is
        // swallowed; any other character starts the next record.
        if (state_ == State::AfterCr) {
            state_ = State::RecordStart;
            if (c == u'\n')
                return true;
        }
        if (state_ == State::RecordStart) {
            // Noted at the record's first character, because line breaks inside its quoted fields
            // move line_ on before the record ends.
            recordLine_ = line_;
            state_ = State::FieldStart;
        }
        switch (state_) {
        case State::FieldStart:
            if (c == u'"') {
                state_ = State::Quoted;
                return true;
            }
            // Falls through because this first character may itself be a separator or a line end,
            // which makes an empty field.
            state_ = State::Unquoted;
            [[fallthrough]];
        case State::Unquoted:
        case State::QuoteInQuoted:
            if (c == separator_)
                return endField(State::FieldStart);
            if (c == u'\n' || c == u'\r') {
                ++line_;
                // endField leaves the state at RecordStart, which tells endRecord that the last
                // field is already closed and must not be added twice.
                if (!endField(State::RecordStart) || !endRecord())
                    return false;
                if (c == u'\r')
                    state_ = State::AfterCr;
                return true;
            }
            if (state_ == State::QuoteInQuoted && c == u'"') { // a doubled quote
                // The text "a""b" goes Quoted, QuoteInQuoted and back to Quoted here, and gives
                // a"b.
                state_ = State::Quoted;
                return append(c);
            }
            return append(c); // text after a closing quote, or a quote inside an unquoted field, is kept
        case State::Quoted:
            if (c == u'"') {
                state_ = State::QuoteInQuoted;
                return true;
            }
            // Counted at the LF only, so a CRLF inside a field moves the line number once.
            if (c == u'\n')
                ++line_;
            if (c == u'\r') // a CRLF inside a field is one line break
                return true;
            return append(c);
        // Both states were turned into FieldStart above, so the switch does not meet them.
        case State::RecordStart:
        case State::AfterCr:
            break;
        }
        return true;
    }

    bool append(QChar c)
    {
        if (field_.size() >= limits_.maxCellChars)
            return fail(QStringLiteral("La celda %1%2 tiene más de %3 caracteres; acórtela e intente de nuevo.")
                            .arg(columnLetters(int(cells_.size())))
                            .arg(recordLine_)
                            .arg(limits_.maxCellChars));
        field_.append(c);
        return true;
    }

    bool endField(State next)
    {
        // Empty fields count too: with a limit of 64 columns, a 65th field refuses the file even
        // if it holds nothing.
        if (cells_.size() >= limits_.maxColumns)
            return fail(QStringLiteral("La fila %1 tiene más de %2 columnas; quite las que sobran e intente de nuevo.")
                            .arg(recordLine_)
                            .arg(limits_.maxColumns));
        if (!field_.isEmpty())
            anyValue_ = true;
        cells_.append(field_);
        field_.clear();
        state_ = next;
        return true;
    }

    bool endRecord()
    {
        // Only finish() comes here with a field still open; step() has closed it already.
        if (state_ != State::RecordStart && !endField(State::RecordStart))
            return false;
        state_ = State::RecordStart;
        if (anyValue_) {
            if (table_.rows.size() >= limits_.maxRows)
                return fail(QStringLiteral("El archivo tiene más de %1 filas; divídalo e intente de nuevo.")
                                .arg(limits_.maxRows));
            cellCount_ += cells_.size();
            if (cellCount_ > limits_.maxCells)
                return fail(QStringLiteral("El archivo tiene más de %1 celdas; divídalo e intente de nuevo.")
                                .arg(limits_.maxCells));
            // Trailing empty fields are trimmed while inner ones keep their place: a;;b;; is
            // stored as a, an empty cell and b.
            while (!cells_.isEmpty() && cells_.constLast().isEmpty())
                cells_.removeLast();
            table_.rows.append(SheetRow{recordLine_, std::move(cells_)});
        }
        // The list may have been moved from, or may hold the empty fields of a dropped record;
        // either way the next record starts clean.
        cells_ = {};
        anyValue_ = false;
        return true;
    }

    bool fail(const QString& message)
    {
        // Rows read before the refusal are dropped, so that nobody imports half a file.
        table_.rows.clear();
        table_.error = message;
        return false;
    }

    const QChar separator_;
    // Both references belong to the caller and must outlive the parser.
    const SheetLimits& limits_;
    SheetTable& table_;
    State state_ = State::RecordStart;
    QString field_;
    QStringList cells_;
    bool anyValue_ = false;
    int line_ = 1;
    int recordLine_ = 1;
    qint64 cellCount_ = 0;
};

enum class Encoding { Utf8, Windows1252 };

// One pass over the device in `encoding`; nullopt when the bytes turn out
// not to be UTF-8 and another encoding may be tried.
std::optional<SheetTable> readAs(QIODevice& device, Encoding encoding, QChar separator, bool bom,
                                 const SheetLimits& limits)
{
    SheetTable table;
    CsvParser parser(separator, limits, table);
    // The decoder keeps the bytes of a character cut at the end of one piece and completes it with
    // the next, so it must live for the whole pass.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QByteArray chunk;
    for (;;) {
        chunk = device.read(kChunk);
        if (chunk.isEmpty())
            break;
        const QString text = encoding == Encoding::Utf8 ? QString(utf8.decode(chunk)) : fromWindows1252(chunk);
        // The Windows-1252 pass does not use the decoder, so it cannot fail here. In the UTF-8
        // pass earlier pieces may already have produced rows; returning nullopt discards them with
        // the table.
        if (utf8.hasError()) {
            if (!bom)
                return std::nullopt;
            table.error = QStringLiteral("El archivo dice estar en UTF-8 y no lo está; guárdelo de nuevo como CSV "
                                         "UTF-8 e intente de nuevo.");
            return table;
        }
        if (!parser.feed(text))
            return table;
    }
    parser.finish();
    return table;
}

} // namespace

SheetTable readCsv(QIODevice& device, const SheetLimits& limits)
{
    // A sequential device cannot tell its whole size, so this limit is tested only for the others.
    if (!device.isSequential() && device.size() > limits.maxFileBytes)
        return {{},
                QStringLiteral("El archivo pesa más de %1 MB; divídalo e intente de nuevo.")
                    .arg(limits.maxFileBytes >> 20)};
    // The second pass returns to this position, which need not be the start of the device. Peeking
    // leaves it unchanged.
    const qint64 start = device.pos();
    const QByteArray head = device.peek(kChunk);
    const bool bom = head.startsWith("\xEF\xBB\xBF");
    const QChar separator = detectSeparator(bom ? head.mid(3) : head);
    // A table refused by a limit or an open quote is also a result and is returned here; only
    // wrong bytes lead to the second pass.
    if (std::optional<SheetTable> table = readAs(device, Encoding::Utf8, separator, bom, limits))
        return *std::move(table);
    if (device.isSequential() || !device.seek(start))
        return {{}, QStringLiteral("El archivo no está en UTF-8; guárdelo como CSV UTF-8 e intente de nuevo.")};
    // Dereferenced without a test, because nullopt comes only from a failed UTF-8 decoding.
    return *readAs(device, Encoding::Windows1252, separator, false, limits);
}

SheetTable readCsvFile(const QString& path, const SheetLimits& limits)
{
    return readOpened(path, limits, &readCsv);
}

} // namespace zxlsx
