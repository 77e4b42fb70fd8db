#pragma once
// COM wide strings, the text form of the plain entry-point family.
//
// Layout of one block (little-endian, as the host lays it out):
//
//   offset 0   quint32   length of the characters in bytes (no terminator)
//   offset 4   char16_t  the UTF-16 characters (may hold zero characters)
//   then       char16_t  a zero terminator, not counted in the length
//
// A ComWideString points at the first character, i.e. 4 bytes into the
// block. A null pointer is the empty text wherever a text is read. The length
// prefix, not the terminator, delimits the text, so embedded zeros survive.
// Strings made here are freed with freeComWideString; the host's own strings
// are only read.
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <memory>

namespace zorvik::winstr {

using ComWideString = char16_t*;

// A new string holding text; an empty text gives a real (non-null) empty
// string. Throws std::length_error when the byte length would not fit in 32
// bits and std::bad_alloc when the heap refuses.
[[nodiscard]] ComWideString allocComWideString(QStringView text);
// A new string of length characters copied from data; null data gives that
// many zero characters. A negative length throws std::length_error.
[[nodiscard]] ComWideString allocComWideString(const char16_t* data, qsizetype length);

// Null-safe.
void freeComWideString(ComWideString s) noexcept;

// Length in bytes and in characters as the prefix gives it; 0 for null.
quint32 comWideStringByteLength(const char16_t* s) noexcept;
qsizetype comWideStringLength(const char16_t* s) noexcept;

// The text, exactly as stored (no byte-order mark handling); null gives "".
QString comWideStringToQString(const char16_t* s);

// Stores a new string holding text into the caller's variable and frees what
// the variable held before (null included). The new string is made first, so
// the variable is untouched if that throws. A null variable address does
// nothing.
void replaceComWideString(ComWideString* variable, QStringView text);

// Owning holder for a string this side made, e.g. a host's argument.
struct ComWideStringDeleter {
    void operator()(char16_t* s) const noexcept { freeComWideString(s); }
};
using ComWideStringPtr = std::unique_ptr<char16_t, ComWideStringDeleter>;

} // namespace zorvik::winstr
