/*
 * Rebuilds the records of a listing from its printed texts and saves them as a sheet. table()
 * takes the text objects of the named band from the definition, blocks() cuts the printed items
 * into records by those names, and each value goes through typedCell() into its column while
 * captionOf() supplies the head. write() saves the result at a temporary path and commits it to
 * the requested one only after the save succeeded.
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

namespace zreport {

namespace {

using Block = std::vector<const PreparedItem*>;

// The prepared text items of the band's prints, one block per print: a
// block ends where one of its objects prints again.
std::vector<Block> blocks(const PreparedReport& report, const QSet<QString>& objects)
{
    // Blocks hold pointers into `report`, which must therefore outlive them.
    std::vector<Block> out;
    Block current;
    QSet<QString> seen;
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& item : page.items) {
            if (item.kind != ObjectKind::Text || !objects.contains(item.name))
                continue;
            // Prints A, B, A, B give two blocks of A and B. `seen` is not reset between pages, so
            // a record that runs over a page end stays one block.
            if (seen.contains(item.name)) {
                out.push_back(std::move(current));
                current.clear();
                seen.clear();
            }
            seen.insert(item.name);
            current.push_back(&item);
        }
    if (!current.empty())
        out.push_back(std::move(current));
    return out;
}

const PreparedItem* captionOf(const Block& block, const PreparedItem& value)
{
    constexpr double kSlackMm = 0.5;
    const PreparedItem* best = nullptr;
    for (const PreparedItem* c : block) {
        if (!c->font.bold || c->rectMm.top() >= value.rectMm.top())
            continue;
        // The slack absorbs small misalignments: for a value starting at 20.0 mm the probe lies at
        // 20.5, so a caption starting at 20.4 counts and one ending at 20.3 does not.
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
    // "-12" becomes an integer and "1,50" the double 1.5; "007" and "1.234,56" do not match and
    // stay text.
    if (number.match(t).hasMatch())
        return t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('.'))
                   ? QVariant(QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble())
                   : QVariant(t.toLongLong());
    static const QRegularExpression date(QStringLiteral("^[0-9]{2}/[0-9]{2}/[0-9]{4}$"));
    // The pattern checks only the shape; 31/02/2024 passes it but is no valid date and stays text.
    if (date.match(t).hasMatch())
        if (const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); d.isValid())
            return d;
    return text;
}

XlsxExporter::Table XlsxExporter::table(const PreparedReport& report) const
{
    QSet<QString> objects;
    QStringList values; // the value columns in the layout's order
    for (const Band& band : definition_.bands)
        if (band.name == bandName_)
            for (const ReportObject& o : band.objects)
                if (o.kind == ObjectKind::Text) {
                    objects.insert(o.name);
                    if (!o.font.bold)
                        values << o.name;
                }

    Table t;
    t.heads.resize(values.size());
    std::map<QString, qsizetype> column;
    for (qsizetype i = 0; i < values.size(); ++i)
        column[values.at(i)] = i;
    for (const Block& block : blocks(report, objects)) {
        // A value that this block does not print leaves a null cell, so the later columns keep
        // their place.
        QVariantList row(values.size());
        for (const PreparedItem* item : block) {
            const auto c = column.find(item->name);
            if (c == column.end() || item->font.bold)
                continue;
            row[c->second] = typedCell(item->text);
            // Filled only while empty: the first caption found stays, and a block without one
            // leaves the head to a later block.
            if (t.heads[c->second].isEmpty())
                if (const PreparedItem* caption = captionOf(block, *item))
                    t.heads[c->second] = caption->text;
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

ExportResult XlsxExporter::write(const PreparedReport& report, const QString& path, ExportProgress& progress) const
{
    // The table gathers rows across pages; the count is given once it is made.
    const Table t = table(report);
    // Asked before the target is created, so a cancelled export has written nothing.
    if (!progress.step(report.pageCount(), report.pageCount()))
        return ExportResult::cancel();
    ExportTarget target(path);
    {
        // The inner scope destroys the sheet before commit() runs.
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
