#pragma once
// The printout of the parameter records' changes on the master report:
// one detail line a changed field with its date, user, operation, record,
// field and its value before and after, as the history window shows them.
#include "reports/TRptReporteMaestro.h"

namespace zreport {
class ReportDataSource;
}

class TRptHistorial : public TRptReporteMaestro {
    Q_OBJECT
public:
    // The fields `cambios` gives each change by name, in the order printed.
    static const QStringList& campos();

    // Prints the rows of `cambios`, which whoever shows them keeps alive
    // for as long as this report; `titulo` heads every page.
    TRptHistorial(const zreport::ReportDataSource& cambios, const QString& titulo, QWidget* parent = nullptr);
};
