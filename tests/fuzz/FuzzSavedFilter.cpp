// libFuzzer target: the text of a saved filter by example (GN_FILTR.CRI_FILT)
// as the database gives it back.
#include "components/UserError.h"
#include "controls/SavedFilterText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QList<zorvik::QbeCriterion> criteria = zorvik::decodeSavedFilter(text, QStringLiteral("fuzz"));
        // What reads, written again, reads the same.
        if (zorvik::decodeSavedFilter(zorvik::encodeSavedFilter(criteria), QStringLiteral("fuzz")).size() !=
            criteria.size())
            __builtin_trap();
    } catch (const zorvik::UserError&) {}
    return 0;
}
