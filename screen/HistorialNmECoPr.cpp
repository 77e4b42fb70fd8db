/*
 * Reads the changed fields of the history with one query and serves them as table rows in which
 * codes carry their names. leer() builds the statement from the filter, fetches the packet and
 * sorts each change's fields through order_, so a shown row is translated to a packet row before a
 * value is read. texto() makes a cell's text on demand: conNombre() has valoresEn() gather the
 * record's values from the key and the neighbouring rows, then asks the data module for the names.
 * The caches porRegistro_ and nombres_ belong to the packet in place, so leer() clears them with
 * it.
 */
#include "screen/HistorialNmECoPr.h"

#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "components/UserError.h"
#include "data/DNmECoPr.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The record's key in the order the history joins it (the primary key's).
const QStringList& columnasLlave()
{
    static const QStringList columns{QStringLiteral("COD_EMPR"), QStringLiteral("COD_SECC"), QStringLiteral("TIP_ECPR"),
                                     QStringLiteral("COD_CCOS"), QStringLiteral("TIP_ENTI"), QStringLiteral("COD_ENTI"),
                                     QStringLiteral("COD_CUEN"), QStringLiteral("TIP_CUEN")};
    return columns;
}

// A key as the history writes it, its columns in the primary key's order:
// a JSON array of numbers and texts, or the older form of the values
// joined by bars, a bar or a backslash within a value preceded by a
// backslash.
QHash<QString, QString> partesLlave(const QString& llave)
{
    QStringList values;
    // The opening bracket alone decides which of the two forms is read.
    if (llave.startsWith(QLatin1Char('['))) {
        for (const QJsonValue v : QJsonDocument::fromJson(llave.toUtf8()).array()) {
            if (v.isString()) {
                values << v.toString();
            } else if (v.isDouble()) {
                const double d = v.toDouble();
                // The bound keeps the cast to qint64 in range: 12.0 becomes "12", while a fraction
                // such as 2.5 keeps up to 15 significant digits.
                values << (d == std::trunc(d) && std::abs(d) < 1e15 ? QString::number(qint64(d))
                                                                    : QString::number(d, 'g', 15));
            } else {
                // A null still takes its place with an empty text, because values are matched to
                // columns by position.
                values << QString();
            }
        }
    } else if (!llave.isEmpty()) {
        // One empty value is there from the start so that back() has something to append to. For
        // example 1|A\|B gives "1" and "A|B".
        values << QString();
        for (qsizetype i = 0; i < llave.size(); ++i) {
            const QChar c = llave[i];
            // A backslash that ends the key has nothing after it to protect and is kept as a plain
            // character.
            if (c == QLatin1Char('\\') && i + 1 < llave.size())
                values.back() += llave[++i];
            else if (c == QLatin1Char('|'))
                values << QString();
            else
                values.back() += c;
        }
    }
    QHash<QString, QString> parts;
    // Values beyond the eight key columns are dropped and columns without a value stay out of the
    // hash. An empty key therefore gives an empty hash, which valoresEn() tests for.
    for (qsizetype i = 0; i < values.size() && i < columnasLlave().size(); ++i)
        parts.insert(columnasLlave()[i], values[i]);
    return parts;
}

QString operacion(const QString& code)
{
    // The words of the screen's audit line and of its delete question.
    if (code == QLatin1String("A"))
        return QStringLiteral("Adición");
    if (code == QLatin1String("M"))
        return QStringLiteral("Modificación");
    if (code == QLatin1String("B"))
        return QStringLiteral("Eliminación");
    // An unknown code is shown as it came.
    return code;
}

// A LIKE pattern that finds `text` as it is, wherever it is.
QString contiene(const QString& text)
{
    // The exclamation mark is the character the statement names in its ESCAPE clauses, so it must
    // be doubled itself: 50% becomes %50!%%, whose only wildcards are the outer signs.
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

zorvik::ParamValue textParam(const char* name, const QString& value)
{
    return {QLatin1String(name), zorvik::FieldType::Text, value};
}

} // namespace

HistorialNmECoPr::HistorialNmECoPr(TDtmNmECoPr& dataModule, QObject* parent)
    : QAbstractTableModel(parent),
      dtm_(dataModule)
{}

const QStringList& HistorialNmECoPr::camposDelRegistro()
{
    static const QStringList columns{QStringLiteral("TIP_ECPR"), QStringLiteral("COD_SECC"), QStringLiteral("COD_CONT"),
                                     QStringLiteral("COD_CCOS"), QStringLiteral("TIP_ENTI"), QStringLiteral("COD_ENTI"),
                                     QStringLiteral("NIT_ENTI"), QStringLiteral("COD_CUEN"), QStringLiteral("TIP_CUEN"),
                                     QStringLiteral("POS_CINS"), QStringLiteral("CAR_GORD"), QStringLiteral("MED_PAGO"),
                                     QStringLiteral("NOM_EXDR"), QStringLiteral("TIP_EXDR"), QStringLiteral("CAR_GXDR"),
                                     QStringLiteral("COD_PILA"), QStringLiteral("COD_EMPR")};
    return columns;
}

void HistorialNmECoPr::leer(const FiltroHistorial& filtro)
{
    // A missing session is refused before anything in the model is touched, so the rows already
    // shown stay.
    zorvik::Connection* connection = dtm_.QryNmECoPr->remoteServer();
    if (!connection || !connection->isConnected())
        throw zorvik::UserError(QStringLiteral("No hay conexión con el servidor de aplicaciones: vuelva a cargar la "
                                               "pantalla para iniciar la sesión y consultar el historial."));
    const int company = zorvik::Application::instance().tag();
    QStringList where{QStringLiteral("h.COD_EMPR = :P_COD_EMPR"), QStringLiteral("h.TAB_HIST = 'NM_ECOPR'")};
    zorvik::ParamList params{{QStringLiteral("P_COD_EMPR"), zorvik::FieldType::SmallInt, company}};
    if (filtro.identidad) {
        where << QStringLiteral("h.IDE_REGI = :P_IDE_REGI");
        params.append({QStringLiteral("P_IDE_REGI"), zorvik::FieldType::Integer, *filtro.identidad});
    }
    // The days as text in the form both backends keep and compare.
    const auto dia = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")); };
    if (filtro.desde.isValid()) {
        where << QStringLiteral("h.HOR_HIST >= :P_DESDE");
        params.append(textParam("P_DESDE", dia(filtro.desde)));
    }
    if (filtro.hasta.isValid()) {
        where << QStringLiteral("h.HOR_HIST < :P_HASTA");
        // The upper bound is the start of the following day and is itself left out: with 31 March
        // as the last day the test is "before 1 April 00:00:00", which takes in all of 31 March.
        params.append(textParam("P_HASTA", dia(filtro.hasta.addDays(1))));
    }
    if (!filtro.usuario.trimmed().isEmpty()) {
        where << QStringLiteral("h.USU_HIST = :P_USUARIO");
        params.append(textParam("P_USUARIO", filtro.usuario.trimmed()));
    }
    // This condition also leaves out the other fields of the same change, so valoresEn() then has
    // only the key and this field's rows to work from.
    if (!filtro.campo.isEmpty()) {
        where << QStringLiteral("c.CAM_HISC = :P_CAMPO");
        params.append(textParam("P_CAMPO", filtro.campo));
    }
    if (!filtro.llave.trimmed().isEmpty()) {
        where << QStringLiteral("(h.LLA_ANTE LIKE :P_LLAVE ESCAPE '!' OR h.LLA_DESP LIKE :P_LLAVE ESCAPE '!')");
        // The one parameter serves both comparisons, so a record is found by the key it had before
        // the change or by the one it had after.
        params.append(textParam("P_LLAVE", contiene(filtro.llave.trimmed())));
    }
    // The inner join leaves out a change without field rows. Ordering by IDE_HIST keeps the rows
    // of one change together, which the ranking below and the walks in valoresEn() depend on.
    const QString statement =
        QStringLiteral("SELECT h.IDE_HIST, h.IDE_REGI, h.HOR_HIST, h.USU_HIST, h.OPE_HIST, h.LLA_ANTE, h.LLA_DESP, "
                       "c.CAM_HISC, c.ANT_HISC, c.DES_HISC\n"
                       "FROM GN_HISTO h JOIN GN_HISCA c ON c.IDE_HIST = h.IDE_HIST AND c.COD_EMPR = h.COD_EMPR\n"
                       "WHERE %1\n"
                       "ORDER BY h.IDE_HIST DESC, c.CAM_HISC\n")
            .arg(where.join(QStringLiteral(" AND ")));
    // The answer goes into a local packet first: if the fetch throws, the model has not begun its
    // reset and keeps its old rows.
    zorvik::DataPacket read;
    connection->server().fetchInto(QStringLiteral("DtsPTemporal"), statement, params, read);

    beginResetModel();
    rows_ = std::move(read);
    at_.clear();
    for (const char* name : {"IDE_HIST", "IDE_REGI", "HOR_HIST", "USU_HIST", "OPE_HIST", "LLA_ANTE", "LLA_DESP",
                             "CAM_HISC", "ANT_HISC", "DES_HISC"})
        at_.insert(QLatin1String(name), rows_.columnIndex(QLatin1String(name)));
    // These three hold row numbers or names worked out from the previous packet and would be wrong
    // for the new one.
    order_.clear();
    porRegistro_.clear();
    nombres_.clear();
    // No rows may come without their columns (PostgreSQL describes none then).
    if (rows_.rows.isEmpty() || at_.value(QStringLiteral("IDE_HIST")) < 0 ||
        at_.value(QStringLiteral("CAM_HISC")) < 0) {
        // With the packet emptied, rowCount() gives 0 and no cell is asked for through an order_
        // that has no entries.
        rows_ = {};
        endResetModel();
        return;
    }
    // The fields of one change in the screen's order, the changes newest
    // first: each row ranked by its change's first row and its field's place.
    const int n = int(rows_.rows.size());
    const zorvik::TypedColumn& hist = rows_.rows.column(at_.value(QStringLiteral("IDE_HIST")));
    const zorvik::TypedColumn& campo = rows_.rows.column(at_.value(QStringLiteral("CAM_HISC")));
    const QStringList& campos = camposDelRegistro();
    std::vector<std::pair<int, int>> rank(size_t(n), {0, 0});
    qint64 previous = -1;
    // A change is known by its first row: identities 9, 9, 7 give first rows 0, 0, 2.
    for (int r = 0, first = 0; r < n; ++r) {
        const qint64 change = hist.value(r).toLongLong();
        if (r > 0 && change != previous)
            first = r;
        previous = change;
        // A field that is not in camposDelRegistro() keeps this place, one past the last, and so
        // sorts after the known ones.
        int place = int(campos.size());
        if (campo.holdsText() && !campo.isNull(r))
            campo.withText(r, [&](auto text) {
                // The stored name is trimmed before it is compared, so padding around it does not
                // hide a match.
                for (int i = 0; i < int(campos.size()); ++i)
                    if (text.trimmed() == campos[i]) {
                        place = i;
                        break;
                    }
            });
        rank[size_t(r)] = {first, place};
    }
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), 0);
    // Each change is sorted within its own block, so the newest-first order of the query is kept.
    // If the block at rows 0 to 2 has places 7, 1, 4, order_ begins 1, 2, 0.
    for (int first = 0; first < n;) {
        int end = first + 1;
        while (end < n && rank[size_t(end)].first == first)
            ++end;
        std::sort(order_.begin() + first, order_.begin() + end,
                  [&](int a, int b) { return rank[size_t(a)].second < rank[size_t(b)].second; });
        first = end;
    }
    endResetModel();
}

int HistorialNmECoPr::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(rows_.rows.size());
}

int HistorialNmECoPr::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columnas;
}

QString HistorialNmECoPr::titulo(Columna column)
{
    switch (column) {
    case Fecha:
        return QStringLiteral("Fecha");
    case Usuario:
        return QStringLiteral("Usuario");
    case Operacion:
        return QStringLiteral("Operación");
    case Registro:
        return QStringLiteral("Registro");
    case Campo:
        return QStringLiteral("Campo");
    case Antes:
        return QStringLiteral("Antes");
    case Despues:
        return QStringLiteral("Después");
    // Columnas is the number of columns, not a column, and so has no heading.
    case Columnas:
        break;
    }
    return {};
}

QVariant HistorialNmECoPr::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return titulo(Columna(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant HistorialNmECoPr::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return texto(index.row(), Columna(index.column()));
}

QString HistorialNmECoPr::value(int row, int column) const
{
    // The row is a shown row and the column an index from at_, where a negative number stands for
    // a column the packet lacks; both ends are checked so that such a request gives an empty text.
    if (column < 0 || row < 0 || row >= int(rows_.rows.size()))
        return {};
    const QVariant v = rows_.rows.value(order_[row], column);
    return v.isNull() ? QString() : v.toString();
}

QDateTime HistorialNmECoPr::fecha(int row) const
{
    // The row must be one of the shown rows, as no bounds are checked here. The raw value is read
    // because value() would turn a date into text.
    const QVariant v = rows_.rows.value(order_[row], at_.value(QStringLiteral("HOR_HIST")));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    QString text = v.toString();
    // A date kept as text has a blank between day and hour where the ISO form has a T: "2024-05-03
    // 14:20:00" is read as "2024-05-03T14:20:00". Text that is no date gives an invalid QDateTime,
    // which texto() shows as empty.
    text.replace(QLatin1Char(' '), QLatin1Char('T'));
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

QString HistorialNmECoPr::tituloCampo(const QString& column) const
{
    const zorvik::Field* field = dtm_.QryNmECoPr->findField(column);
    // The related code's caption changes with its kind, so the data module is asked for it instead
    // of the field's fixed label.
    if (column == QLatin1String("COD_CCOS"))
        return dtm_.relatedFieldCaption();
    return field ? field->displayLabel() : column;
}

QHash<QString, QString> HistorialNmECoPr::valoresEn(int row, bool despues) const
{
    const int ideHist = at_.value(QStringLiteral("IDE_HIST"));
    const int campo = at_.value(QStringLiteral("CAM_HISC"));
    const int antes = at_.value(QStringLiteral("ANT_HISC"));
    const int luego = at_.value(QStringLiteral("DES_HISC"));
    // The key goes in first and the changed fields after it, so where both hold a column the value
    // from the change's own row stands.
    QHash<QString, QString> values =
        partesLlave(value(row, at_.value(despues ? QStringLiteral("LLA_DESP") : QStringLiteral("LLA_ANTE"))));
    if (values.isEmpty()) // an insert has no key before, a delete none after
        values = partesLlave(value(row, at_.value(despues ? QStringLiteral("LLA_ANTE") : QStringLiteral("LLA_DESP"))));
    // The fields changed together: the rows of the same change, side by side.
    const QString change = value(row, ideHist);
    // The rows of a change are neighbours, so walking up and then down until the identity differs
    // collects them all, whichever of them was asked for.
    for (int r = row; r >= 0 && value(r, ideHist) == change; --r)
        values.insert(value(r, campo), value(r, despues ? luego : antes));
    for (int r = row + 1; r < int(rows_.rows.size()) && value(r, ideHist) == change; ++r)
        values.insert(value(r, campo), value(r, despues ? luego : antes));
    // A related code is named in its accounting code's kind: the
    // accounting code as the record's nearest older change left it.
    if (values.contains(QStringLiteral("COD_CCOS")) && !values.contains(QStringLiteral("COD_CONT"))) {
        const int regi = at_.value(QStringLiteral("IDE_REGI"));
        // The index by record is built at the first need and spares later calls a pass through all
        // the rows. Shown rows are appended in ascending order, so each list runs from newest to
        // oldest.
        if (porRegistro_.isEmpty())
            for (int r = 0; r < int(order_.size()); ++r)
                porRegistro_[rows_.rows.value(order_[r], regi).toLongLong()].append(r);
        for (int r : porRegistro_.value(rows_.rows.value(order_[row], regi).toLongLong())) {
            // Older changes lie further down, so the first match below this row is the nearest
            // one. Its value after the change is taken for both sides, since that is what was in
            // force when this change came.
            if (r > row && value(r, ideHist) != change && value(r, campo) == QLatin1String("COD_CONT")) {
                values.insert(QStringLiteral("COD_CONT"), value(r, luego));
                break;
            }
        }
    }
    return values;
}

QString HistorialNmECoPr::conNombre(int row, bool despues) const
{
    const QString column = value(row, at_.value(QStringLiteral("CAM_HISC")));
    const QString shown = value(row, at_.value(despues ? QStringLiteral("DES_HISC") : QStringLiteral("ANT_HISC")));
    // An empty value has no code to name, so neither the other rows nor the server are consulted.
    if (shown.isEmpty())
        return shown;
    // The codes with a name; any other value is shown as it is.
    static const QStringList named{QStringLiteral("TIP_ECPR"), QStringLiteral("COD_SECC"), QStringLiteral("COD_CONT"),
                                   QStringLiteral("COD_CCOS"), QStringLiteral("COD_ENTI"), QStringLiteral("COD_PILA"),
                                   QStringLiteral("TIP_CUEN"), QStringLiteral("MED_PAGO"), QStringLiteral("TIP_EXDR")};
    if (!named.contains(column))
        return shown;
    const QHash<QString, QString> values = valoresEn(row, despues);
    // Named once for the values that give the names, whichever field asks.
    QStringList keyParts{values.value(QStringLiteral("TIP_ENTI"))};
    for (const QString& c : named)
        keyParts << values.value(c);
    // The separator keeps neighbouring values apart: without it "1" and "23" would make the same
    // key as "12" and "3".
    const QString key = keyParts.join(QChar(0x1f));
    auto it = nombres_.constFind(key);
    if (it == nombres_.cend()) {
        QHash<QString, QString> names;
        try {
            names = dtm_.nombresDeCodigos(values);
        } catch (const std::exception&) {
            // A name the server cannot give stays away; the value is shown.
        }
        // An empty result after a failure is kept as well, so the server is not asked again for
        // the same values until leer() clears the cache.
        it = nombres_.insert(key, names);
    }
    const QString name = it->value(column);
    return name.isEmpty() ? shown : QStringLiteral("%1 - %2").arg(shown, name);
}

QString HistorialNmECoPr::texto(int row, Columna column) const
{
    switch (column) {
    case Fecha:
        return fecha(row).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case Usuario:
        return value(row, at_.value(QStringLiteral("USU_HIST"))).trimmed();
    case Operacion:
        return operacion(value(row, at_.value(QStringLiteral("OPE_HIST"))).trimmed());
    case Registro: {
        QString llave = value(row, at_.value(QStringLiteral("LLA_DESP")));
        // A deleted record has no key after the change, so it is described by the one it had
        // before.
        if (llave.isEmpty())
            llave = value(row, at_.value(QStringLiteral("LLA_ANTE")));
        const QHash<QString, QString> parts = partesLlave(llave);
        QStringList shown;
        const auto add = [&](const QString& caption, const QString& column) {
            if (const QString v = parts.value(column).trimmed(); !v.isEmpty())
                shown << QStringLiteral("%1 %2").arg(caption, v);
        };
        // A company-wide record shows the word Empresa where the others show their branch.
        if (parts.value(QStringLiteral("TIP_ECPR")) == QLatin1String("E"))
            shown << QStringLiteral("Empresa");
        else
            add(QStringLiteral("Seccional"), QStringLiteral("COD_SECC"));
        add(tituloCampo(QStringLiteral("COD_CCOS")), QStringLiteral("COD_CCOS"));
        // The two parts are joined before trimming, so a key with neither leaves nothing and the
        // entry is skipped; "B" and "07" give "Entidad B 07".
        if (const QString entidad =
                (parts.value(QStringLiteral("TIP_ENTI")) + QLatin1Char(' ') + parts.value(QStringLiteral("COD_ENTI")))
                    .trimmed();
            !entidad.isEmpty())
            shown << QStringLiteral("Entidad %1").arg(entidad);
        add(QStringLiteral("Cuenta"), QStringLiteral("COD_CUEN"));
        add(QStringLiteral("Tipo"), QStringLiteral("TIP_CUEN"));
        return shown.join(QStringLiteral(" · "));
    }
    case Campo:
        return tituloCampo(value(row, at_.value(QStringLiteral("CAM_HISC"))));
    case Antes:
        return conNombre(row, false);
    case Despues:
        return conNombre(row, true);
    case Columnas:
        break;
    }
    return {};
}
