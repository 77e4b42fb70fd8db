#pragma once
// Small pictures of the pages beside the outline, painted only when they
// come into view and kept for a while; choosing one shows its page.
#include <QDockWidget>

class QListView;

namespace zreport {

struct PreparedReport;
class ThumbnailModel;

class Thumbnails : public QDockWidget {
    Q_OBJECT
public:
    explicit Thumbnails(QWidget* parent = nullptr);
    ~Thumbnails() override;

    void setReport(const PreparedReport* report);
    // Marks and brings into view the thumbnail of `page`.
    void setCurrentPage(int page);

signals:
    void pageChosen(int page);

private:
    ThumbnailModel* model_;
    QListView* list_;
};

} // namespace zreport
