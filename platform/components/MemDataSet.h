#pragma once
// A dataset that lives in memory only (the fixed code lists): its fields are
// declared in code, it opens empty and keeps what is appended to it.
#include "components/DataSet.h"

namespace zorvik {

class OZORVIKOPR_EXPORT MemDataSet : public DataSet {
    Q_OBJECT
public:
    using DataSet::DataSet;

protected:
    void internalOpen(RowTable& rows) override;
    void internalClose() override;

private:
    RowTable kept_; // records survive a close and reopen
};

} // namespace zorvik
