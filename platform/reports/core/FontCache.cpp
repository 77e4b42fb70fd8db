/*
 * Builds each font from a remembered face name; a miss fills the mutable hash, even through const.
 */
#include "reports/core/FontCache.h"

namespace zreport {

QFont FontCache::font(const FontSpec& wanted) const
{
    auto it = installed_.constFind(wanted.family);
    if (it == installed_.cend())
        it = installed_.insert(wanted.family, FontSpec::installedFamily(wanted.family));
    return wanted.toFont(*it);
}

} // namespace zreport
