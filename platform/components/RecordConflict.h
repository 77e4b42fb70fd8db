#pragma once
// The refusal of a write whose record someone else changed or deleted since
// it was read. The server throws it with its message; the dataset whose post
// it refuses throws it again naming itself, so that the one who shows it can
// offer to compare the record with what is stored now (Application.h).
#include "components/UserError.h"

#include <QPointer>

namespace zorvik {

class DataSet;

class OZORVIKOPR_EXPORT RecordConflict : public UserError {
public:
    explicit RecordConflict(const QString& message, DataSet* dataSet = nullptr);
    ~RecordConflict() override;
    // The dataset still editing the refused record; null when it is gone
    // or the refusal did not come through a post.
    DataSet* dataSet() const;

private:
    QPointer<DataSet> dataSet_;
};

} // namespace zorvik
