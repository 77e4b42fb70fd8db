#pragma once
// Zero-terminated UTF-16 texts, the text form of the W entry-point family.
#include <QString>

namespace zorvik::winstr {

// The characters up to the first zero, exactly as stored (no byte-order mark
// handling); null gives "".
QString utf16TextToQString(const char16_t* s);

} // namespace zorvik::winstr
