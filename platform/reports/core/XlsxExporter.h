#pragma once
// A spreadsheet of a listing: one row per record block (one print of a data
// band), one column per value the block shows, headed by the caption printed
// above it.
//
// The rows come from the prepared pages, not from the band's dataset: the
// pages hold what the user saw, including the values the band's step puts
// in (captions of codes, texts of variables) that no dataset field holds.
// Within the band, the bold texts are the captions and the others the
// values, as the listing draws them; a value's caption is the nearest one
// above it whose box spans the value's left edge. Column heads are the
// captions of the first block that shows each value (the sheet numbers a
// caption that heads several values).
//
// A listing may name its columns instead: each column a head and the text
// of the layout's object that prints its values (its expression, so that a
// company's own layout of the same listing fills the same columns). A
// caption printed from an expression, which changes from block to block,
// is then a column of its own; values the named columns leave out follow
// them under their captions.
//
// The texts are trimmed and typed back: a column whose every value reads
// as a plain number holds numbers, one of day/month/year dates dates; any
// other column, or one named as text, holds its texts, so that codes with
// leading zeros and numbers longer than a spreadsheet keeps exactly stay
// text, and one column never mixes numbers and texts.
#include "reports/core/Exporter.h"

#include <vector>

namespace zreport {

struct ReportDefinition;

class XlsxExporter final : public Exporter {
public:
    struct Column {
        QString head;
        QString printedBy;   // the layout text of the object that prints the value
        bool asText = false; // codes: text even when every one reads as a number
    };

    // `definition` outlives the exporter; `bandName` names its data band.
    XlsxExporter(const ReportDefinition& definition, const QString& bandName, std::vector<Column> columns = {})
        : definition_(definition),
          bandName_(bandName),
          columns_(std::move(columns))
    {}

    QString title() const override { return QStringLiteral("Libro de Excel"); }
    QString fileFilter() const override { return QStringLiteral("Libro de Excel (*.xlsx)"); }
    QString defaultSuffix() const override { return QStringLiteral("xlsx"); }

protected:
    ExportResult write(const PreparedReport& report, const QString& path, ExportProgress& progress) const override;

public:
    struct Table {
        QStringList heads;
        std::vector<QVariantList> rows;
    };
    // The rows and heads the file holds.
    Table table(const PreparedReport& report) const;

private:
    const ReportDefinition& definition_;
    QString bandName_;
    std::vector<Column> columns_;
};

// A printed text as a typed cell value, trimmed (see above).
QVariant typedCell(const QString& text);

} // namespace zreport
