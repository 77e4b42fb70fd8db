#pragma once
// The layouts companies gave their reports in the designer, kept by the
// application server ("DtsPGnDisre" over GN_DISRE: company, report name,
// the layout in the template format, and who saved it when). The server
// checks the company as for every company table: a user reads and writes
// only the layouts of their own companies.
#include "reports/core/ReportTemplate.h"

#include <QString>
#include <optional>

namespace zorvik {
class Connection;
}

namespace zreport {

class CompanyTemplates {
public:
    // `connection` is not owned; null means no server (nothing is kept).
    explicit CompanyTemplates(zorvik::Connection* connection);

    // The layout `company` keeps for `report`; nothing when it keeps none.
    // Throws UserError when it cannot be read or is refused (damaged, of
    // another version).
    std::optional<ReportTemplate> read(int company, const QString& report) const;
    // Keeps `layout` (for its report) as the company's, replacing the one
    // kept before. Throws UserError.
    void write(int company, const ReportTemplate& layout) const;
    // The company keeps no layout for `report` any more. Throws UserError.
    void remove(int company, const QString& report) const;

private:
    zorvik::Connection* connection_;
};

} // namespace zreport
