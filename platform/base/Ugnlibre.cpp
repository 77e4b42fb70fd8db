/*
 * Re-runs a parameterised dataset through one shared, stateless object: the value count is
 * checked, then the dataset is closed, given its values and opened again.
 */
#include "base/Ugnlibre.h"

#include "components/ClientDataSet.h"
#include "components/UserError.h"

namespace Ugnlibre {

void TDtmGnLibre::ReConsultar(zorvik::ClientDataSet& dataSet, const QVariantList& values) const
{
    zorvik::Params& params = dataSet.params();
    if (params.count() != values.size())
        throw zorvik::UserError(QStringLiteral("%1 espera %2 parámetros y recibió %3.")
                                    .arg(dataSet.objectName())
                                    .arg(params.count())
                                    .arg(values.size()));
    // The values go in between close and open because a client dataset sends its parameters when
    // it opens.
    dataSet.close();
    for (int i = 0; i < values.size(); ++i)
        params.at(i).setValue(values[i]);
    dataSet.open();
    dataSet.first();
}

const TDtmGnLibre& DtmGnLibre()
{
    static const TDtmGnLibre instance; // stateless
    return instance;
}

} // namespace Ugnlibre
