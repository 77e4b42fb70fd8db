/*
 * Answers a report's questions by row and field name straight from the dataset, keeping no copy.
 * Lookups by name go through shown(), so identity fields look absent. The QPointer turns null when
 * the dataset is destroyed; from then on there are no rows and no fields.
 */
#include "reports/dataset/DataSetSource.h"

#include "components/DataSet.h"
#include "components/FieldType.h"

namespace zreport {

DataSetSource::DataSetSource(const zorvik::DataSet* dataSet, QString name)
    : dataSet_(dataSet),
      name_(std::move(name))
{}

int DataSetSource::rowCount() const
{
    return dataSet_ && dataSet_->isActive() ? dataSet_->rowCount() : 0;
}

int DataSetSource::currentRow() const
{
    // -1 means there are no rows; with rows, a negative dataset position counts as the first.
    return rowCount() > 0 ? std::max(0, dataSet_->currentRow()) : -1;
}

// The record's identity is the dataset's own, not a layout's to print.
const zorvik::Field* DataSetSource::shown(const QString& field) const
{
    const zorvik::Field* f = dataSet_ ? dataSet_->findField(field) : nullptr;
    return f && !f->isIdentity() ? f : nullptr;
}

bool DataSetSource::hasField(const QString& field) const
{
    return shown(field) != nullptr;
}

QStringList DataSetSource::fieldNames() const
{
    QStringList names;
    if (dataSet_)
        for (const zorvik::Field* f : dataSet_->fields())
            if (!f->isIdentity())
                names << f->fieldName();
    return names;
}

QVariant DataSetSource::value(int row, const QString& field) const
{
    const zorvik::Field* f = shown(field);
    // An unknown or hidden field gives an invalid QVariant, and text() an empty string.
    return f ? dataSet_->valueAt(row, *f) : QVariant();
}

QString DataSetSource::text(int row, const QString& field) const
{
    const zorvik::Field* f = shown(field);
    if (!f)
        return {};
    QString s = zorvik::valueToText(dataSet_->valueAt(row, *f), f->dataType(), dataSet_->dateFormat());
    // Fixed-width text drops its padding: "AB   " becomes "AB".
    if (f->dataType() == zorvik::FieldType::FixedText)
        s.truncate(zorvik::withoutTrailingBlanks(s).size());
    return s;
}

} // namespace zreport
