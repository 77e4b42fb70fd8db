#pragma once
// Prepared pages saved to a file and loaded back, so that the preview can
// show, print and export them later without the data they came from. The
// format is ours and versioned; PAGE-ARCHIVE.md beside this file describes
// it. A file of another version, not of this kind or damaged is refused
// with a message for the user.
#include "reports/core/PreparedPage.h"

#include <QByteArray>
#include <QString>

namespace zreport {

class PageArchive {
public:
    static constexpr quint32 kVersion = 1;

    struct Loaded {
        bool ok = false;
        QString error; // why the file was refused, for the user
        QString title;
        PreparedReport report;
    };

    // The whole file as bytes, and back. `source` names the file in
    // messages.
    static QByteArray encode(const PreparedReport& report, const QString& title);
    static Loaded decode(const QByteArray& bytes, const QString& source);

    // Writes through a temporary file renamed when complete; false and
    // `error` when it cannot be written.
    static bool save(const PreparedReport& report, const QString& title, const QString& path, QString* error);
    static Loaded load(const QString& path);
};

} // namespace zreport
