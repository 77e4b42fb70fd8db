#pragma once
// zadmin's commands: instalar, actualizar, usuario …, historial depurar,
// verificar. Each
// connects as the administrator, does its work and says what it did.
#include "apps/zadmin/AdminDatabase.h"
#include "apps/zadmin/AdminOptions.h"

#include <QStringList>
#include <QTextStream>
#include <memory>

namespace zadmin {

class AdminCommands {
public:
    AdminCommands(AdminOptions& options, QTextStream& out)
        : o_(options),
          out_(out)
    {}

    // The exit status: 0 done, 2 when `verificar` finds problems. Throws
    // UserError for a command refused or failed.
    int run(const QStringList& words);

private:
    // Connects as the administrator; the password stays in memory no longer than that.
    std::unique_ptr<AdminDatabase> connect(bool createFile);
    // The connection options with the password read (on SQLite too, with `always`).
    zorvik::ConnectionParams withPassword(bool always);
    int install();
    int upgrade();
    int verify();
    // The users' tables as this program knows them, or a clear refusal.
    std::unique_ptr<AdminDatabase> connectForUsers();
    int user(const QStringList& words);
    int history(const QStringList& words);
    int importFile(const QString& file);

    AdminOptions& o_;
    QTextStream& out_;
};

} // namespace zadmin
