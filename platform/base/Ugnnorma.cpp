/*
 * Defines the process-wide login, server and user values of the package; they start empty or zero,
 * and gSlParams starts with no list rather than an empty one.
 */
#include "base/Ugnnorma.h"

namespace Ugnnorma {

quintptr gHandleTareas = 0;
QString gStProtocolo;
QString gStAliasCnx;
QString gStParSrv;
QString gStParUsu;
QString gStParPas;
QString gStParEmp;
QString gStParHpv;
std::optional<QStringList> gSlParams;
QString gStVersionCliente;
QString gStFechaCliente;
QString gStServerGUID;
QString gStServerName;
QString gStServerGUIDNet;
QString gStServerNameNet;
QString gStPublicKeyToken;
QString gStNombProg;
QString gStCodiUsua;
QString gStPassUsua;
QString gStCodiEmpr;
QString gStTipoUsuario;

} // namespace Ugnnorma
