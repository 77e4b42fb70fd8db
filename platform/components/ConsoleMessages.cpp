/*
 * Writes a message to standard error under a prefix for its kind, flushes it, and returns false
 * for a confirmation and true for other kinds.
 */
#include "components/ConsoleMessages.h"

#include <cstdio>

namespace zorvik {

bool consoleMessage(MessageKind kind, const QString& text)
{
    const char* prefix = kind == MessageKind::Confirmation ? "Pregunta (se responde No)"
                         : kind == MessageKind::Error      ? "Error"
                                                           : "Información";
    std::fprintf(stderr, "%s: %s\n", prefix, qPrintable(text));
    std::fflush(stderr);
    return kind != MessageKind::Confirmation;
}

} // namespace zorvik
