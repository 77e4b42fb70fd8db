#pragma once
// The refusal of a write whose record someone else changed or deleted since
// it was read. The server throws it with its message and, where the
// database keeps the history of the record, who changed it since; the
// dataset whose post it refuses throws it again naming itself, so that the
// one who shows it can offer to compare the record with what is stored now
// (Application.h).
#include "components/UserError.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QStringList>

namespace zorvik {

class DataSet;

// One change of the record that the history recorded after the values the
// refused write was based on.
struct OZORVIKOPR_EXPORT ChangeNote {
    enum class Kind { Changed, Deleted };
    Kind kind = Kind::Changed;
    QString user; // the user's code, or "(otro programa)"
    QDateTime time;
    QStringList columns; // the columns it changed, by name
    bool operator==(const ChangeNote&) const = default;
};

class OZORVIKOPR_EXPORT RecordConflict : public UserError {
public:
    explicit RecordConflict(const QString& message, DataSet* dataSet = nullptr);
    // `history`: the changes since the read, oldest first.
    RecordConflict(const QString& message, QList<ChangeNote> history, DataSet* dataSet = nullptr);
    ~RecordConflict() override;
    // The dataset still editing the refused record; null when it is gone
    // or the refusal did not come through a post.
    DataSet* dataSet() const;
    // Empty where the database has no history of them (purged, or a table
    // without one).
    const QList<ChangeNote>& history() const { return history_; }

private:
    QPointer<DataSet> dataSet_;
    QList<ChangeNote> history_;
};

} // namespace zorvik
