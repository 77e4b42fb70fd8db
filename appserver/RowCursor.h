#pragma once
// A read under way, stepped a slice at a time: what a driver hands a
// provider for a client's stream. It runs on a connection that no other
// read uses while it lives, so that whatever else the client does between
// two slices neither waits for it nor sees its snapshot. Destroying it ends
// its statement at once and frees that connection for the next stream.
#include "components/RowTable.h"

#include <limits>

namespace appsrv {

class RowCursor {
public:
    RowCursor() = default;
    virtual ~RowCursor();
    RowCursor(const RowCursor&) = delete;
    RowCursor& operator=(const RowCursor&) = delete;

    // Appends about `maxRows` more rows to `rows` (never fewer, unless the
    // read ends); false once the last row is in. Throws UserError, after
    // which the cursor is at its end.
    virtual bool step(zorvik::RowTable& rows, int maxRows) = 0;
    // After a step threw: whether the cursor's connection was lost (ended by
    // the server, or dropped after going silent), so that the read may run
    // again on another.
    virtual bool connectionLost() const { return false; }
};

// Takes back the values of a row that a failed step began but did not end,
// so that the rows read before stay whole.
inline void dropUnendedRow(zorvik::RowTable& rows)
{
    for (int c = 0; c < rows.columnCount(); ++c) {
        zorvik::TypedColumn& column = rows.columnToFill(c);
        while (column.size() > rows.size())
            column.remove(column.size() - 1);
    }
}

// How many rows a read that is not streamed steps at once: all of them.
inline constexpr int kAllRows = std::numeric_limits<int>::max();

} // namespace appsrv
