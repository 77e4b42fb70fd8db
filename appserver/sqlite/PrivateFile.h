#pragma once
// The SQLite file holds password hashes and bank accounts: it and the
// folders made for it belong to their owner alone, whatever the umask.
// SQLite gives the -wal and -shm files the database file's own mode.
#include <QString>

namespace appsrv {

// Makes the missing folders of `path` with mode 0700; folders that are
// there already keep theirs. Throws UserError.
void makePrivateFolders(const QString& path);

// Creates `file` empty with mode 0600 unless it exists. Throws UserError.
void createPrivateFile(const QString& file);

} // namespace appsrv
