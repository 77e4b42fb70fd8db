#include "MemDataSet.h"

namespace zorvik {

void MemDataSet::internalOpen(QList<Row>& rows)
{
    rows = kept_;
}

void MemDataSet::internalClose()
{
    kept_ = this->rows();
}

} // namespace zorvik
