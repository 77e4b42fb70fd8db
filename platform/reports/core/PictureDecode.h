#pragma once
// Pictures decoded from bytes that come from elsewhere (a layout file, a
// blob field): the size the header states is checked before any pixel is
// decoded, so a few bytes that claim a huge picture cost nothing.
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace zreport {

struct DecodedPicture {
    QImage image; // null when the bytes are no picture or it is too large
    QSize size;   // as the header states it, when it does
    bool tooLarge = false;
};

// `format` as QImageReader names it ("PNG"); empty to let the bytes say.
DecodedPicture decodePicture(const QByteArray& bytes, const char* format = nullptr);

} // namespace zreport
