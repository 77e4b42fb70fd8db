#pragma once
// The file an export writes: a temporary file beside the target, renamed
// over it by commit(). Until then the target is untouched; a target never
// committed (cancelled or failed) leaves nothing behind.
#include "reports/core/Exporter.h"

#include <QString>
#include <QTemporaryFile>
#include <memory>

namespace zreport {

class ExportTarget {
public:
    explicit ExportTarget(QString path);
    ExportTarget(const ExportTarget&) = delete;
    ExportTarget& operator=(const ExportTarget&) = delete;

    // Where to write; empty when the folder does not take a new file.
    QString tempPath() const { return temp_->fileName(); }
    const QString& path() const { return path_; }
    bool writeAll(const QByteArray& bytes);
    // Puts the written file in place of the target.
    bool commit();

    // The end of an export built in memory: nothing is written when cancelled.
    static ExportResult save(const QString& path, const QByteArray& bytes, const ExportProgress& progress);
    static QString cannotWrite(const QString& path);

private:
    QString path_;
    std::unique_ptr<QTemporaryFile> temp_;
};

} // namespace zreport
