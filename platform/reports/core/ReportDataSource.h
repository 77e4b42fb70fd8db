#pragma once
// What a report reads of a dataset: its rows and its fields by name,
// without moving anybody's cursor.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zreport {

class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;

    virtual int rowCount() const = 0;
    // The row that objects outside a data band read (the dataset's current
    // one); -1 when there is none.
    virtual int currentRow() const = 0;
    virtual bool hasField(const QString& field) const = 0;
    // The fields by name, as a designer offers them.
    virtual QStringList fieldNames() const = 0;
    virtual QVariant value(int row, const QString& field) const = 0;
    // The value as a reader sees it (numbers, dates in the dataset's format).
    virtual QString text(int row, const QString& field) const = 0;
    virtual QByteArray bytes(int row, const QString& field) const { return value(row, field).toByteArray(); }
};

} // namespace zreport
