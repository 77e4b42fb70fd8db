#pragma once
// zadmin importar: the import of the screen's menu Archivo without a
// screen. The file's rows are checked with the screen's rules and every
// refusal and warning is printed as the preview shows it; the rows taken are
// written in one transaction (the changed records only with --actualizar).
#include "components/RemoteServer.h"

#include <QTextStream>

namespace zadmin {

struct ImportRequest {
    zorvik::ConnectionParams signIn; // a user of the suite with the company
    int company = 0;
    QString file;
    bool update = false;
};

// The exit status: 0 when every row was taken, 1 when a row was refused
// (the others are written). Throws UserError when the file or the write is
// refused as a whole; nothing is written then.
int importParameters(const ImportRequest& request, QTextStream& out);

} // namespace zadmin
