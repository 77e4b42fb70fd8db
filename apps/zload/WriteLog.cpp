/*
 * Turns a client's log into JSON and back, so that a worker process can hand it over and a log
 * file can keep it. The two directions are written by hand as mirror images: a JSON name or shape
 * changed in one must change in the other, since a value not found under its name reads as zero,
 * false or empty with no error. Small helpers carry the write kinds, column values and clock
 * readings as text.
 */
#include "apps/zload/WriteLog.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zload {

namespace {

// Compares with kindName() so that both directions share the same words. Text that names neither
// an update nor a delete gives Insert, and so does empty text.
WriteKind kindFromName(const QString& name)
{
    if (name == kindName(WriteKind::Update))
        return WriteKind::Update;
    if (name == kindName(WriteKind::Delete))
        return WriteKind::Delete;
    return WriteKind::Insert;
}

QJsonObject valuesToJson(const Values& values)
{
    QJsonObject o;
    for (auto it = values.begin(); it != values.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

Values valuesFromJson(const QJsonObject& o)
{
    Values v;
    for (auto it = o.begin(); it != o.end(); ++it)
        v.insert(it.key(), it.value().toString());
    return v;
}

// Nanosecond clock readings exceed a double's exact range only after
// 104 days of uptime; they travel as text to stay exact.
QString nsText(qint64 ns)
{
    return QString::number(ns);
}
// Missing, non-string or malformed input gives 0. A JSON number counts as non-string, so readings
// must be written through nsText().
qint64 nsValue(const QJsonValue& v)
{
    return v.toString().toLongLong();
}

} // namespace

// These words are shown in the faults and also stored in the JSON, so with a new wording, logs
// saved earlier would no longer read back as the same kinds.
QString kindName(WriteKind kind)
{
    switch (kind) {
    case WriteKind::Insert:
        return QStringLiteral("insertar");
    case WriteKind::Update:
        return QStringLiteral("modificar");
    case WriteKind::Delete:
        return QStringLiteral("borrar");
    }
    return {};
}

QJsonObject toJson(const ClientLog& log)
{
    QJsonArray writes;
    // The entry's own client is not written; clientLogFromJson() fills it in again from the number
    // of the whole log.
    for (const WriteEntry& w : log.writes) {
        writes.append(QJsonObject{
            {QStringLiteral("kind"), kindName(w.kind)},
            {QStringLiteral("key"), w.key},
            {QStringLiteral("token"), w.token},
            {QStringLiteral("oldToken"), w.oldToken},
            {QStringLiteral("values"), valuesToJson(w.values)},
            {QStringLiteral("ack"), w.acknowledged},
            {QStringLiteral("refusal"), w.refusal},
            {QStringLiteral("retry"), w.retry},
            {QStringLiteral("changeKept"), w.changeKept},
            {QStringLiteral("start"), nsText(w.startNs)},
            {QStringLiteral("end"), nsText(w.endNs)},
        });
    }
    // Each pair becomes a two-element array, key first, and the reader takes the elements by
    // position.
    QJsonArray seen;
    for (const auto& [key, token] : log.seen)
        seen.append(QJsonArray{key, token});
    QJsonObject latencies;
    for (const auto& [op, samples] : log.latencies) {
        QJsonArray a;
        for (double ms : samples)
            a.append(ms);
        latencies.insert(op, a);
    }
    QJsonObject refusals;
    for (const auto& [op, n] : log.refusals)
        refusals.insert(op, n);
    return QJsonObject{
        {QStringLiteral("client"), log.client},
        {QStringLiteral("user"), log.user},
        {QStringLiteral("company"), log.company},
        {QStringLiteral("writes"), writes},
        {QStringLiteral("seen"), seen},
        {QStringLiteral("latencies"), latencies},
        {QStringLiteral("refusals"), refusals},
        {QStringLiteral("failures"), QJsonArray::fromStringList(log.failures)},
        {QStringLiteral("start"), nsText(log.startNs)},
        {QStringLiteral("end"), nsText(log.endNs)},
    };
}

QByteArray toJsonLine(const ClientLog& log)
{
    // The compact form has no line breaks and one inside a string is escaped, so a log stays on
    // one line whatever a refusal or failure text holds.
    return QJsonDocument(toJson(log)).toJson(QJsonDocument::Compact);
}

ClientLog clientLogFromJson(const QJsonObject& json)
{
    ClientLog log;
    log.client = json.value(QStringLiteral("client")).toInt();
    log.user = json.value(QStringLiteral("user")).toString();
    log.company = json.value(QStringLiteral("company")).toInt();
    for (const QJsonValue& v : json.value(QStringLiteral("writes")).toArray()) {
        const QJsonObject o = v.toObject();
        WriteEntry w;
        w.client = log.client;
        w.kind = kindFromName(o.value(QStringLiteral("kind")).toString());
        w.key = o.value(QStringLiteral("key")).toString();
        w.token = o.value(QStringLiteral("token")).toString();
        w.oldToken = o.value(QStringLiteral("oldToken")).toString();
        w.values = valuesFromJson(o.value(QStringLiteral("values")).toObject());
        w.acknowledged = o.value(QStringLiteral("ack")).toBool();
        w.refusal = o.value(QStringLiteral("refusal")).toString();
        w.retry = o.value(QStringLiteral("retry")).toBool();
        // An absent flag reads as false here, although a new WriteEntry starts with true.
        w.changeKept = o.value(QStringLiteral("changeKept")).toBool();
        w.startNs = nsValue(o.value(QStringLiteral("start")));
        w.endNs = nsValue(o.value(QStringLiteral("end")));
        log.writes.push_back(std::move(w));
    }
    for (const QJsonValue& v : json.value(QStringLiteral("seen")).toArray()) {
        const QJsonArray pair = v.toArray();
        log.seen.emplace(pair.at(0).toString(), pair.at(1).toString());
    }
    const QJsonObject latencies = json.value(QStringLiteral("latencies")).toObject();
    for (auto it = latencies.begin(); it != latencies.end(); ++it) {
        // Taking the reference creates the entry, so an operation with an empty sample list still
        // keeps its name.
        std::vector<double>& samples = log.latencies[it.key()];
        for (const QJsonValue& ms : it.value().toArray())
            samples.push_back(ms.toDouble());
    }
    const QJsonObject refusals = json.value(QStringLiteral("refusals")).toObject();
    for (auto it = refusals.begin(); it != refusals.end(); ++it)
        log.refusals[it.key()] = it.value().toInt();
    for (const QJsonValue& f : json.value(QStringLiteral("failures")).toArray())
        log.failures << f.toString();
    log.startNs = nsValue(json.value(QStringLiteral("start")));
    log.endNs = nsValue(json.value(QStringLiteral("end")));
    return log;
}

} // namespace zload
