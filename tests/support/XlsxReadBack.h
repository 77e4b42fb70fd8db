/*
 * Three parts of the workbook are parsed in a fixed order: shared strings, then styles, then the
 * sheet, because a cell holds just an index into the first two. Shared text is resolved while the
 * sheet is read, so XlsxCell already holds the final text; the style stays an index, which isDate
 * and the caller look up in the per-format vectors. Rows and columns count from zero here, while
 * the file counts from one. A part that cannot be extracted parses as an empty document, so a
 * failure shows up as missing data and not as an error.
 */
#pragma once
// Reads back the first sheet of an .xlsx as a user's spreadsheet would:
// its cells with their types, the style of each, the frozen panes, the
// column widths. The parts are unzipped with unzip -p.
#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>
#include <map>
#include <vector>

namespace zorvik::testing {

struct XlsxCell {
    QString type;  // the t attribute: "s" shared text, empty for a number
    QString value; // the text, or the number as written
    int style = 0; // index into the workbook's cell formats
};

// The rows are ragged: each one is as long as its last cell that was present in the file.
// boldStyle and numberFormat run in parallel, both indexed by XlsxCell::style.
struct XlsxSheetRead {
    std::vector<std::vector<XlsxCell>> rows; // by row, then column
    QString frozenTopLeft;                   // the pane's topLeftCell when frozen
    std::vector<double> widths;              // by column
    std::vector<bool> boldStyle;             // per cell format
    std::vector<QString> numberFormat;       // per cell format: its format code, or empty

    // Null means that the position lies past the stored data. A gap inside a row gives a default
    // cell instead, with no type, no text and style 0. Both arguments must be zero or more, as
    // just the upper bounds are tested.
    const XlsxCell* cell(int row, int column) const
    {
        if (row >= int(rows.size()) || column >= int(rows[row].size()))
            return nullptr;
        return &rows[row][column];
    }
    // Dates are stored as plain numbers, so the format code alone tells them apart: an untyped
    // cell with "dd/mm/yyyy" is a date, one with "0.00" is not.
    bool isDate(const XlsxCell& c) const
    {
        return c.type.isEmpty() && c.style < int(numberFormat.size()) &&
               numberFormat[c.style].contains(QLatin1String("yy"));
    }
};

inline QByteArray unzipPart(const QString& file, const QString& part)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    // The exit code and a timeout are not reported; a missing file, part or unzip program ends as
    // empty output.
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// Turns the letters of a cell reference into a zero-based column, reading them as base 26 with
// digits 1 to 26. For "AB12", A gives 1, B gives 1 * 26 + 2 = 28, the digit ends the loop and the
// result is 27. The letters must be capitals; a reference without letters gives -1.
inline int columnIndex(const QString& ref)
{
    int n = 0;
    for (QChar c : ref) {
        if (!c.isLetter())
            break;
        n = n * 26 + (c.toLatin1() - 'A' + 1);
    }
    return n - 1;
}

inline XlsxSheetRead readXlsx(const QString& file)
{
    XlsxSheetRead out;
    QStringList shared;
    {
        QXmlStreamReader x(unzipPart(file, QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi)
                current += x.readElementText();
            else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                // An entry is added even when its text is empty, otherwise later indexes would
                // shift.
                shared << current;
                inSi = false;
            }
        }
    }
    {
        QXmlStreamReader x(unzipPart(file, QStringLiteral("xl/styles.xml")));
        std::map<int, QString> codes;
        std::vector<bool> fontBold;
        // These flags limit where an element counts: b just inside a font, and xf just inside
        // cellXfs. The xf elements of cellStyleXfs would otherwise shift the indexes that cells
        // use.
        bool inFont = false, inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                if (n == QLatin1String("numFmt"))
                    codes[x.attributes().value(QLatin1String("numFmtId")).toInt()] =
                        x.attributes().value(QLatin1String("formatCode")).toString();
                else if (n == QLatin1String("font")) {
                    inFont = true;
                    fontBold.push_back(false);
                } else if (n == QLatin1String("b") && inFont)
                    fontBold.back() = true;
                else if (n == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (n == QLatin1String("xf") && inCellXfs) {
                    // One pass is enough because the format puts numFmts and fonts ahead of
                    // cellXfs, so both tables are filled by now.
                    const int font = x.attributes().value(QLatin1String("fontId")).toInt();
                    const int fmt = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    out.boldStyle.push_back(font < int(fontBold.size()) && fontBold[font]);
                    // 14 to 22 are the built-in date and time formats.
                    out.numberFormat.push_back(codes.count(fmt)         ? codes[fmt]
                                               : fmt >= 14 && fmt <= 22 ? QStringLiteral("dd/mm/yy")
                                                                        : QString());
                }
            } else if (x.isEndElement()) {
                if (x.name() == QLatin1String("font"))
                    inFont = false;
                else if (x.name() == QLatin1String("cellXfs"))
                    inCellXfs = false;
            }
        }
    }
    QXmlStreamReader x(unzipPart(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto n = x.name();
        const auto a = x.attributes();
        if (n == QLatin1String("pane") && a.value(QLatin1String("state")) == QLatin1String("frozen"))
            out.frozenTopLeft = a.value(QLatin1String("topLeftCell")).toString();
        else if (n == QLatin1String("col")) {
            // min and max are one-based and inclusive: min 2, max 4 and width 10 give {0, 10, 10,
            // 10}, where 0 marks a column without a stated width.
            const int min = a.value(QLatin1String("min")).toInt(), max = a.value(QLatin1String("max")).toInt();
            for (int c = min; c <= max; ++c) {
                if (int(out.widths.size()) < c)
                    out.widths.resize(c, 0.0);
                out.widths[c - 1] = a.value(QLatin1String("width")).toDouble();
            }
        } else if (n == QLatin1String("row"))
            out.rows.resize(a.value(QLatin1String("r")).toInt());
        else if (n == QLatin1String("c")) {
            XlsxCell c;
            c.type = a.value(QLatin1String("t")).toString();
            c.style = a.value(QLatin1String("s")).toInt();
            const int col = columnIndex(a.value(QLatin1String("r")).toString());
            // Other children, such as a formula, are skipped whole, so that the loop ends at the
            // closing tag of this cell and not inside a child.
            while (x.readNextStartElement())
                if (x.name() == QLatin1String("v"))
                    c.value = x.readElementText();
                else
                    x.skipCurrentElement();
            if (c.type == QLatin1String("s"))
                c.value = shared.value(c.value.toInt());
            // The row element just read has sized rows to its own number, so the last entry is the
            // current row. This relies on rows arriving in ascending order, each with its r
            // attribute; numbers left out become empty rows.
            auto& row = out.rows.back();
            if (int(row.size()) <= col)
                row.resize(col + 1);
            row[col] = c;
        }
    }
    return out;
}

} // namespace zorvik::testing
