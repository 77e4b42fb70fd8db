#pragma once
// The layout being designed: the report's definition it belongs to (page,
// datasets, variables), the layout itself, what is selected, and every
// change as one step of an undo stack. Views only read it and ask it for
// changes.
#include "reports/core/ReportDefinition.h"
#include "reports/core/ReportTemplate.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QUndoStack>
#include <functional>

namespace zreport {

class DesignDocument : public QObject {
    Q_OBJECT
public:
    // `definition` is not owned and outlives the document.
    DesignDocument(const ReportDefinition& definition, ReportTemplate layout, QObject* parent = nullptr);

    const ReportDefinition& definition() const { return definition_; }
    const ReportTemplate& layout() const { return layout_; }
    QUndoStack& undoStack() { return undo_; }

    // One step: `edit` changes a copy of the layout, which then replaces it.
    // Steps with the same non-empty `mergeKey` in a row are undone as one
    // (a drag of the mouse).
    void change(const QString& description, const std::function<void(ReportTemplate&)>& edit,
                const QString& mergeKey = {});
    // A whole other layout, as one step (a file loaded, the built-in one).
    void replace(ReportTemplate layout, const QString& description);
    // The layout now is the one kept (saved): no changes to lose.
    void markSaved() { undo_.setClean(); }
    bool isModified() const { return !undo_.isClean(); }

    // Selection: a band, and maybe one of its objects.
    const QString& selectedBand() const { return band_; }
    const QString& selectedObject() const { return object_; }
    void select(const QString& band, const QString& object = {});
    const BandLayout* band() const;
    const ReportObject* object() const;

    // Where things lie on the design sheet, in millimetres from its top left
    // corner: bands one under the other from the top margin, each under a
    // caption strip of its own.
    static constexpr double kCaptionMm = 5.0;
    double bandTopMm(const QString& band) const;
    QRectF bandRectMm(const QString& band) const;
    QRectF objectRectMm(const QString& band, const ReportObject& object) const;
    QSizeF sheetSizeMm() const;

    // A name for a new object of `kind` ("Texto1", "Linea2"...), unused.
    QString newName(ObjectKind kind) const;

signals:
    void changed();
    void selectionChanged();

private:
    friend class LayoutCommand;
    void set(const ReportTemplate& layout);

    const ReportDefinition& definition_;
    ReportTemplate layout_;
    QUndoStack undo_;
    QString band_, object_;
};

} // namespace zreport
