#pragma once
// The runtime's reference-counted strings, the text form that CambiarTamanoW
// receives.
//
// Layout of one block (8-byte header, then the characters):
//
//   offset 0   qint32    reference count; negative (-1) marks a constant
//                        that is never counted nor freed
//   offset 4   qint32    length in characters, without the terminator
//   offset 8   char16_t  the UTF-16 characters, then a zero terminator
//
// A runtime string points at its first character, so the count sits 8 bytes
// and the length 4 bytes in front of it. The null pointer is the empty
// string: it is never allocated, counted or freed.
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <cstddef>

namespace zorvik::winstr {

struct RuntimeStringHeader {
    qint32 refCount;
    qint32 length;
};

// A new string with one reference (null for an empty text). Throws
// std::length_error when the length does not fit 32 bits and std::bad_alloc
// when the heap refuses.
[[nodiscard]] char16_t* newRuntimeString(QStringView text);

// Adding and releasing are atomic and ignore null and constants. Releasing
// the last reference frees the block.
void runtimeStringAddRef(char16_t* s) noexcept;
void runtimeStringRelease(char16_t* s) noexcept;

// 0 for null, negative for a constant.
qint32 runtimeStringRefCount(const char16_t* s) noexcept;
// Length from the header; 0 for null.
qint32 runtimeStringLength(const char16_t* s) noexcept;
// The text as stored; null gives "".
QString runtimeStringToQString(const char16_t* s);

// A constant runtime string, laid out like a heap one with count -1, for
// texts that live as long as the module (and for callers' tests).
template <std::size_t N>
class RuntimeStringConstant {
public:
    constexpr explicit RuntimeStringConstant(const char16_t (&text)[N]) noexcept
    {
        for (std::size_t i = 0; i < N; ++i)
            chars_[i] = text[i];
    }
    // The functions above take a mutable pointer because counts change; a
    // constant's header is never written, so handing out this one is safe.
    char16_t* data() const noexcept
    {
        static_assert(offsetof(RuntimeStringConstant, chars_) == sizeof(RuntimeStringHeader),
                      "the characters must follow the header directly");
        return const_cast<char16_t*>(chars_);
    }

private:
    RuntimeStringHeader header_{-1, static_cast<qint32>(N - 1)};
    char16_t chars_[N]{};
};

} // namespace zorvik::winstr
