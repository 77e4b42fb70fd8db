/*
 * Appends outline entries to a temporary file and replays them in the same field order: page, top,
 * title. After one failed write nothing more is written, and each later pass returns false.
 */
#include "reports/core/OutlineSpool.h"

namespace zreport {

namespace {
constexpr QDataStream::Version kVersion = QDataStream::Qt_6_0;
}

OutlineSpool::OutlineSpool(const QString& folder)
    : file_(folder + QStringLiteral("/.outline.XXXXXX.part"))
{
    failed_ = !file_.open();
    out_.setDevice(&file_);
    out_.setVersion(kVersion);
}

void OutlineSpool::add(const OutlineEntry& entry)
{
    ++count_;
    if (failed_)
        return;
    out_ << qint32(entry.page) << entry.topMm << entry.title;
    failed_ = out_.status() != QDataStream::Ok;
}

bool OutlineSpool::forEach(const std::function<void(const OutlineEntry&)>& each) const
{
    // out_ writes through this same file, so without going back to the end the next add() would
    // overwrite earlier entries.
    const qint64 end = file_.pos();
    if (failed_ || !file_.seek(0))
        return false;
    QDataStream in(&file_);
    in.setVersion(kVersion);
    OutlineEntry entry;
    bool ok = true;
    for (std::size_t i = 0; ok && i < count_; ++i) {
        qint32 page = 0;
        in >> page >> entry.topMm >> entry.title;
        entry.page = page;
        ok = in.status() == QDataStream::Ok;
        if (ok)
            each(entry);
    }
    // Seeks first, so the position is restored even after a failed read.
    return file_.seek(end) && ok;
}

} // namespace zreport
