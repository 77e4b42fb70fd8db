/*
 * Answers the methods that clients call by name. call picks the method, and programPaths checks
 * the company of the login text, reads the program table and writes its results back into the
 * caller's argument list. The prepared query is kept between calls and belongs to one connection,
 * so the driver's generation is compared before it is used again.
 */
#include "appserver/ServerMethods.h"

#include "appserver/ColumnTypes.h"
#include "components/CommaText.h"
#include "components/UserError.h"

#include <QHash>

namespace appsrv {

using zorvik::UserError;

// Only references are kept, so the driver and the access object must outlive this one.
ServerMethods::ServerMethods(Driver& driver, CompanyAccess& access)
    : driver_(driver),
      access_(access)
{}

namespace {

// The company of the login text "user password companyType": the digits
// that begin its last word (the password may hold blanks, the company not).
int loginCompany(const QString& login)
{
    // For "ana mi clave 12A" the last word is "12A", its leading digits are "12" and the company
    // is 12.
    const QString last = login.trimmed().section(QLatin1Char(' '), -1);
    qsizetype digits = 0;
    // isDigit also accepts the digits of other scripts; the bound of 128 keeps to 0-9.
    while (digits < last.size() && last[digits].isDigit() && last[digits].unicode() < 128)
        ++digits;
    bool ok = false;
    const int company = last.left(digits).toInt(&ok);
    // Reached when the last word begins with no digit, or when the number does not fit an int.
    if (!ok)
        throw UserError(QStringLiteral("El texto de ingreso enviado a BuscarPathProgramaArreglo no indica la empresa; "
                                       "no se buscó la ubicación de los programas."));
    return company;
}

} // namespace

QVariant ServerMethods::call(const QString& method, QVariantList& args)
{
    // Late-bound names are matched as the suite's automation server did: without case.
    if (method.compare(QLatin1String("BuscarFechaServidor"), Qt::CaseInsensitive) == 0)
        return driver_.serverTime();
    if (method.compare(QLatin1String("BuscarPathProgramaArreglo"), Qt::CaseInsensitive) == 0)
        return programPaths(args);
    throw UserError(QStringLiteral("El servidor de aplicaciones no tiene el método \"%1\".").arg(method));
}

QVariant ServerMethods::programPaths(QVariantList& args)
{
    // Elements up to index 4 are read or written below, so a shorter list must be refused first.
    if (args.size() < 5)
        throw UserError(QStringLiteral("El método BuscarPathProgramaArreglo espera cinco argumentos y recibió %1.")
                            .arg(args.size()));
    // Comes before the lookup, so a refused company learns no paths.
    access_.require(loginCompany(args[1].toString()));
    const QVariant& request = args[0];
    QString requested;
    if (request.metaType().id() == QMetaType::QVariantList || request.metaType().id() == QMetaType::QStringList) {
        const QVariantList list = request.toList();
        if (list.isEmpty())
            throw UserError(QStringLiteral("La lista de programas enviada a BuscarPathProgramaArreglo está vacía."));
        requested = list.front().toString();
    } else {
        requested = request.toString();
    }

    if (paths_ && generation_ != driver_.generation())
        paths_.reset(); // prepared on a connection that is gone
    generation_ = driver_.generation();
    if (!paths_) {
        paths_ = std::make_unique<QSqlQuery>(driver_.database());
        paths_->setForwardOnly(true);
        if (!paths_->prepare(QStringLiteral("SELECT COD_PROG, PAT_PROG FROM GN_PPROG"))) {
            // The error is copied before the query that holds it is destroyed. Dropping the query
            // makes the next call prepare it again instead of running one that was never prepared.
            const QSqlError e = paths_->lastError();
            paths_.reset();
            throw statementFailure(QStringLiteral("No se pudo consultar la ubicación de los programas"), e,
                                   QStringLiteral("SELECT COD_PROG, PAT_PROG FROM GN_PPROG"));
        }
    }
    if (!paths_->exec())
        throw statementFailure(QStringLiteral("No se pudo consultar la ubicación de los programas"),
                               paths_->lastError(), paths_->lastQuery());
    // Codes are keyed without trailing blanks and in upper case, the form the lookup below uses.
    // If two rows come to the same key, the later one read wins.
    QHash<QString, QString> byProgram;
    while (paths_->next())
        byProgram.insert(rightTrimmed(paths_->value(0).toString()).toUpper(),
                         rightTrimmed(paths_->value(1).toString()));
    // Releases the result and what it holds in the database, but keeps the statement prepared for
    // the next call.
    paths_->finish();

    QStringList answer;
    // An unknown code yields an empty entry instead of being skipped, so for "A,X,B" with X
    // unknown the path of B stays third.
    for (const QString& program : zorvik::splitCommaText(requested))
        answer << byProgram.value(program.trimmed().toUpper());

    const zorvik::SessionInfo& s = driver_.session();
    // The arguments are written only now, so a call that fails earlier leaves them as the client
    // sent them.
    args[2] = s.userType;
    args[3] = s.userCode;
    args[4] = QVariantList{zorvik::joinCommaText(answer)};
    // The return value is empty because the answer travels in the arguments.
    return {};
}

} // namespace appsrv
