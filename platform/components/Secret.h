#pragma once
// Clearing passwords from memory once they have served, so that they do not
// linger in freed heap blocks or core dumps.
#include "components/ozorvikopr_export.h"

#include <QByteArray>
#include <QString>

namespace zorvik {

// Overwrites the characters with zeros (sodium_memzero) and empties the
// text. The buffer is zeroed even when other copies share it: every copy of
// a password is the same secret, and reads as NUL characters afterwards.
// Text that lives in read-only memory (a literal) is only let go.
OZORVIKOPR_EXPORT void wipe(QString& text) noexcept;
OZORVIKOPR_EXPORT void wipe(QByteArray& bytes) noexcept;

// A UTF-8 copy of a secret text for a C library, zeroed when it goes.
class OZORVIKOPR_EXPORT Utf8Secret {
public:
    explicit Utf8Secret(const QString& text)
        : bytes_(text.toUtf8())
    {}
    ~Utf8Secret() { wipe(bytes_); }
    Utf8Secret(const Utf8Secret&) = delete;
    Utf8Secret& operator=(const Utf8Secret&) = delete;

    const char* data() const { return bytes_.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }

private:
    QByteArray bytes_;
};

} // namespace zorvik
