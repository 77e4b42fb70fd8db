#pragma once
// The audit columns of a stored record: who wrote it last, when, and how
// ("A" added, "M" modified). The application server stamps them itself on
// every insert and update from the signed-in user and its own clock;
// whatever a client sends in them is not written, so a client reads a
// record holding them back after it posts it.
#include <QLatin1String>

namespace zorvik::audit {

inline constexpr QLatin1String kUser("ACT_USUA");
inline constexpr QLatin1String kTime("ACT_HORA");
inline constexpr QLatin1String kOperation("ACT_ESTA");
inline constexpr QLatin1String kInserted("A");
inline constexpr QLatin1String kModified("M");

} // namespace zorvik::audit
