#pragma once
// The fonts of one preparation or painting pass. Which installed face
// stands in for a family is asked of the font database once per family:
// that question costs far more than the text it is asked for.
#include "reports/core/FontSpec.h"

#include <QFont>
#include <QHash>
#include <QString>

namespace zreport {

class FontCache {
public:
    QFont font(const FontSpec& wanted) const;

private:
    mutable QHash<QString, QString> installed_; // requested family -> installed face
};

} // namespace zreport
