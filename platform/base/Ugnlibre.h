#pragma once
// The shared data module of the base package and its re-query operation.
#include "base/ozgnnormaop_export.h"

#include <QVariantList>

namespace zorvik {
class ClientDataSet;
}

namespace Ugnlibre {

class OZGNNORMAOP_EXPORT TDtmGnLibre {
public:
    // Re-runs `dataSet` with `values` given to its parameters in order and
    // leaves it open on its first row. A count of values that differs from
    // the count of parameters is refused before anything is closed.
    void ReConsultar(zorvik::ClientDataSet& dataSet, const QVariantList& values) const;
};

// The one instance, as the suite names it.
OZGNNORMAOP_EXPORT const TDtmGnLibre& DtmGnLibre();

} // namespace Ugnlibre
