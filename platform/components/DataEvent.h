#pragma once
// The one kind of notification between a dataset and what shows it. A
// dataset sends each event to its data sources and each source to its links
// (DataSet::notify -> DataSource -> DataLink::dataEvent). A new or vanishing
// row is announced twice, before and after the dataset changes, so that a
// view can tell its own views in the same order.
namespace zorvik {

class Field;

enum class DataEvent {
    StateChanged,         // opened, closed, or an edit, insert or browse began
    DataSetChanged,       // any row may differ: opened, closed, re-read, another dataset
    Scrolled,             // the cursor is on `row` now (-1: no record)
    RecordChanged,        // `field` of the current record changed; null: the whole record
    RowAboutToBeInserted, // a new record is about to take `row`
    RowInserted,          // ... and has taken it: it reads as the record being inserted
    RowAboutToBeRemoved,  // `row` is about to go; it still reads as before
    RowRemoved,           // ... and is gone
    RowChanged,           // the values shown in `row` changed
    UpdateRecord,         // a post begins: controls hand over what they hold (may throw)
    RowsAppended,         // `count` rows of a read in slices came in at the end, from `row` as a view counts
    ReadEnded,            // a read in slices is over: every row is in, or it stopped
};

struct DataEventInfo {
    Field* field = nullptr;
    int row = -1;
    int count = 0; // RowsAppended
};

} // namespace zorvik
