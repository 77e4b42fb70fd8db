#pragma once
// Whether a refusal reads as one clear Spanish message for the user: one
// sentence block on one line, no statement text, no driver or database
// wording. A check of what the load saw, not a guard of anything.
#include <QString>

namespace zload {

// Empty when `message` is clear; otherwise why it is not.
QString unclearRefusal(const QString& message);

} // namespace zload
