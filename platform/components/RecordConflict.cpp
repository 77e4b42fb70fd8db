/*
 * Builds the refusal of a conflicting write; the shorter constructor delegates with an empty
 * history, and the QPointer turns null once its dataset is destroyed.
 */
#include "components/RecordConflict.h"

#include "components/DataSet.h"

namespace zorvik {

RecordConflict::RecordConflict(const QString& message, DataSet* dataSet)
    : RecordConflict(message, {}, dataSet)
{}

RecordConflict::RecordConflict(const QString& message, QList<ChangeNote> history, DataSet* dataSet)
    : UserError(message),
      dataSet_(dataSet),
      history_(std::move(history))
{}

RecordConflict::~RecordConflict() = default;

DataSet* RecordConflict::dataSet() const
{
    return dataSet_;
}

} // namespace zorvik
