#pragma once
// A zlib stream read as a device, inflated only as far as it is read: a
// file whose stream claims or holds far more than its reader takes costs
// no more memory than one chunk. The length the stream must inflate to is
// given up front; what it holds beyond that, or short of it, is an error.
#include <QIODevice>
#include <memory>

namespace zreport {

class InflatingDevice final : public QIODevice {
public:
    // `compressed` (a zlib stream) stays the caller's and must outlive the
    // device; `length` is what it must inflate to. Opened for reading.
    InflatingDevice(QByteArrayView compressed, qint64 length);
    ~InflatingDevice() override;

    bool isSequential() const override { return true; }
    // What the stated length leaves to read, whether or not the stream
    // holds it.
    qint64 bytesAvailable() const override;
    // Every byte was read and the stream ended exactly there.
    bool complete();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool refill();

    struct Stream;
    std::unique_ptr<Stream> z_;
    const qint64 length_;
    qint64 produced_ = 0; // inflated so far
    QByteArray chunk_;
    qsizetype at_ = 0, filled_ = 0; // read position and end of the chunk
    bool ended_ = false, failed_ = false;
};

} // namespace zreport
