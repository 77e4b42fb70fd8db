#pragma once
// The single-row lookup the screen runs for a bank entity's name, timed
// through a server: the same statement and params wherever it is measured.
#include "components/RemoteServer.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace zorvik::bench {

inline const QString& entityLookup()
{
    static const QString text = QStringLiteral(
        "SELECT NIT_ENTI, NOM_ENTI\nFROM NM_ENTID\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n(COD_SUCU = 0) AND\n"
        "(TIP_ENTI = :P_TIP_ENTI) AND\n(COD_ENTI = :P_COD_ENTI)\n");
    return text;
}

inline zorvik::ParamList entityLookupParams()
{
    using zorvik::FieldType;
    using zorvik::ParamValue;
    return {ParamValue{QStringLiteral("P_COD_EMPR"), FieldType::SmallInt, 1},
            ParamValue{QStringLiteral("P_TIP_ENTI"), FieldType::Text, QStringLiteral("BAN")},
            ParamValue{QStringLiteral("P_COD_ENTI"), FieldType::SmallInt, 2}};
}

// Times the lookup through `server`'s reader; skipped when it finds no row.
inline void timeEntityLookup(benchmark::State& state, zorvik::RemoteServer& server)
{
    const zorvik::ParamList p = entityLookupParams();
    if (server.fetch(QStringLiteral("DtsPNmEntid"), entityLookup(), p).rows.size() != 1) {
        state.SkipWithError("the lookup found no row");
        return;
    }
    for (auto _ : state) {
        zorvik::DataPacket row = server.fetch(QStringLiteral("DtsPNmEntid"), entityLookup(), p);
        benchmark::DoNotOptimize(row);
    }
}

} // namespace zorvik::bench
