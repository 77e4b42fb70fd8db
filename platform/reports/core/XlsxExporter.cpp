/*
 * Turns a prepared report into one sheet. table() finds the band, makes columns of its text
 * objects, lets blocks() cut the prepared items into prints, and files each item's text under its
 * column and block number. typedColumn() then settles each column's cell type through typedCell(),
 * and write() saves heads and rows to a temporary path that is committed last. Blocks hold
 * pointers into the report's pages, so the report must stay alive and unchanged while the table is
 * made.
 */
#include "reports/core/XlsxExporter.h"

#include "reports/core/ReportDefinition.h"
#include "xlsx/XlsxSheet.h"

#include "reports/core/ExportTarget.h"
#include <QDate>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <map>
#include <optional>

namespace zreport {

namespace {

using Block = std::vector<const PreparedItem*>;

// The prepared text items of the band's prints, one block per print: a
// block ends where one of its objects prints again.
std::vector<Block> blocks(const PreparedReport& report, const QSet<QString>& objects)
{
    std::vector<Block> out;
    Block current;
    // Names met in the current block. Items A, B, A, B give the blocks {A, B} and {A, B}: the
    // second A closes the first block.
    QSet<QString> seen;
    // `current` and `seen` live across pages, so a print split by a page break stays one block.
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& item : page.items) {
            if (item.kind != ObjectKind::Text || !objects.contains(item.name))
                continue;
            if (seen.contains(item.name)) {
                out.push_back(std::move(current));
                current.clear();
                seen.clear();
            }
            seen.insert(item.name);
            current.push_back(&item);
        }
    // No repeated name closes the last block, so it is added here.
    if (!current.empty())
        out.push_back(std::move(current));
    return out;
}

// Picks, among the bold items of the same block, the lowest one that starts above the value and
// spans its left edge; null when there is none.
const PreparedItem* captionOf(const Block& block, const PreparedItem& value)
{
    constexpr double kSlackMm = 0.5;
    const PreparedItem* best = nullptr;
    for (const PreparedItem* c : block) {
        if (!c->font.bold || c->rectMm.top() >= value.rectMm.top())
            continue;
        // The test point lies half a millimetre inside the value. For a value at 20.0 it is 20.5:
        // a caption starting at 20.3 still counts, and a neighbour's ending at 20.0 does not.
        const double left = value.rectMm.left() + kSlackMm;
        if (c->rectMm.left() > left || c->rectMm.right() < left)
            continue;
        if (!best || c->rectMm.top() > best->rectMm.top())
            best = c;
    }
    return best;
}

} // namespace

QVariant typedCell(const QString& text)
{
    const QString t = text.trimmed();
    // At most 15 significant digits: what a spreadsheet's number keeps.
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,14})([.,][0-9]{1,6})?$"));
    // "12,5" becomes 12.5 and "12" a whole number; "007" and "1.234,50" do not match and go on as
    // text.
    if (number.match(t).hasMatch())
        return t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('.'))
                   ? QVariant(QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble())
                   : QVariant(t.toLongLong());
    static const QRegularExpression date(QStringLiteral("^[0-9]{2}/[0-9]{2}/[0-9]{4}$"));
    // The pattern checks only the shape: 31/02/2024 passes it but is no valid date, so it stays
    // text.
    if (date.match(t).hasMatch())
        if (const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); d.isValid())
            return d;
    return t;
}

namespace {

struct SheetColumn {
    QString head;
    bool asText = false;
    std::vector<QString> texts; // one per block, trimmed
};

// A column's cells: typed when every value it holds is of one type, texts
// otherwise.
QVariantList typedColumn(const SheetColumn& c)
{
    QVariantList cells;
    cells.reserve(qsizetype(c.texts.size()));
    std::optional<int> type;
    // A column named as text starts as mixed, so its cells all go back to texts below.
    bool mixed = c.asText;
    for (const QString& t : c.texts) {
        // An empty text gives a null cell and has no say in the column's type.
        if (t.isEmpty()) {
            cells << QVariant();
            continue;
        }
        QVariant v = typedCell(t);
        // Whole numbers and decimals are both numbers.
        const int id = v.typeId() == QMetaType::LongLong ? QMetaType::Double : v.typeId();
        // "12" and "3,5" agree as numbers; "12" beside "01/02/2024", or one plain text, makes the
        // column mixed.
        mixed = mixed || id == QMetaType::QString || (type && *type != id);
        type = id;
        cells << std::move(v);
    }
    if (mixed)
        for (qsizetype i = 0; i < cells.size(); ++i)
            if (!cells.at(i).isNull())
                cells[i] = c.texts.at(size_t(i));
    return cells;
}

} // namespace

XlsxExporter::Table XlsxExporter::table(const PreparedReport& report) const
{
    const Band* band = nullptr;
    for (const Band& b : definition_.bands)
        if (b.name == bandName_)
            band = &b;
    // An unknown band name gives a table without heads or rows, not an error.
    if (!band)
        return {};

    QSet<QString> objects;
    std::vector<SheetColumn> columns;
    std::map<QString, size_t> column; // object name -> column
    std::vector<bool> headFromCaption;
    // The index is taken before the push, so it is the new column's own. `headFromCaption` runs
    // parallel to `columns`; an empty head asks for a printed caption.
    const auto addColumn = [&](const QString& object, const QString& head, bool asText) {
        column.emplace(object, columns.size());
        columns.push_back({head, asText, {}});
        headFromCaption.push_back(head.isEmpty());
    };
    // Bold objects are gathered too: captionOf() can only find captions that are in the blocks.
    for (const ReportObject& o : band->objects)
        if (o.kind == ObjectKind::Text)
            objects.insert(o.name);
    // Named columns come first, in their given order. Each takes the first object with its text
    // that is still free, so two columns with the same text take two objects; one that matches
    // nothing gets no column.
    for (const Column& c : columns_)
        for (const ReportObject& o : band->objects)
            if (o.kind == ObjectKind::Text && o.text == c.printedBy && !column.contains(o.name)) {
                addColumn(o.name, c.head, c.asText);
                break;
            }
    for (const ReportObject& o : band->objects)
        if (o.kind == ObjectKind::Text && !o.font.bold && !column.contains(o.name))
            addColumn(o.name, {}, false);

    const std::vector<Block> printed = blocks(report, objects);
    // Sized ahead, so an object missing from a block leaves an empty text there and the rows stay
    // aligned.
    for (SheetColumn& c : columns)
        c.texts.resize(printed.size());
    for (size_t b = 0; b < printed.size(); ++b)
        for (const PreparedItem* item : printed[b]) {
            // Captions that are not columns themselves are in the blocks but not in the map.
            const auto c = column.find(item->name);
            if (c == column.end())
                continue;
            SheetColumn& into = columns[c->second];
            into.texts[b] = item->text.trimmed();
            // The first caption found stays; later blocks do not replace it.
            if (headFromCaption[c->second] && into.head.isEmpty())
                if (const PreparedItem* caption = captionOf(printed[b], *item))
                    into.head = caption->text.trimmed();
        }

    Table t;
    std::vector<QVariantList> cells;
    for (const SheetColumn& c : columns) {
        t.heads << c.head;
        cells.push_back(typedColumn(c));
    }
    // Turns columns into rows; every column has exactly one cell per block.
    for (size_t b = 0; b < printed.size(); ++b) {
        QVariantList row;
        row.reserve(qsizetype(columns.size()));
        for (const QVariantList& c : cells)
            row << c.at(qsizetype(b));
        t.rows.push_back(std::move(row));
    }
    return t;
}

ExportResult XlsxExporter::write(const PreparedReport& report, const QString& path, ExportProgress& progress) const
{
    // The table gathers rows across pages; the count is given once it is made.
    const Table t = table(report);
    // Asked before the target is made, so a cancel leaves with no sheet begun.
    if (!progress.step(report.pageCount(), report.pageCount()))
        return ExportResult::cancel();
    ExportTarget target(path);
    {
        // The inner scope destroys the sheet before commit() is called; a failed save returns
        // without committing.
        zxlsx::XlsxSheet sheet(target.tempPath(), definition_.name);
        sheet.setHeader(t.heads);
        for (const QVariantList& row : t.rows)
            sheet.addRow(row);
        if (const QString error = sheet.save(); !error.isEmpty())
            return ExportResult::failure(error);
    }
    if (!target.commit())
        return ExportResult::failure(ExportTarget::cannotWrite(path));
    return ExportResult{true, {}, {QFileInfo(path).absoluteFilePath()}};
}

} // namespace zreport
