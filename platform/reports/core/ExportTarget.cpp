#include "reports/core/ExportTarget.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace zreport {

ExportTarget::ExportTarget(QString path)
    : path_(std::move(path))
{
    const QFileInfo info(path_);
    // Same folder, so that the rename stays on one file system and is atomic.
    temp_ = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                             QStringLiteral(".XXXXXX.part"));
    // Reserve the name, then close: writers open the file by its name, and
    // image exports keep one per page.
    if (temp_->open())
        temp_->close();
}

bool ExportTarget::writeAll(const QByteArray& bytes)
{
    QFile file(tempPath());
    return !tempPath().isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

bool ExportTarget::commit()
{
    if (tempPath().isEmpty())
        return false;
    // QTemporaryFile makes its file 0600; an export is an ordinary file.
    QFile::setPermissions(tempPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(tempPath()).toStdString(), QFile::encodeName(path_).toStdString(), error);
    if (error)
        return false;
    temp_->setAutoRemove(false);
    return true;
}

QString ExportTarget::cannotWrite(const QString& path)
{
    return QStringLiteral("No se puede escribir el archivo %1.").arg(path);
}

ExportResult ExportTarget::save(const QString& path, const QByteArray& bytes, const ExportProgress& progress)
{
    if (progress.cancelled())
        return ExportResult::cancel();
    ExportTarget target(path);
    if (!target.writeAll(bytes) || !target.commit())
        return ExportResult::failure(cannotWrite(path));
    return ExportResult{true, {}, {QFileInfo(path).absoluteFilePath()}};
}

} // namespace zreport
