#pragma once
// A record provider's read as a stream: the backend steps its statement,
// and the writer puts the values of `table`'s rows straight into the typed
// columns of each slice's table, as a read to the end does.
#include "appserver/DateTimeReader.h"
#include "appserver/RowCursor.h"
#include "appserver/StoredRowWriter.h"

namespace appsrv {

class StoredRowCursor : public RowCursor {
public:
    bool step(zorvik::RowTable& rows, int maxRows) final
    {
        writer_.writeTo(rows);
        try {
            return stepRows(writer_, maxRows);
        } catch (...) {
            dropUnendedRow(rows);
            throw;
        }
    }

protected:
    StoredRowCursor(const TableDef& table, bool blankPadded)
        : writer_(table, blankPadded, dates_)
    {}
    // As step, the rows going to `rows`.
    virtual bool stepRows(StoredRowWriter& rows, int maxRows) = 0;

private:
    DateTimeReader dates_; // before the writer, which reads through it
    StoredRowWriter writer_;
};

} // namespace appsrv
