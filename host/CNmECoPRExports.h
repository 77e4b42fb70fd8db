#pragma once
// The module's whole outward interface: the twelve entry points a host
// calls. The plain family takes COM wide strings; the W family zero-
// terminated UTF-16 texts (CambiarTamanoW: runtime strings). Window handles
// travel as 32-bit values.
#include "CallConv.h"

#include <cstdint>

using ZHandle = std::uint32_t;
using ZComWideString = char16_t*;

ZORVIK_EXPORT_C ZHandle ZOpLoadDll(ZHandle hostWindow, ZComWideString protocol, ZComWideString alias,
                                   ZComWideString server, ZComWideString user, ZComWideString password,
                                   ZComWideString company, ZComWideString extraParams,
                                   ZComWideString versionAndDate);
ZORVIK_EXPORT_C ZHandle ZORVIK_STDCALL ZOpLoadDllW(ZHandle hostWindow, const char16_t* protocol,
                                                   const char16_t* alias, const char16_t* server,
                                                   const char16_t* user, const char16_t* password,
                                                   const char16_t* company, const char16_t* extraParams,
                                                   const char16_t* versionAndDate);
ZORVIK_EXPORT_C void ZOpUnLoadDll();

ZORVIK_EXPORT_C void CambiarTamano(std::int32_t a, std::int32_t b);
ZORVIK_EXPORT_C void ZORVIK_STDCALL CambiarTamanoW(char16_t* a, char16_t* b);
ZORVIK_EXPORT_C void CambiarAltura(std::int32_t h);

ZORVIK_EXPORT_C void getServerGuidNet(ZComWideString* variable);
ZORVIK_EXPORT_C void getServerNameNet(ZComWideString* variable);
ZORVIK_EXPORT_C void getServerPublicT(ZComWideString* variable);
ZORVIK_EXPORT_C const char16_t* ZORVIK_STDCALL getServerGuidNetW(const char16_t** variable);
ZORVIK_EXPORT_C const char16_t* ZORVIK_STDCALL getServerNameNetW(const char16_t** variable);
ZORVIK_EXPORT_C const char16_t* ZORVIK_STDCALL getServerPublicTW(const char16_t** variable);
