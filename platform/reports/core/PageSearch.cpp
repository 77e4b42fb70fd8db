/*
 * Finds text by folding both needle and page text through one table that maps each UTF-16 unit to
 * exactly one unit, so a match position in folded text is also the position in the original line.
 * The needle is folded once, at construction, and page text unit by unit during the scan that
 * allHits and firstFrom share. A hit holds only indexes into the report, and hitRectMm turns it
 * into millimetres by measuring that line again in the item's font.
 */
#include "reports/core/PageSearch.h"

#include "reports/core/Units.h"

#include <QFontMetricsF>
#include <QImage>
#include <array>

namespace zreport {

namespace {

// One folded character per UTF-16 unit: the base letter of a canonical
// decomposition (á → a, Ñ → n), case-folded. Surrogates stay as they are.
struct FoldTable {
    std::array<char16_t, 0x10000> map{};
    FoldTable()
    {
        // The counter is wider than 16 bits, as a char16_t would wrap to 0 after 0xFFFF and the
        // loop would not end.
        for (char32_t c = 0; c < 0x10000; ++c) {
            const QChar ch{char16_t(c)};
            if (ch.isSurrogate()) {
                map[c] = char16_t(c);
                continue;
            }
            char32_t base = c;
            if (ch.decompositionTag() == QChar::Canonical) {
                const QString d = ch.decomposition();
                if (!d.isEmpty() && !d.front().isSurrogate())
                    base = d.front().unicode();
            }
            const char32_t folded = QChar::toCaseFolded(base);
            map[c] = folded < 0x10000 ? char16_t(folded) : char16_t(c);
        }
    }
};

const FoldTable& foldTable()
{
    // Built on the first call; C++ makes concurrent first callers wait until the table is
    // complete.
    static const FoldTable table; // read-only once built
    return table;
}

// Text items are painted at the reference resolution of TextLayout; the
// same resolution measures where a hit lies.
constexpr double kMeasureDpi = 1200.0;

} // namespace

QString PageSearch::fold(const QString& text)
{
    const auto& map = foldTable().map;
    QString out(text.size(), Qt::Uninitialized);
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    auto* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        o[i] = map[in[i]];
    return out;
}

// The report is kept by reference and must outlive the search.
PageSearch::PageSearch(const PreparedReport& report, const QString& needle)
    : report_(report),
      needle_(fold(needle))
{}

void PageSearch::scanPage(int page, std::vector<SearchHit>& out, bool firstOnly) const
{
    // An empty needle must stop here: with n = 0 the skip after a hit would step back by one and
    // the scan would never advance.
    if (needle_.isEmpty() || page < 0 || page >= report_.pageCount())
        return;
    const auto& map = foldTable().map;
    const auto* needle = reinterpret_cast<const char16_t*>(needle_.constData());
    const qsizetype n = needle_.size();
    const auto& items = report_.pages[std::size_t(page)].items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PreparedItem& item = items[i];
        if (item.kind != ObjectKind::Text)
            continue;
        for (qsizetype l = 0; l < item.lines.size(); ++l) {
            const QString& line = item.lines[l];
            const auto* s = reinterpret_cast<const char16_t*>(line.constData());
            // Folded on the fly: no copy of the pages' text is kept.
            for (qsizetype at = 0; at + n <= line.size(); ++at) {
                qsizetype k = 0;
                while (k < n && map[s[at + k]] == needle[k])
                    ++k;
                if (k < n)
                    continue;
                out.push_back(SearchHit{page, int(i), int(l), int(at), int(n)});
                if (firstOnly)
                    return;
                // With the loop's own ++at this resumes just behind the hit, so hits never
                // overlap: "aa" in "aaaa" is found at 0 and 2.
                at += n - 1;
            }
        }
    }
}

std::vector<SearchHit> PageSearch::allHits() const
{
    std::vector<SearchHit> hits;
    for (int p = 0; p < report_.pageCount(); ++p)
        scanPage(p, hits, false);
    return hits;
}

std::optional<SearchHit> PageSearch::firstFrom(int page) const
{
    const int count = report_.pageCount();
    std::vector<SearchHit> hit;
    // From page 3 of 5 the order is 3, 4, 0, 1, 2. A report without pages skips the loop, so the
    // modulo never divides by zero.
    for (int k = 0; k < count && hit.empty(); ++k)
        scanPage((std::max(0, page) + k) % count, hit, true);
    if (hit.empty())
        return std::nullopt;
    return hit.front();
}

QRectF hitRectMm(const PreparedItem& item, const SearchHit& hit)
{
    if (hit.line < 0 || hit.line >= item.lines.size())
        return {};
    // The image is never drawn on; it only gives the font metrics their resolution.
    QImage device(1, 1, QImage::Format_ARGB32);
    const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
    device.setDotsPerMeterX(dpm);
    device.setDotsPerMeterY(dpm);
    const QFontMetricsF fm(item.font.toFont(), &device);
    const QString& line = item.lines[hit.line];
    const double boxWidth = units::mmToPixels(item.rectMm.width(), kMeasureDpi);
    const double lineWidth = fm.horizontalAdvance(line);
    double x = 0.0;
    if (item.alignment & Qt::AlignRight)
        x = boxWidth - lineWidth;
    else if (item.alignment & Qt::AlignHCenter)
        x = (boxWidth - lineWidth) / 2.0;
    x += fm.horizontalAdvance(line.left(hit.from));
    const double width = fm.horizontalAdvance(line.mid(hit.from, hit.length));
    // Leading lies between lines, so the last line's is taken off.
    const double textHeight = fm.lineSpacing() * double(item.lines.size()) - fm.leading();
    const double free = units::mmToPixels(item.rectMm.height(), kMeasureDpi) - textHeight;
    // Text taller than its box makes free negative, and bottom-aligned text then starts above the
    // box.
    double y = item.alignment & Qt::AlignBottom ? free : item.alignment & Qt::AlignVCenter ? free / 2.0 : 0.0;
    y += fm.lineSpacing() * hit.line;
    const auto mm = [](double px) { return units::pixelsToMm(px, kMeasureDpi); };
    return QRectF(item.rectMm.left() + mm(x), item.rectMm.top() + mm(y), mm(width), mm(fm.height()));
}

} // namespace zreport
