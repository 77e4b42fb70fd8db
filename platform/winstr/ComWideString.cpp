/*
 * Builds, reads and frees blocks whose 32-bit byte count sits just in front of the characters that
 * callers see. Whatever needs the start of an existing block steps back over that prefix through
 * one helper, and the memory comes from and returns to the host heap. A pointer passed in must
 * therefore be null or the first character of such a block.
 */
#include "winstr/ComWideString.h"

#include "winstr/HostHeap.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace zorvik::winstr {

namespace {

constexpr std::size_t kPrefixBytes = sizeof(quint32);
// The byte length must fit the 32-bit prefix.
constexpr qsizetype kMaxCharacters = std::numeric_limits<quint32>::max() / sizeof(char16_t);

std::byte* blockOf(const char16_t* s) noexcept
{
    return reinterpret_cast<std::byte*>(const_cast<char16_t*>(s)) - kPrefixBytes;
}

} // namespace

ComWideString allocComWideString(const char16_t* data, qsizetype length)
{
    if (length < 0 || length > kMaxCharacters)
        throw std::length_error("COM wide string length out of range");
    const auto count = static_cast<std::size_t>(length);
    const auto byteLength = static_cast<quint32>(count * sizeof(char16_t));

    // For "abc" this asks for 4 + 4 * 2 = 12 bytes, and the prefix holds 6.
    auto* block = static_cast<std::byte*>(hostHeapAllocate(kPrefixBytes + (count + 1) * sizeof(char16_t)));
    std::memcpy(block, &byteLength, kPrefixBytes);
    auto* chars = reinterpret_cast<char16_t*>(block + kPrefixBytes);
    if (data)
        std::memcpy(chars, data, count * sizeof(char16_t));
    else
        std::memset(chars, 0, count * sizeof(char16_t));
    chars[count] = u'\0';
    return chars;
}

ComWideString allocComWideString(QStringView text)
{
    return allocComWideString(text.utf16(), text.size());
}

void freeComWideString(ComWideString s) noexcept
{
    if (s)
        hostHeapFree(blockOf(s));
}

quint32 comWideStringByteLength(const char16_t* s) noexcept
{
    if (!s)
        return 0;
    quint32 byteLength = 0;
    // Copied bytewise, which avoids reading the block through a pointer of another type.
    std::memcpy(&byteLength, blockOf(s), kPrefixBytes);
    return byteLength;
}

qsizetype comWideStringLength(const char16_t* s) noexcept
{
    // An odd byte count rounds down: 5 bytes give 2 characters.
    return static_cast<qsizetype>(comWideStringByteLength(s) / sizeof(char16_t));
}

QString comWideStringToQString(const char16_t* s)
{
    if (!s)
        return {};
    return QStringView(s, comWideStringLength(s)).toString();
}

void replaceComWideString(ComWideString* variable, QStringView text)
{
    if (!variable)
        return;
    ComWideString fresh = allocComWideString(text);
    // Freed only after the copy is made, so text may be a view into the old string.
    freeComWideString(*variable);
    *variable = fresh;
}

} // namespace zorvik::winstr
