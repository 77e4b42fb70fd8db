#pragma once
// The template file: a report's layout (ReportTemplate) as versioned JSON,
// described in TEMPLATE-FILE.md. Whatever the file holds, reading it gives
// a layout or one Spanish message saying why not; nothing in it runs.
#include "reports/core/ReportTemplate.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zreport::templatefile {

inline constexpr int kVersion = 1;
inline constexpr char kSuffix[] = "zrd";

QByteArray encode(const ReportTemplate& layout);

struct Decoded {
    std::optional<ReportTemplate> layout;
    QString error; // when there is no layout
};
// `source` names the file (or the company's copy) in the messages.
Decoded decode(const QByteArray& bytes, const QString& source);

// Why `layout` (written as `encoded`) may not be kept: more objects or
// bytes than a layout may have (TemplateLimits.h). `source` names it.
std::optional<QString> refusal(const ReportTemplate& layout, const QByteArray& encoded, const QString& source);

// Written whole or not at all (a temporary file renamed when complete).
bool save(const ReportTemplate& layout, const QString& path, QString* error);
Decoded load(const QString& path);

} // namespace zreport::templatefile
