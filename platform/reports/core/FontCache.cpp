#include "reports/core/FontCache.h"

namespace zreport {

QFont FontCache::font(const FontSpec& spec) const
{
    auto it = installed_.constFind(spec.family);
    if (it == installed_.cend())
        it = installed_.insert(spec.family, FontSpec::installedFamily(spec.family));
    return spec.toFont(*it);
}

} // namespace zreport
