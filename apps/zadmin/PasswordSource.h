#pragma once
// Where zadmin takes a password from: an environment variable, or the
// terminal with the echo off. Never from the command line, where other
// processes of the machine could read it.
#include <QString>

namespace zadmin {

enum class Need {
    Optional, // without a terminal: empty, for libpq to find one (PGPASSWORD, ~/.pgpass)
    NewUser,  // asked twice; without a terminal, refused
};

// The value of `variable` when it is set (empty `variable`: not asked);
// otherwise typed at the terminal after `prompt`. Throws UserError when a
// new user's password cannot be had, or the two typed differ.
QString readPassword(const QString& variable, const QString& prompt, Need need);

} // namespace zadmin
