#include "components/MemDataSet.h"

namespace zorvik {

void MemDataSet::internalOpen(RowTable& rows)
{
    // A refresh of an open list re-reads what it holds now.
    rows = isActive() ? this->rows() : kept_;
}

void MemDataSet::internalClose()
{
    kept_ = this->rows();
}

} // namespace zorvik
