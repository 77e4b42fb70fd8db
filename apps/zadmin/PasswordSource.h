#pragma once
// Where zadmin takes a password from: an environment variable, or the
// terminal with the echo off. Never from the command line, where other
// processes of the machine could read it.
#include <QString>

namespace zadmin {

// The value of `variable` when it is set (empty `variable`: not asked);
// otherwise typed at the terminal after `prompt`, twice when `confirm`.
// Throws UserError when neither gives one (no terminal), or when the two
// typed differ.
QString readPassword(const QString& variable, const QString& prompt, bool confirm);

} // namespace zadmin
