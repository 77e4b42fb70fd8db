#pragma once
// Messages for programs that run unattended: each one is written to the
// standard error and a question takes its default answer ("No" for a
// confirmation), so that nothing waits for a user who is not there.
#include "components/Application.h"

namespace zorvik {

// The detail, when there is one, follows on lines of its own.
OZORVIKOPR_EXPORT bool consoleMessage(MessageKind kind, const QString& text, const QString& detail);
// The question, the answer taken and what that answer leaves, in one line.
OZORVIKOPR_EXPORT Answer consoleQuestion(const Question& question);

} // namespace zorvik
