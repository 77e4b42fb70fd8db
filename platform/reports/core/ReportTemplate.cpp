/*
 * Copies a layout out of a definition and puts one back. Bands are matched by name alone, and
 * applyTo checks them all before it changes the first, so a refused template leaves no
 * half-applied layout. An empty optional means success; otherwise it holds the message for the
 * user.
 */
#include "reports/core/ReportTemplate.h"

#include "reports/core/ReportDefinition.h"

#include <algorithm>

namespace zreport {

ReportTemplate ReportTemplate::of(const ReportDefinition& definition)
{
    ReportTemplate t;
    t.report = definition.name;
    // Objects are copied, so edits to the template reach the definition only through applyTo.
    for (const Band& b : definition.bands)
        t.bands.push_back(BandLayout{b.name, b.heightMm, b.objects});
    return t;
}

std::optional<QString> ReportTemplate::mismatch(const ReportDefinition& definition) const
{
    for (const BandLayout& layout : bands)
        if (!definition.band(layout.name))
            return QStringLiteral("El diseño tiene la banda \"%1\", que el reporte \"%2\" no tiene.")
                .arg(layout.name, definition.name);
    return std::nullopt;
}

std::optional<QString> ReportTemplate::applyTo(ReportDefinition& definition) const
{
    if (std::optional<QString> refused = mismatch(definition))
        return refused;
    for (const BandLayout& layout : bands) {
        // Never null here, since mismatch has just found every named band.
        Band& b = *definition.band(layout.name);
        b.heightMm = layout.heightMm;
        // The list is replaced whole: objects absent from the template disappear, while the band's
        // other members, such as its before-print step, stay.
        b.objects = layout.objects;
    }
    return std::nullopt;
}

BandLayout* ReportTemplate::band(const QString& name)
{
    auto it = std::find_if(bands.begin(), bands.end(), [&](const BandLayout& b) { return b.name == name; });
    return it == bands.end() ? nullptr : &*it;
}

const BandLayout* ReportTemplate::band(const QString& name) const
{
    return const_cast<ReportTemplate*>(this)->band(name);
}

ReportObject* ReportTemplate::object(const QString& name, BandLayout** in)
{
    for (BandLayout& b : bands)
        for (ReportObject& o : b.objects)
            if (o.name == name) {
                // Set only on a hit; after a null result the caller's pointer is unchanged.
                if (in)
                    *in = &b;
                return &o;
            }
    return nullptr;
}

const ReportObject* ReportTemplate::object(const QString& name) const
{
    return const_cast<ReportTemplate*>(this)->object(name);
}

} // namespace zreport
