/*
 * Inflates a zlib stream on demand into one reused chunk. readData() copies from the chunk and
 * calls refill() once it is used up; refill() asks zlib for no more than the stated length still
 * lacks. complete() can only succeed after that whole length has been read, so call it last.
 */
#include "reports/core/InflatingDevice.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <zlib.h>

namespace zreport {

namespace {
constexpr qsizetype kChunk = qsizetype(1) << 16;
}

struct InflatingDevice::Stream {
    z_stream z{};
    bool ready = false;
    ~Stream()
    {
        if (ready)
            inflateEnd(&z);
    }
};

InflatingDevice::InflatingDevice(QByteArrayView compressed, qint64 length)
    : z_(std::make_unique<Stream>()),
      length_(length),
      chunk_(kChunk, Qt::Uninitialized)
{
    z_->ready = inflateInit(&z_->z) == Z_OK;
    failed_ = !z_->ready || length < 0;
    // zlib reads through a non-const pointer but never writes the input.
    z_->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z_->z.avail_in = uInt(std::min<qsizetype>(compressed.size(), std::numeric_limits<uInt>::max()));
    // zlib counts input in a uInt, so input too long for one fails here instead of being read in
    // part.
    failed_ = failed_ || z_->z.avail_in != compressed.size();
    // Unbuffered keeps QIODevice from reading ahead, so at_ and produced_ reflect what the reader
    // took.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

InflatingDevice::~InflatingDevice() = default;

qint64 InflatingDevice::bytesAvailable() const
{
    // With length 100000, after one full chunk and 10 bytes read: 65526 + 34464 = 99990.
    return (filled_ - at_) + (length_ - produced_);
}

bool InflatingDevice::refill()
{
    if (failed_ || produced_ == length_)
        return false;
    z_->z.next_out = reinterpret_cast<Bytef*>(chunk_.data());
    z_->z.avail_out = uInt(std::min<qint64>(kChunk, length_ - produced_));
    const uInt asked = z_->z.avail_out;
    const int rc = inflate(&z_->z, Z_NO_FLUSH);
    filled_ = qsizetype(asked - z_->z.avail_out);
    at_ = 0;
    produced_ += filled_;
    ended_ = rc == Z_STREAM_END;
    // A stream that ends short of the length, or is not zlib, fails.
    if ((rc != Z_OK && rc != Z_STREAM_END) || (ended_ && produced_ != length_) || filled_ == 0)
        failed_ = true;
    return filled_ > 0;
}

qint64 InflatingDevice::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize) {
        if (at_ == filled_ && !refill())
            break;
        const qint64 n = std::min<qint64>(maxSize - done, filled_ - at_);
        std::memcpy(data + done, chunk_.constData() + at_, size_t(n));
        at_ += qsizetype(n);
        done += n;
    }
    // Bytes copied before a failure are returned first; the next call gives -1.
    return done == 0 && maxSize > 0 && failed_ ? -1 : done;
}

bool InflatingDevice::complete()
{
    if (failed_ || at_ != filled_ || produced_ != length_)
        return false;
    if (!ended_) {
        // The stream may still hold its end (and nothing else) after the
        // last byte of the stated length.
        char spare = 0;
        z_->z.next_out = reinterpret_cast<Bytef*>(&spare);
        z_->z.avail_out = 1;
        // The spare byte must stay unused: if zlib fills it, the stream holds more than its
        // length.
        ended_ = inflate(&z_->z, Z_NO_FLUSH) == Z_STREAM_END && z_->z.avail_out == 1;
    }
    return ended_;
}

} // namespace zreport
