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
// captions of the first block that shows each value.
//
// The texts are typed back: one that reads as a plain number becomes a
// number, a day/month/year date a date; codes with leading zeros and
// numbers longer than a spreadsheet keeps exactly stay text.
#include "reports/core/Exporter.h"

namespace zreport {

struct ReportDefinition;

class XlsxExporter final : public Exporter {
public:
    // `definition` outlives the exporter; `bandName` names its data band.
    XlsxExporter(const ReportDefinition& definition, const QString& bandName)
        : definition_(definition),
          bandName_(bandName)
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
};

// A printed text as a typed cell value (see above).
QVariant typedCell(const QString& text);

} // namespace zreport
