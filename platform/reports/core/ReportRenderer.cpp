/*
 * Turns a definition and its data into finished pages in a single pass. prepare() sets the row,
 * runs the band's before-print step, lays the band out relative to its own corner and only then
 * decides whether it goes on the current page or a new one. RunState carries the row, page number
 * and print counts that expressions read, while Cursor carries the page being filled and the next
 * free height. A page leaves through the sink as soon as its footer is placed, so nothing can be
 * added to it afterwards.
 */
#include "reports/core/ReportRenderer.h"

#include "reports/core/BandContext.h"
#include "reports/core/ReportDataSource.h"
#include "reports/core/ReportDefinition.h"
#include "reports/core/RunState.h"

#include <algorithm>
#include <numeric>

namespace zreport {

namespace {

// Slack for rounding, so that a band that just fits is not sent to a new page and boxes that only
// touch do not count as overlapping.
constexpr double kEpsilon = 0.01; // mm

// Searches the bands of the run, which before-print steps receive as modifiable, and not the const
// definition. Null when there is no band of that kind.
Band* findWorkingBand(RunState& state, BandKind kind)
{
    auto& bands = state.bands();
    auto it = std::find_if(bands.begin(), bands.end(), [kind](const Band& b) { return b.kind == kind; });
    return it == bands.end() ? nullptr : &*it;
}

Band* findDataBand(RunState& state)
{
    auto& bands = state.bands();
    auto it = std::find_if(bands.begin(), bands.end(), [](const Band& b) { return b.isData(); });
    return it == bands.end() ? nullptr : &*it;
}

bool overlapsHorizontally(const QRectF& a, const QRectF& b)
{
    // Boxes that share an edge do not overlap: for 0 to 50 mm and 50 to 80 mm the second test is
    // 50 < 49.99, which is false.
    return a.left() < b.right() - kEpsilon && b.left() < a.right() - kEpsilon;
}

// The sides of an object's frame as lines along the box it ended up in, so
// that painting, exports and saved pages draw them as any other line.
void appendFrame(std::vector<PreparedItem>& items, const ReportObject& o, const QRectF& box)
{
    if (o.frame.sides == 0)
        return;
    const struct {
        int side;
        QPointF from, to;
    } sides[] = {
        {Frame::Top, box.topLeft(), box.topRight()},
        {Frame::Bottom, box.bottomLeft(), box.bottomRight()},
        {Frame::Left, box.topLeft(), box.bottomLeft()},
        {Frame::Right, box.topRight(), box.bottomRight()},
    };
    for (const auto& s : sides) {
        if (!(o.frame.sides & s.side))
            continue;
        PreparedItem line;
        line.kind = ObjectKind::Line;
        line.name = o.name;
        // The two corners are the ends of the line, so the rectangle has no height for a
        // horizontal side and no width for a vertical one.
        line.rectMm = QRectF(s.from, s.to);
        line.lineWidthPt = o.frame.widthPt;
        line.lineColor = o.frame.color;
        items.push_back(std::move(line));
    }
}

} // namespace

ReportRenderer::ReportRenderer(const ReportDefinition& definition)
    : definition_(definition)
{}

// A band without a step prints. The entry of a suppressed band is taken and dropped so that the
// next layout() does not attach it to another band.
bool ReportRenderer::beforePrint(RunState& state, Band& band) const
{
    if (!band.beforePrint)
        return true;
    BandContext context(state, band);
    band.beforePrint(context);
    if (!context.printBand())
        state.takeOutlineEntry(); // a suppressed band names no block
    return context.printBand();
}

ReportRenderer::LaidOutBand ReportRenderer::layout(RunState& state, const Band& band) const
{
    LaidOutBand out;
    out.outlineEntry = state.takeOutlineEntry(); // named by the step that just ran
    std::vector<const ReportObject*> objects;
    for (const ReportObject& o : band.objects) {
        // A hidden object neither prints nor pushes others, and it does not count towards the
        // band's designed bottom.
        if (o.visible)
            objects.push_back(&o);
    }
    // Top to bottom, so that an object moved down can push the next one.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const ReportObject* a, const ReportObject* b) { return a->rectMm.top() < b->rectMm.top(); });

    std::vector<QRectF> placed; // where objects[i] ended up
    double designedBottom = 0.0, bottom = 0.0;
    for (const ReportObject* o : objects) {
        PreparedItem item;
        item.kind = o->kind;
        item.name = o->name;
        item.rectMm = o->rectMm;
        item.font = o->font;
        item.alignment = o->alignment;
        item.lineWidthPt = o->lineWidthPt;
        item.lineColor = o->lineColor;
        switch (o->kind) {
        case ObjectKind::Text:
            item.text = state.evaluate(o->text);
            item.lines = textLayout_.lines(o->font, o->rectMm.width(), item.text, o->wordWrap);
            // Text can only make the box taller: the designed height is the least it gets.
            if (o->growToTallest)
                item.rectMm.setHeight(std::max(o->rectMm.height(), textLayout_.heightMm(o->font, item.lines)));
            break;
        case ObjectKind::Picture:
            if (o->pictureDataSet.isEmpty())
                item.image = o->image;
            else
                item.image = state.picture(o->pictureDataSet, o->pictureField);
            break;
        case ObjectKind::Line:
            break;
        }
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const QRectF& designed = objects[i]->rectMm;
            const QRectF& above = placed[i];
            switch (o->shift) {
            case Shift::Never:
                break;
            case Shift::WhenOverlapped:
                // Measured against the box as moved so far. If an object above, designed to end at
                // 8 mm, grew to 14, one at 10 moves to 14 and the gap is lost; had it grown only
                // to 9, nothing would move.
                if (designed.top() < o->rectMm.top() - kEpsilon && overlapsHorizontally(above, item.rectMm) &&
                    above.bottom() > item.rectMm.top() + kEpsilon)
                    item.rectMm.moveTop(above.bottom());
                break;
            case Shift::Always:
                // Only objects designed wholly above count, and the furthest push wins. With the
                // same growth from 8 to 14 mm, an object at 10 moves to 10 + 14 - 8 = 16, keeping
                // its 2 mm gap.
                if (designed.bottom() <= o->rectMm.top() + kEpsilon)
                    item.rectMm.moveTop(
                        std::max(item.rectMm.top(), o->rectMm.top() + above.bottom() - designed.bottom()));
                break;
            }
        }
        placed.push_back(item.rectMm);
        designedBottom = std::max(designedBottom, o->rectMm.bottom());
        bottom = std::max(bottom, item.rectMm.bottom());
        // Copied because the next line moves the item away and the frame still needs its final
        // box.
        const QRectF box = item.rectMm;
        out.items.push_back(std::move(item));
        appendFrame(out.items, *o, box); // drawn over the object
    }
    // A stretching band keeps the room it had below its lowest object.
    const double room = std::max(0.0, band.heightMm - designedBottom);
    // A 20 mm band whose lowest object was designed to end at 18 has 2 mm of room; if that object
    // now ends at 25, the band becomes 27 high. Without stretch the designed height stands.
    out.heightMm = band.stretch ? std::max(band.heightMm, bottom + room) : band.heightMm;
    return out;
}

void ReportRenderer::place(Cursor& cursor, const LaidOutBand& band) const
{
    // Must run before y advances, while it is still the top of the block. Page indexes count from
    // 0. The last test skips an empty std::function, which would throw if called.
    if (band.outlineEntry && cursor.outline && *cursor.outline)
        (*cursor.outline)(OutlineEntry{*band.outlineEntry, cursor.pageCount - 1, cursor.y});
    PreparedPage& page = cursor.page;
    const double left = page.setup.marginsMm.left();
    for (PreparedItem item : band.items) {
        item.rectMm.translate(left, cursor.y);
        page.items.push_back(std::move(item));
    }
    cursor.y += band.heightMm;
}

double ReportRenderer::footerTopMm(const RunState& state) const
{
    // With the printable area ending at 287 mm and a 15 mm footer, this gives 272, both the limit
    // for rows and the place of the footer.
    const double bottom = definition_.page.printableRectMm().bottom();
    const Band* footer = definition_.firstBand(BandKind::PageFooter);
    (void)state;
    return footer ? bottom - footer->heightMm : bottom;
}

void ReportRenderer::startPage(RunState& state, Cursor& cursor) const
{
    cursor.page = PreparedPage{definition_.page, {}};
    // The number is set before the headers are laid out, so that their expressions read the new
    // page.
    state.setPage(++cursor.pageCount);
    cursor.y = definition_.page.printableRectMm().top();
    cursor.dataOnPage = false;
    // The order puts the page header above the column header; a suppressed one takes no room.
    for (BandKind kind : {BandKind::PageHeader, BandKind::ColumnHeader}) {
        if (Band* b = findWorkingBand(state, kind); b && beforePrint(state, *b)) {
            place(cursor, layout(state, *b));
            state.notePrinted(b->name);
        }
    }
}

void ReportRenderer::endPage(RunState& state, Cursor& cursor) const
{
    if (Band* b = findWorkingBand(state, BandKind::PageFooter); b && beforePrint(state, *b)) {
        // Jumps over whatever space is left, so the footer sits at the same height on a short
        // page.
        cursor.y = footerTopMm(state);
        place(cursor, layout(state, *b));
        state.notePrinted(b->name);
    }
    (*cursor.sink)(std::move(cursor.page));
    // Asked after the page has gone to the sink, so the page at which the user cancels has already
    // been delivered.
    if (cursor.progress && !cursor.progress->step(cursor.pageCount, cursor.records, cursor.totalRecords))
        cursor.cancelled = true;
}

PreparedReport ReportRenderer::prepare(const QDateTime& started, PrepareProgress* progress) const
{
    PreparedReport report;
    prepare([&report](PreparedPage&& page) { report.pages.push_back(std::move(page)); }, started,
            [&report](OutlineEntry&& entry) { report.outline.push_back(std::move(entry)); }, progress);
    if (progress && progress->cancelled())
        return {}; // the pages made so far go at once
    return report;
}

void ReportRenderer::prepare(const PageSink& sink, const QDateTime& started, const OutlineSink& outline,
                             PrepareProgress* progress) const
{
    RunState state(definition_, started);
    Band* data = findDataBand(state);
    // Without a data band or its dataset there are no rows, so the loop below never touches a null
    // pointer.
    const ReportDataSource* source = data ? definition_.dataSet(data->dataSet) : nullptr;
    const int rows = source ? source->rowCount() : 0;
    // Returns before any page is started, so the sink gets none.
    if (rows == 0 && !definition_.printIfEmpty)
        return;

    Cursor cursor;
    cursor.sink = &sink;
    cursor.outline = &outline;
    cursor.progress = progress;
    cursor.totalRecords = rows;
    startPage(state, cursor);
    const double limit = footerTopMm(state);
    const auto fits = [&](const LaidOutBand& b) { return cursor.y + b.heightMm <= limit + kEpsilon; };

    for (int row = 0; row < rows; ++row) {
        // Rows finished before this one: when the row at index 12 overflows, the closing page
        // reports 12 records done.
        cursor.records = row;
        // Comes before the step and the layout, as both read the current row.
        state.setRow(data->dataSet, row);
        if (!beforePrint(state, *data))
            continue;
        const LaidOutBand laidOut = layout(state, *data);
        // A band too tall for any page is placed on one that holds only headers, instead of
        // leaving that page without data.
        if (!fits(laidOut) && cursor.dataOnPage) {
            endPage(state, cursor);
            if (cursor.cancelled)
                return;
            startPage(state, cursor);
        }
        state.notePrinted(data->name); // counted before layout of later bands reads COUNT
        place(cursor, laidOut);
        cursor.dataOnPage = true;
    }
    cursor.records = rows;

    if (Band* summary = findWorkingBand(state, BandKind::Summary); summary && beforePrint(state, *summary)) {
        const LaidOutBand laidOut = layout(state, *summary);
        if (!fits(laidOut) && cursor.dataOnPage) {
            endPage(state, cursor);
            if (cursor.cancelled)
                return;
            startPage(state, cursor);
        }
        place(cursor, laidOut);
        state.notePrinted(summary->name);
    }
    // Closes the last page, also when there were no rows. Nothing follows, so a cancel here needs
    // no test.
    endPage(state, cursor);
}

} // namespace zreport
