/*
 * Imports a spreadsheet of parameters into one company from the command line and returns the exit
 * status. The file becomes a table, the importer checks it into a plan of rows with a state and
 * issues, and the same plan is printed, written and then counted for the summary. Errors that
 * concern the whole file or plan throw before the write.
 */
#include "apps/zadmin/ImportCommand.h"

#include "appserver/AppServer.h"
#include "components/Application.h"
#include "components/Connection.h"
#include "components/UserError.h"
#include "data/DNmECoPr.h"
#include "data/NmECoPrImport.h"
#include "xlsx/SheetFile.h"

namespace zadmin {

using nmecopr::RowState;

int importParameters(const ImportRequest& request, QTextStream& out)
{
    const zxlsx::SheetTable table = zxlsx::readSheetFile(request.file);
    if (!table.ok())
        throw zorvik::UserError(table.error);
    // Checked before createServer, so an unreadable file or a missing user ends the run without a
    // sign-in.
    if (request.signIn.user.isEmpty())
        throw zorvik::UserError(QStringLiteral("importar necesita --user, el usuario de la suite que firma los "
                                               "registros."));

    std::shared_ptr<zorvik::RemoteServer> server = appsrv::createServer(request.signIn);
    zorvik::Connection connection(nullptr, QStringLiteral("DCOMCnction"));
    connection.attach(server);
    zorvik::Application::instance().setTag(request.company);
    TDtmNmECoPr dtm(nullptr);
    dtm.setRemoteServer(&connection);

    nmecopr::Importer importer(dtm, *server, request.company);
    nmecopr::ImportPlan plan = importer.check(table);
    if (!plan.error.isEmpty())
        throw zorvik::UserError(plan.error);
    // Has to come before write, which works from the plan as it stands then.
    plan.updateAll(request.update);
    // Printed before the write, so the issues are still seen when the write throws. A row with two
    // issues gives two lines.
    for (const nmecopr::ImportRow& row : plan.rows)
        for (const nmecopr::Issue& issue : row.issues) {
            out << QStringLiteral("fila %1").arg(row.number);
            if (!issue.column.isEmpty())
                out << QStringLiteral(", columna %1").arg(issue.column);
            out << (issue.warning ? QStringLiteral(": AVISO: ") : QStringLiteral(": ")) << issue.message << '\n';
        }
    const int written = importer.write(plan, nmecopr::Importer::newBatch());
    const int changed = plan.count(RowState::Changes);
    out << QStringLiteral("zadmin: %1 filas: %2 nuevas, %3 cambian un registro%4, %5 sin cambios, %6 rechazadas; "
                          "se importaron %7 registros en la empresa %8.\n")
               .arg(plan.rows.size())
               .arg(plan.count(RowState::New))
               .arg(changed)
               .arg(changed > 0 && !request.update ? QStringLiteral(" (omitidos: use --actualizar)") : QString())
               .arg(plan.count(RowState::Unchanged))
               .arg(plan.count(RowState::Refused))
               .arg(written)
               .arg(request.company);
    // Unchanged rows and omitted changes still count as success: 6 new, 2 omitted and 1 unchanged
    // give 0, while a single refused row gives 1.
    return plan.count(RowState::Refused) > 0 ? 1 : 0;
}

} // namespace zadmin
