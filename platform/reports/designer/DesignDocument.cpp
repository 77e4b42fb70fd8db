/*
 * Holds the layout being designed and makes each change a pair of whole-layout snapshots on an
 * undo stack. An edit works on a copy; pushing the command has the stack call redo, which hands
 * the copy to set, and later undos and redos pass through set too, so that is where the signals go
 * out. The selection is kept as names, since every replacement of the layout leaves pointers into
 * it invalid.
 */
#include "reports/designer/DesignDocument.h"

#include <QUndoCommand>

namespace zreport {

// A step of the undo stack: the layout before and after it.
class LayoutCommand final : public QUndoCommand {
public:
    LayoutCommand(DesignDocument& document, ReportTemplate before, ReportTemplate after, const QString& description,
                  int mergeId)
        : QUndoCommand(description),
          document_(document),
          before_(std::move(before)),
          after_(std::move(after)),
          mergeId_(mergeId)
    {}
    void undo() override { document_.set(before_); }
    void redo() override { document_.set(after_); }
    int id() const override { return mergeId_; }
    // The stack calls this when both ids are equal and not -1. before_ stays, so drag steps A to B
    // and B to C become one step from A to C.
    bool mergeWith(const QUndoCommand* other) override
    {
        after_ = static_cast<const LayoutCommand*>(other)->after_;
        return true;
    }

private:
    DesignDocument& document_;
    ReportTemplate before_, after_;
    int mergeId_;
};

DesignDocument::DesignDocument(const ReportDefinition& definition, ReportTemplate layout, QObject* parent)
    : QObject(parent),
      definition_(definition),
      layout_(std::move(layout))
{}

void DesignDocument::change(const QString& description, const std::function<void(ReportTemplate&)>& edit,
                            const QString& mergeKey)
{
    ReportTemplate after = layout_;
    edit(after);
    // Merged steps share an id; any other step has -1 and stands alone.
    const int id = mergeKey.isEmpty() ? -1 : int(qHash(mergeKey) & 0x7fffffff);
    // The push runs redo at once, so the layout is already replaced when this returns. The mask
    // keeps the id from being negative, so no key can give -1.
    undo_.push(new LayoutCommand(*this, layout_, std::move(after), description, id));
}

void DesignDocument::replace(ReportTemplate layout, const QString& description)
{
    change(description, [&layout](ReportTemplate& t) { t = std::move(layout); });
}

void DesignDocument::set(const ReportTemplate& layout)
{
    layout_ = layout;
    // What was selected may be gone after an undo.
    const BandLayout* b = layout_.band(band_);
    if (!b)
        band_.clear();
    if (!b ||
        !std::any_of(b->objects.begin(), b->objects.end(), [&](const ReportObject& o) { return o.name == object_; }))
        object_.clear();
    // The order matters: views rebuild on the first signal, then look up the selection on the
    // second, which goes out even if the names stayed, as the object may have moved.
    emit changed();
    emit selectionChanged();
}

void DesignDocument::select(const QString& band, const QString& object)
{
    if (band == band_ && object == object_)
        return;
    band_ = band;
    object_ = object;
    emit selectionChanged();
}

const BandLayout* DesignDocument::band() const
{
    return layout_.band(band_);
}

const ReportObject* DesignDocument::object() const
{
    // The result points into layout_ and holds until the next change, undo or redo.
    const BandLayout* b = band();
    if (!b || object_.isEmpty())
        return nullptr;
    for (const ReportObject& o : b->objects)
        if (o.name == object_)
            return &o;
    return nullptr;
}

double DesignDocument::bandTopMm(const QString& band) const
{
    // With a top margin of 10 and a first band 20 high, the tops are 15 and 40. An unknown name
    // gives the end of the last band.
    double y = definition_.page.marginsMm.top();
    for (const BandLayout& b : layout_.bands) {
        y += kCaptionMm;
        if (b.name == band)
            return y;
        y += b.heightMm;
    }
    return y;
}

QRectF DesignDocument::bandRectMm(const QString& band) const
{
    const BandLayout* b = layout_.band(band);
    const QRectF printable = definition_.page.printableRectMm();
    return QRectF(printable.left(), bandTopMm(band), printable.width(), b ? b->heightMm : 0.0);
}

QRectF DesignDocument::objectRectMm(const QString& band, const ReportObject& object) const
{
    return object.rectMm.translated(definition_.page.marginsMm.left(), bandTopMm(band));
}

QSizeF DesignDocument::sheetSizeMm() const
{
    double height = definition_.page.marginsMm.top() + definition_.page.marginsMm.bottom();
    for (const BandLayout& b : layout_.bands)
        height += kCaptionMm + b.heightMm;
    // At least the sheet of paper, so that the page's proportions show.
    return QSizeF(definition_.page.sizeMm().width(), std::max(height, definition_.page.sizeMm().height()));
}

QString DesignDocument::newName(ObjectKind kind) const
{
    const QString stem = kind == ObjectKind::Text      ? QStringLiteral("Texto")
                         : kind == ObjectKind::Picture ? QStringLiteral("Imagen")
                                                       : QStringLiteral("Linea");
    // Takes the lowest free number: with Texto1 and Texto3 in use, the next is Texto2.
    for (int n = 1;; ++n)
        if (!layout_.object(stem + QString::number(n)))
            return stem + QString::number(n);
}

} // namespace zreport
