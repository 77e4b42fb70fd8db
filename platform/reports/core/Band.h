#pragma once
// A band of a report: where it prints (its kind), its height in
// millimetres, its objects and the step run before each print.
#include "reports/core/ReportObject.h"

#include <QString>
#include <functional>
#include <vector>

namespace zreport {

class BandContext;

enum class BandKind {
    PageHeader,   // top of every page
    ColumnHeader, // below the page header, on every page
    MasterData,   // once per row of its dataset
    Detail,       // once per row of its dataset (banded listings)
    Summary,      // once, after the last row
    PageFooter,   // bottom of every page
};

struct Band {
    using BeforePrint = std::function<void(BandContext& context)>;

    QString name;
    BandKind kind = BandKind::MasterData;
    double heightMm = 0.0;
    // The band grows to hold its objects when they grow or move down.
    bool stretch = false;
    // The report dataset whose rows a data band prints.
    QString dataSet;
    std::vector<ReportObject> objects;
    // May suppress the band (BandContext::setPrint), set script variables
    // and change the texts of objects.
    BeforePrint beforePrint;

    ReportObject* object(const QString& objectName);
    const ReportObject* object(const QString& objectName) const;
    bool isData() const { return kind == BandKind::MasterData || kind == BandKind::Detail; }
};

} // namespace zreport
