/*
 * Builds a folder path level by level, and an empty file, with POSIX calls; a name that already
 * exists counts as success in both, and other errors become a UserError carrying errno's text.
 */
#include "appserver/sqlite/PrivateFile.h"

#include "components/UserError.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace appsrv {

using zorvik::UserError;

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

void makePrivateFolders(const QString& path)
{
    // Cleaned first, so that "/srv/x/../data" makes only "/srv" and "/srv/data", never "/srv/x".
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QString prefix;
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(prefix);
        if (::mkdir(native.constData(), kFolderMode) == 0) {
            // mkdir's mode passes through the umask; chmod's does not.
            if (::chmod(native.constData(), kFolderMode) != 0)
                throw UserError(QStringLiteral("No se pudo proteger la carpeta %1: %2").arg(prefix, systemError()));
        } else if (errno != EEXIST) {
            throw UserError(QStringLiteral("No se pudo crear la carpeta %1: %2").arg(prefix, systemError()));
        }
    }
}

void createPrivateFile(const QString& file)
{
    const QByteArray native = QFile::encodeName(file);
    // O_EXCL tests and creates in one step: a descriptor here means a new file, so the fchmod
    // below cannot change an existing file's mode.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        if (errno == EEXIST) // another process made it first
            return;
        throw UserError(QStringLiteral("No se pudo crear la base de datos %1: %2").arg(file, systemError()));
    }
    // Restores owner bits the umask took: 0277 would leave 0400.
    const bool ok = ::fchmod(fd, kFileMode) == 0;
    // Read before close, which may overwrite errno.
    const QString failure = ok ? QString() : systemError();
    ::close(fd);
    if (!ok)
        throw UserError(QStringLiteral("No se pudo proteger la base de datos %1: %2").arg(file, failure));
}

} // namespace appsrv
