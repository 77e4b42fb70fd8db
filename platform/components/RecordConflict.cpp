/*
 * Pairs a UserError's message with a QPointer, which neither owns the dataset nor dangles once it
 * is deleted.
 */
#include "components/RecordConflict.h"

#include "components/DataSet.h"

namespace zorvik {

RecordConflict::RecordConflict(const QString& message, DataSet* dataSet)
    : UserError(message),
      dataSet_(dataSet)
{}

RecordConflict::~RecordConflict() = default;

DataSet* RecordConflict::dataSet() const
{
    return dataSet_;
}

} // namespace zorvik
