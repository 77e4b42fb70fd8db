#pragma once
// A stream of rows for server doubles: a fixed number of rows a slice,
// whatever the client asks for, rows held back until the test lets them
// "arrive", and a failure midway, as a lost link gives.
#include "components/DataPacket.h"
#include "components/RemoteServer.h"
#include "components/RowTable.h"
#include "components/UserError.h"

#include <memory>

namespace zorvik::test {

struct StreamPlan {
    int sliceRows = 0;      // rows a slice; 0: all at once
    int failAfterRows = -1; // >= 0: the stream throws once this many rows are out
    QString failureText = QStringLiteral("Se perdió la conexión con el servidor de aplicaciones.");
    // >= 0: no stream hands out more rows than this yet; -1: every row.
    std::shared_ptr<int> rowsArrived = std::make_shared<int>(-1);
    // Streams not yet destroyed, as a server holds a cursor for each.
    std::shared_ptr<int> streamsAlive = std::make_shared<int>(0);
};

class SlicedStream final : public RecordStream {
public:
    SlicedStream(RowTable rows, const StreamPlan& plan)
        : rows_(std::move(rows)),
          plan_(plan)
    {
        if (plan_.sliceRows <= 0)
            plan_.sliceRows = int(rows_.size());
        ++*plan_.streamsAlive;
    }
    ~SlicedStream() override { --*plan_.streamsAlive; }
    SlicedStream(const SlicedStream&) = delete;
    SlicedStream& operator=(const SlicedStream&) = delete;

    bool readMore(RowTable& rows, int) override
    {
        const int arrived = *plan_.rowsArrived;
        for (int i = 0; i < plan_.sliceRows && next_ < rows_.size() && (arrived < 0 || next_ < arrived); ++i) {
            if (next_ == plan_.failAfterRows)
                throw UserError(plan_.failureText);
            rows.append(rows_.row(next_++));
        }
        return next_ < rows_.size();
    }

private:
    RowTable rows_;
    StreamPlan plan_;
    qsizetype next_ = 0;
};

// `n` records numbered from 0: COD, the key, and NOMBRE "Registro <COD>".
inline DataPacket numberedRecords(int n)
{
    DataPacket packet;
    packet.columns = {{QStringLiteral("COD"), FieldType::Integer, 0, true},
                      {QStringLiteral("NOMBRE"), FieldType::Text, 40, false}};
    for (int i = 0; i < n; ++i)
        packet.rows.append(Row{i, QStringLiteral("Registro %1").arg(i)});
    return packet;
}

} // namespace zorvik::test
