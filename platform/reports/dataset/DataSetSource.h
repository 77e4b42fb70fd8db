#pragma once
// A dataset of the component package as a report dataset. Rows are read in
// place (as a grid reads them), so the dataset's cursor never moves and a
// record being edited reads as edited; a closed dataset has no rows and is
// left closed. A record's identity (Field::isIdentity) is not the report's.
#include "components/DataSet.h"
#include "reports/core/ReportDataSource.h"

#include <QPointer>

namespace zreport {

class DataSetSource final : public ReportDataSource {
public:
    explicit DataSetSource(const zorvik::DataSet* dataSet, QString name = {});

    const QString& name() const { return name_; }
    const zorvik::DataSet* dataSet() const { return dataSet_; }

    int rowCount() const override;
    int currentRow() const override;
    bool hasField(const QString& field) const override;
    QStringList fieldNames() const override;
    QVariant value(int row, const QString& field) const override;
    QString text(int row, const QString& field) const override;

private:
    const zorvik::Field* shown(const QString& field) const;

    QPointer<const zorvik::DataSet> dataSet_;
    QString name_;
};

} // namespace zreport
