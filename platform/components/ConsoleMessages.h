#pragma once
// Messages for programs that run unattended: each one is written to the
// standard error and a question takes its default answer ("No" for a
// confirmation), so that nothing waits for a user who is not there.
#include "components/Application.h"

namespace zorvik {

OZORVIKOPR_EXPORT bool consoleMessage(MessageKind kind, const QString& text);
// The question, the answer taken and what that answer leaves, in one line.
OZORVIKOPR_EXPORT Answer consoleQuestion(const Question& question);

} // namespace zorvik
