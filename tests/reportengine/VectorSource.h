/*
 * Serves a table held in memory through the data source interface, finding a cell by its field's
 * position in the list of names.
 */
#pragma once
// A report dataset of fixed rows for tests of the engine alone.
#include "reports/core/ReportDataSource.h"

#include <QStringList>
#include <QVariantList>

namespace zreport::test {

class VectorSource final : public ReportDataSource {
public:
    VectorSource(QStringList fields, QList<QVariantList> rows)
        : fields_(std::move(fields)),
          rows_(std::move(rows))
    {}
    int rowCount() const override { return int(rows_.size()); }
    // The row is 0 whenever there are rows, and -1 when there are none.
    int currentRow() const override { return rows_.isEmpty() ? -1 : 0; }
    bool hasField(const QString& f) const override { return fields_.contains(f); }
    QStringList fieldNames() const override { return fields_; }
    // A field not in the list has index -1, for which value() gives an invalid QVariant; the row
    // must exist, as at() requires.
    QVariant value(int row, const QString& f) const override { return rows_.at(row).value(fields_.indexOf(f)); }
    QString text(int row, const QString& f) const override { return value(row, f).toString(); }

private:
    QStringList fields_;
    QList<QVariantList> rows_;
};

} // namespace zreport::test
