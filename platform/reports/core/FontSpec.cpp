#include "reports/core/FontSpec.h"

#include <QFontDatabase>
#include <array>

namespace zreport {

namespace {

struct Substitute {
    const char* requested;
    std::array<const char*, 2> candidates; // first installed one wins
};

constexpr std::array<Substitute, 5> kSubstitutes{{
    {"Arial", {"Liberation Sans", "DejaVu Sans"}},
    {"Helvetica", {"Liberation Sans", "DejaVu Sans"}},
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
    {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
    {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
}};

} // namespace

FontSpec FontSpec::withSize(double pt) const
{
    FontSpec f = *this;
    f.pointSize = pt;
    return f;
}

FontSpec FontSpec::withBold(bool b) const
{
    FontSpec f = *this;
    f.bold = b;
    return f;
}

FontSpec FontSpec::withItalic(bool i) const
{
    FontSpec f = *this;
    f.italic = i;
    return f;
}

FontSpec FontSpec::withFamily(const QString& family) const
{
    FontSpec f = *this;
    f.family = family;
    return f;
}

QString FontSpec::installedFamily(const QString& family)
{
    if (QFontDatabase::hasFamily(family))
        return family;
    for (const Substitute& s : kSubstitutes) {
        // With Arial missing, "arial" still matches here and tries Liberation Sans, then DejaVu
        // Sans.
        if (family.compare(QLatin1String(s.requested), Qt::CaseInsensitive) != 0)
            continue;
        for (const char* c : s.candidates) {
            if (QFontDatabase::hasFamily(QLatin1String(c)))
                return QLatin1String(c);
        }
    }
    // Nothing suitable is installed: the requested name goes on to Qt's own font matching.
    return family;
}

QFont FontSpec::toFont() const
{
    return toFont(installedFamily(family));
}

QFont FontSpec::toFont(const QString& installed) const
{
    QFont f(installed);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferOutline);
    // Metrics as the face designs them, the same on screen, paper and PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace zreport
