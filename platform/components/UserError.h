#pragma once
// The one exception type of the suite: a rule refuses by throwing it with the
// Spanish message that the user is shown. Exported so that catches work
// across the libraries of the process.
//
// The message is one sentence for the user; what only a technician needs
// (the database's own words, its error code, the statement) goes in the
// detail, shown behind "Mostrar detalles" and never in the message itself.
#include "components/ozorvikopr_export.h"

#include <QString>
#include <stdexcept>

namespace zorvik {

class OZORVIKOPR_EXPORT UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message, QString detail = {});
    ~UserError() override;
    const QString& message() const noexcept { return message_; }
    const QString& detail() const noexcept { return detail_; }

private:
    QString message_;
    QString detail_;
};

// Message of any exception, for the one boundary that shows it.
OZORVIKOPR_EXPORT QString messageOf(const std::exception& e);
// Its technical detail; empty for all but a UserError that carries one.
OZORVIKOPR_EXPORT QString detailOf(const std::exception& e);
// Message and detail on lines of their own, for a tool's standard error.
OZORVIKOPR_EXPORT QString messageWithDetail(const std::exception& e);

} // namespace zorvik
