#include "components/ConsoleMessages.h"

#include <cstdio>

namespace zorvik {

bool consoleMessage(MessageKind kind, const QString& text, const QString& detail)
{
    const char* prefix = kind == MessageKind::Confirmation ? "Pregunta (se responde No)"
                         : kind == MessageKind::Error      ? "Error"
                                                           : "Información";
    std::fprintf(stderr, "%s: %s\n", prefix, qPrintable(text));
    if (!detail.isEmpty())
        std::fprintf(stderr, "Detalle: %s\n", qPrintable(detail));
    std::fflush(stderr);
    return kind != MessageKind::Confirmation;
}

} // namespace zorvik
