// libFuzzer target: a report layout (.zrd) as a file from elsewhere.
#include "reports/core/TemplateFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const zreport::templatefile::Decoded read = zreport::templatefile::decode(bytes, QStringLiteral("fuzz.zrd"));
    if (read.layout.has_value() == !read.error.isEmpty())
        __builtin_trap(); // a layout or a reason, never both nor neither
    return 0;
}
