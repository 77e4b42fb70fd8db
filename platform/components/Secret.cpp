#include "components/Secret.h"

#include <sodium.h>

namespace zorvik {

namespace {

// Qt's data pointer gives the shared buffer without detaching it (detaching
// would zero a fresh copy and leave the secret where it was).
template <class Text>
void zeroAndEmpty(Text& text) noexcept
{
    auto& d = text.data_ptr();
    if (d.isMutable() && d.size > 0)
        sodium_memzero(d.data(), static_cast<size_t>(d.size) * sizeof(*d.data()));
    text = Text();
}

} // namespace

void wipe(QString& text) noexcept
{
    zeroAndEmpty(text);
}

void wipe(QByteArray& bytes) noexcept
{
    zeroAndEmpty(bytes);
}

} // namespace zorvik
