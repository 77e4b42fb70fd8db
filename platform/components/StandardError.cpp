/*
 * Prints one line on stderr in the local encoding, or a fixed message when converting it throws.
 */
#include "components/StandardError.h"

#include <cstdio>

namespace zorvik {

void writeErrorLine(const QString& line) noexcept
{
    try {
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    } catch (...) {
        std::fprintf(stderr, "%s\n", "Se produjo un error inesperado.");
    }
    std::fflush(stderr);
}

} // namespace zorvik
