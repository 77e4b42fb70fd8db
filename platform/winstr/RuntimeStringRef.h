#pragma once
// Holds one reference to a runtime string for the duration of a call: taken
// on construction, released on destruction, so also when the call throws.
// Null and constants pass through untouched.
#include <QString>

namespace zorvik::winstr {

class RuntimeStringRef {
public:
    explicit RuntimeStringRef(char16_t* s) noexcept;
    ~RuntimeStringRef();
    RuntimeStringRef(const RuntimeStringRef&) = delete;
    RuntimeStringRef& operator=(const RuntimeStringRef&) = delete;

    char16_t* get() const noexcept { return s_; }
    QString toQString() const;

private:
    char16_t* const s_;
};

} // namespace zorvik::winstr
