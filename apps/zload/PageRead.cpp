/*
 * Carries out the two steps of a page read. The caller first fills its packet with all the records
 * of a company, then passes it with a row range to get the display names, which costs at least one
 * lookup statement per row shown.
 */
#include "apps/zload/PageRead.h"

#include "components/UserError.h"

#include <algorithm>
#include <array>

namespace zload {

void readCompanyRecords(zorvik::RemoteServer& server, int company, zorvik::DataPacket& into)
{
    server.fetchInto(QStringLiteral("DtsPNmECoPr"), QStringLiteral("SELECT * FROM NM_ECOPR"),
                     {{QStringLiteral("COD_EMPR"), zorvik::FieldType::SmallInt, company}}, into);
}

std::vector<DisplayNames> readPageNames(LookupReader& lookups, const zorvik::DataPacket& records, int first, int count)
{
    // The columns of the codes, found once a page, in the order of RecordCodes.
    static constexpr const char* kCodes[] = {"TIP_ENTI", "COD_ENTI", "COD_PILA", "TIP_ECPR",
                                             "COD_SECC", "COD_CONT", "COD_CCOS"};
    std::array<int, std::size(kCodes)> at{};
    for (size_t c = 0; c < std::size(kCodes); ++c) {
        at[c] = records.columnIndex(QLatin1String(kCodes[c]));
        // A missing column stops the page at once; otherwise its codes could pass for empty ones
        // and the names would just be blank.
        if (at[c] < 0)
            throw zorvik::UserError(QStringLiteral("Los registros llegaron sin la columna %1; revise el proveedor "
                                                   "DtsPNmECoPr.")
                                        .arg(QLatin1String(kCodes[c])));
    }
    std::vector<DisplayNames> names;
    // Widened before adding so that the sum cannot overflow an int. With first 20, count 10 and 25
    // records, rows 20 to 24 are read.
    const qsizetype end = std::min<qsizetype>(qsizetype(first) + count, records.rows.size());
    // A negative start is cut to 0 without moving the end: first -3 and count 10 give rows 0 to 6.
    for (qsizetype row = std::max(first, 0); row < end; ++row) {
        const auto value = [&](size_t c) { return records.rows.value(row, at[c]); };
        // The values match RecordCodes by position alone and all have the same type, so a change
        // of order in either place would still compile.
        names.push_back(lookups.namesOf({value(0), value(1), value(2), value(3), value(4), value(5), value(6)}));
    }
    return names;
}

} // namespace zload
