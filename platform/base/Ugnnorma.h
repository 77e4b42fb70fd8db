#pragma once
// Shared globals of the base-form package: the host's login data, the server
// identity and the signed-in user. Process-wide, written by the load and the
// sign-in, read by the base form and the module; not guarded (UI thread only).
#include "base/ozgnnormaop_export.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace Ugnnorma {

OZGNNORMAOP_EXPORT extern quintptr gHandleTareas; // the host's window
OZGNNORMAOP_EXPORT extern QString gStProtocolo;
OZGNNORMAOP_EXPORT extern QString gStAliasCnx;
OZGNNORMAOP_EXPORT extern QString gStParSrv;
OZGNNORMAOP_EXPORT extern QString gStParUsu;
OZGNNORMAOP_EXPORT extern QString gStParPas; // until the sign-in only, then wiped (Secret.h)
OZGNNORMAOP_EXPORT extern QString gStParEmp;
OZGNNORMAOP_EXPORT extern QString gStParHpv;
// The split extra parameters; empty optional until the parser first runs.
OZGNNORMAOP_EXPORT extern std::optional<QStringList> gSlParams;
OZGNNORMAOP_EXPORT extern QString gStVersionCliente;
OZGNNORMAOP_EXPORT extern QString gStFechaCliente;
OZGNNORMAOP_EXPORT extern QString gStServerGUID;
OZGNNORMAOP_EXPORT extern QString gStServerName;
OZGNNORMAOP_EXPORT extern QString gStServerGUIDNet;
OZGNNORMAOP_EXPORT extern QString gStServerNameNet;
OZGNNORMAOP_EXPORT extern QString gStPublicKeyToken;
OZGNNORMAOP_EXPORT extern QString gStNombProg;
OZGNNORMAOP_EXPORT extern QString gStCodiUsua;
OZGNNORMAOP_EXPORT extern QString gStPassUsua; // kept empty: the password is not held after sign-in
OZGNNORMAOP_EXPORT extern QString gStCodiEmpr;
OZGNNORMAOP_EXPORT extern QString gStTipoUsuario;

} // namespace Ugnnorma
