#include "reports/core/PictureDecode.h"

#include <QBuffer>
#include <QImageReader>

namespace zreport {

namespace {
// A picture of a report is a logo or a stamp: 4 000 × 4 000 pixels is far
// more than any, and 64 MB in memory at 32 bits a pixel.
constexpr qint64 kMaxPixels = qint64(4000) * 4000;
} // namespace

DecodedPicture decodePicture(const QByteArray& bytes, const char* format)
{
    DecodedPicture out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    // Formats whose header gives no size still stop at Qt's allocation
    // limit, set to the same size.
    reader.setAllocationLimit(int(kMaxPixels * 4 >> 20));
    out.size = reader.size();
    if (out.size.isValid() && qint64(out.size.width()) * out.size.height() > kMaxPixels) {
        out.tooLarge = true;
        return out;
    }
    out.image = reader.read();
    return out;
}

} // namespace zreport
