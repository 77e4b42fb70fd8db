#pragma once
// The designer of a report's layout, opened from the preview: the design
// sheet between rulers, the bands and objects as a tree, the properties of
// the selection, and the commands (each with a shortcut its tooltip names):
// save, undo, redo, new text, line and picture, delete, template files,
// going back to the built-in layout, zoom. It changes only the layout;
// whoever opens it decides where a saved layout goes.
#include "reports/core/ReportTemplate.h"

#include <QMainWindow>
#include <functional>
#include <optional>

class QAction;
class QScrollArea;
class QTreeWidget;

namespace zreport {

class DesignCanvas;
class DesignDocument;
class PropertyPanel;
class ReportDefinition;
class Ruler;

class DesignerWindow : public QMainWindow {
    Q_OBJECT
public:
    // Keeps a layout; returns a refusal (shown to the user) or nothing when
    // it was kept.
    using SaveHandler = std::function<std::optional<QString>(const ReportTemplate& layout)>;
    // Goes back to the built-in layout once the user agreed; returns it, or
    // nothing when it did not happen.
    using RestoreHandler = std::function<std::optional<ReportTemplate>()>;

    // `definition` is not owned and outlives the window.
    DesignerWindow(const ReportDefinition& definition, ReportTemplate layout, QWidget* parent = nullptr);
    ~DesignerWindow() override;

    void setSaveHandler(SaveHandler handler) { save_ = std::move(handler); }
    void setRestoreHandler(RestoreHandler handler) { restore_ = std::move(handler); }
    // Shows the pages as a layout prints them, kept or not (the preview
    // command; hidden without a handler).
    using PreviewHandler = std::function<void(const ReportTemplate& layout)>;
    void setPreviewHandler(PreviewHandler handler);

    DesignDocument& document() { return *document_; }
    DesignCanvas& canvas() { return *canvas_; }

    // The commands' work, for the menu and for whoever drives the window.
    // Refusals are shown as messages; false when nothing was kept.
    bool save();
    // Refused (with a message) when the layout names what the report lacks.
    bool preview();
    void addObject(ObjectKind kind);
    void deleteSelected();
    bool restoreBuiltIn();
    bool saveFile(const QString& path);
    bool loadFile(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildCommands();
    void buildTree();
    void fillTree();
    void selectInTree();
    void updateRulers();
    void updateTitle();
    // False, with a message naming it, when the layout names a field or
    // variable the report does not have.
    bool namesOnlyWhatTheReportHas() const;

    std::unique_ptr<DesignDocument> document_;
    DesignCanvas* canvas_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    Ruler* horizontal_ = nullptr;
    Ruler* vertical_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    PropertyPanel* properties_ = nullptr;
    SaveHandler save_;
    RestoreHandler restore_;
    PreviewHandler preview_;
    QAction* previewAction_ = nullptr;
    bool fitted_ = false; // the sheet's width fitted once, when first shown
};

} // namespace zreport
