#pragma once
// The one exception type of the suite: a rule refuses by throwing it with the
// Spanish message that the user is shown. Exported so that catches work
// across the libraries of the process.
#include "components/ozorvikopr_export.h"

#include <QString>
#include <stdexcept>

namespace zorvik {

class OZORVIKOPR_EXPORT UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message);
    ~UserError() override;
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// Message of any exception, for the one boundary that shows it.
OZORVIKOPR_EXPORT QString messageOf(const std::exception& e);

} // namespace zorvik
