/*
 * Ties one counted reference to an object's lifetime, so the text stays readable until the
 * destructor gives the reference back.
 */
#include "winstr/RuntimeStringRef.h"

#include "winstr/RuntimeString.h"

namespace zorvik::winstr {

RuntimeStringRef::RuntimeStringRef(char16_t* s) noexcept
    : s_(s)
{
    runtimeStringAddRef(s_);
}

RuntimeStringRef::~RuntimeStringRef()
{
    runtimeStringRelease(s_);
}

QString RuntimeStringRef::toQString() const
{
    return runtimeStringToQString(s_);
}

} // namespace zorvik::winstr
