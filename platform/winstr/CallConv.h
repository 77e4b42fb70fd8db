#pragma once
// Calling conventions and linkage of the module's exported entry points.
//
// ZORVIK_STDCALL: the W family uses the platform's standard convention so
// that any host can call it; that is stdcall on 32-bit Windows. Elsewhere
// there is one C convention and the macro is empty. The plain family carries
// no macro: it uses the compiler's own convention.
//
// ZORVIK_EXPORT_C: C linkage and visible from the shared library, even though
// the build hides every other symbol by default.

#if defined(_WIN32) && !defined(_WIN64)
#define ZORVIK_STDCALL __stdcall
#else
#define ZORVIK_STDCALL
#endif

#if defined(_WIN32)
#define ZORVIK_EXPORT_C extern "C" __declspec(dllexport)
#else
#define ZORVIK_EXPORT_C extern "C" __attribute__((visibility("default")))
#endif
