#pragma once
// One line on the standard error, flushed at once: the last resort of every
// message, and what an unattended program prints.
#include <QString>

namespace zorvik {

// Never throws: a line that cannot be made says that something went wrong.
void writeErrorLine(const QString& line) noexcept;

} // namespace zorvik
