#pragma once
// What one load client did: every write it attempted (acknowledged or
// refused, with the values it sent), the load-row states it saw in its
// reads, its latencies per operation and anything that went wrong outside
// a refusal. Worker processes hand it to the coordinator as JSON.
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace zload {

// The checked columns of a load row, as canonical text (see RecordValues.h).
using Values = QMap<QString, QString>;

enum class WriteKind { Insert, Update, Delete };

QString kindName(WriteKind kind); // "insertar", "modificar", "borrar"

struct WriteEntry {
    int client = 0;
    WriteKind kind = WriteKind::Insert;
    QString key;      // "empresa|cuenta" of the load row
    QString token;    // unique per attempt, written in NOM_EXDR
    QString oldToken; // NOM_EXDR of the values the client sent as original
    Values values;    // what an insert or update wrote
    bool acknowledged = false;
    QString refusal;        // the server's message when refused
    bool retry = false;     // repeats a refused edit on a fresh read
    bool changeKept = true; // after a refusal the change the client held was intact
    qint64 startNs = 0;     // steady clock, comparable between processes of the machine
    qint64 endNs = 0;
};

struct ClientLog {
    int client = 0;
    QString user;
    int company = 0;
    std::vector<WriteEntry> writes;
    std::set<std::pair<QString, QString>> seen;       // (key, token) of load rows read
    std::map<QString, std::vector<double>> latencies; // operation -> milliseconds
    std::map<QString, int> refusals;                  // operation -> refused calls
    QStringList failures;                             // sign-in, reads or writes that failed other than by a refusal
    qint64 startNs = 0;
    qint64 endNs = 0;
};

QJsonObject toJson(const ClientLog& log);
ClientLog clientLogFromJson(const QJsonObject& json);

// One line of compact JSON, without its line end.
QByteArray toJsonLine(const ClientLog& log);

} // namespace zload
