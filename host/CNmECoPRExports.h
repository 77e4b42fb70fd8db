#pragma once
// The module's whole outward interface: the twelve entry points a host
// calls. The plain family takes COM wide strings; the W family zero-
// terminated UTF-16 texts (CambiarTamanoW: runtime strings). Window handles
// travel as 32-bit values.
//
// Hosts written in C include this header too. No entry point lets an
// exception out: a failure is shown as a message and the call returns its
// failure value (0 for a load; nothing is done for the others).
#include "winstr/CallConv.h"

#ifdef __cplusplus
#include <cstdint>
#define CNMECOPR_API ZORVIK_EXPORT_C
#else
#include <stdint.h>
#include <uchar.h>
#define CNMECOPR_API extern
#endif

typedef uint32_t ZHandle;
typedef char16_t* ZComWideString;

CNMECOPR_API ZHandle ZOpLoadDll(ZHandle hostWindow, ZComWideString protocol, ZComWideString alias,
                                ZComWideString server, ZComWideString user, ZComWideString password,
                                ZComWideString company, ZComWideString extraParams, ZComWideString versionAndDate);
CNMECOPR_API ZHandle ZORVIK_STDCALL ZOpLoadDllW(ZHandle hostWindow, const char16_t* protocol, const char16_t* alias,
                                                const char16_t* server, const char16_t* user, const char16_t* password,
                                                const char16_t* company, const char16_t* extraParams,
                                                const char16_t* versionAndDate);
// Does nothing when the module is not loaded.
CNMECOPR_API void ZOpUnLoadDll(void);

CNMECOPR_API void CambiarTamano(int32_t a, int32_t b);
CNMECOPR_API void ZORVIK_STDCALL CambiarTamanoW(char16_t* a, char16_t* b);
CNMECOPR_API void CambiarAltura(int32_t h);

CNMECOPR_API void getServerGuidNet(ZComWideString* variable);
CNMECOPR_API void getServerNameNet(ZComWideString* variable);
CNMECOPR_API void getServerPublicT(ZComWideString* variable);
CNMECOPR_API const char16_t* ZORVIK_STDCALL getServerGuidNetW(const char16_t** variable);
CNMECOPR_API const char16_t* ZORVIK_STDCALL getServerNameNetW(const char16_t** variable);
CNMECOPR_API const char16_t* ZORVIK_STDCALL getServerPublicTW(const char16_t** variable);
