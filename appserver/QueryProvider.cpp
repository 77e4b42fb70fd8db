#include "appserver/QueryProvider.h"

#include "appserver/ColumnTypes.h"
#include "appserver/Refusals.h"
#include "appserver/SqlText.h"
#include "components/SameValue.h"
#include "components/UserError.h"

namespace appsrv {

using zorvik::DataPacket;
using zorvik::FieldType;
using zorvik::ParamList;
using zorvik::UserError;

namespace {

QHash<QString, QVariant> upperKeys(const QHash<QString, QVariant>& h)
{
    QHash<QString, QVariant> out;
    for (auto it = h.begin(); it != h.end(); ++it)
        out.insert(it.key().toUpper(), it.value());
    return out;
}

// A client param as bound, into binding `i`: numbers and dates converted by
// the param's type (a typed "12" becomes 12), text as sent, fixed text
// without trailing blanks. A value already as it is bound is lent where it
// is, for the read: the client's list outlives the read, not the loan.
void bindParam(BindingLoans& loans, qsizetype i, Binding& b, const zorvik::ParamValue& p)
{
    QVariant& out = b.value;
    if (zorvik::isNullValue(p.value)) {
        out.clear();
        return;
    }
    // What a client's param mostly holds, already as it is bound: its own
    // conversion made it so (Param::setValue). Fixed text is bound without
    // trailing blanks.
    if (zorvik::keptAsItIs(p.value, p.type) &&
        !(p.type == FieldType::FixedText && static_cast<const QString*>(p.value.constData())->endsWith(u' '))) {
        loans.lend(i, p.value);
        return;
    }
    if (zorvik::isTextType(p.type))
        out = bindValue(p.value.toString(), p.type);
    else
        out = bindValue(zorvik::convertForField(p.value, p.type, p.name), p.type);
}

} // namespace

QueryProvider::QueryProvider(QString name, Driver& driver)
    : Provider(std::move(name)),
      driver_(driver)
{}

QueryProvider::QueryProvider(QString name, Driver& driver, QString statement, QHash<QString, QVariant> serverValues)
    : Provider(std::move(name)),
      driver_(driver),
      statement_(std::move(statement)),
      serverValues_(upperKeys(serverValues))
{}

QueryProvider::Scanned QueryProvider::scan(const QString& text) const
{
    const StatementScan scan = scanStatement(text, driver_.postgresLexing());
    // Early refusals in clear words; the database refuses these anyway.
    if (scan.severalStatements)
        throw UserError(severalStatementsRefusal(name()));
    if (scan.firstKeyword.isEmpty())
        throw UserError(QStringLiteral("El proveedor \"%1\" no recibió ninguna consulta.").arg(name()));
    if (!isQueryKeyword(scan.firstKeyword))
        throw UserError(QStringLiteral("El proveedor \"%1\" solo admite consultas de lectura (SELECT); "
                                       "la sentencia enviada empieza por %2.")
                            .arg(name(), scan.firstKeyword));
    Scanned entry{scan, {}};
    for (const QString& ph : scan.placeholders) {
        const auto sv = serverValues_.constFind(ph.toUpper());
        entry.serverValues.append(sv == serverValues_.constEnd() ? nullptr : &*sv);
    }
    return entry;
}

DataPacket QueryProvider::fetch(const QString& commandText, const ParamList& params)
{
    DataPacket packet;
    fetchInto(commandText, params, packet);
    return packet;
}

template <class Read>
auto QueryProvider::withBindings(const QString& commandText, const ParamList& params, Read&& read)
{
    const QString& text = statement_.isEmpty() ? commandText : statement_;
    const Scanned& known = scanned_.get(text, [&] { return scan(text); });
    const QStringList& placeholders = known.scan.placeholders;
    // The bindings of the read before are filled again in place: their
    // placeholders mostly stay, and only the values change.
    Bindings& bindings = bindings_;
    if (bindings.size() != placeholders.size()) {
        bindings.resize(placeholders.size());
        clientNames_.resize(placeholders.size());
    }
    BindingLoans loans(bindings); // ends with this read
    for (qsizetype i = 0; i < placeholders.size(); ++i) {
        const QString& ph = placeholders[i];
        Binding& b = bindings[i];
        QString& clientName = clientNames_[i];
        if (!zorvik::sameText(b.placeholder, ph)) {
            b.placeholder = ph;
            clientName.clear();
        }
        if (const QVariant* sv = known.serverValues[i]) {
            loans.lend(i, *sv); // the provider's own
            continue;
        }
        const auto named = [&](const zorvik::ParamValue& v) {
            return (!clientName.isEmpty() && zorvik::sameText(v.name, clientName)) || zorvik::sameText(v.name, ph) ||
                   v.name.compare(ph, Qt::CaseInsensitive) == 0;
        };
        // Clients mostly send the params in the statement's order.
        const auto p = i < params.size() && named(params[i]) ? params.begin() + i
                                                             : std::find_if(params.begin(), params.end(), named);
        if (p == params.end())
            throw UserError(
                QStringLiteral("Falta el valor del parámetro %1 de la consulta del proveedor \"%2\".").arg(ph, name()));
        if (!zorvik::sameText(clientName, p->name))
            clientName = p->name;
        bindParam(loans, i, b, *p);
    }
    return read(known.scan, std::as_const(bindings));
}

void QueryProvider::fetchInto(const QString& commandText, const ParamList& params, zorvik::PacketSink into)
{
    withBindings(commandText, params,
                 [&](const StatementScan& scan, const Bindings& b) { driver_.readCommand(scan, b, into); });
}

std::unique_ptr<RowCursor> QueryProvider::openStream(const QString& commandText, const ParamList& params,
                                                     QList<zorvik::ColumnDef>& columns)
{
    return withBindings(commandText, params, [&](const StatementScan& scan, const Bindings& b) {
        return driver_.streamCommand(scan, b, columns);
    });
}

} // namespace appsrv
