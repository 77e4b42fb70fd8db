/*
 * Feeds a list view from a model that turns page indexes into numbers, tooltips and pictures. A
 * picture is rendered when the view asks for its decoration, then kept in a bounded cache keyed by
 * page index. The model holds a bare pointer to the report, which must stay alive while it is set
 * here; setReport has to be called again when the pages change, since that empties the cache and
 * resets the view. A click or activation emits the chosen page, while setCurrentPage only moves
 * the selection.
 */
#include "reports/view/Thumbnails.h"

#include "reports/core/ImageExporter.h"
#include "reports/core/PreparedPage.h"
#include "reports/core/Units.h"

#include <QAbstractListModel>
#include <QCache>
#include <QListView>
#include <QPainter>
#include <QPixmap>

namespace zreport {

namespace {
constexpr int kThumbnailDpi = 13; // a Letter page 110 pixels wide
// Pictures go in at the default cost of 1, so this limit counts pages, not bytes.
constexpr int kCachedPages = 200;
} // namespace

class ThumbnailModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setReport(const PreparedReport* report)
    {
        beginResetModel();
        report_ = report;
        // The keys are bare page indexes, so without this the former report's pictures would
        // appear under the new one's pages.
        cache_.clear();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !report_ ? 0 : report_->pageCount();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!report_ || !index.isValid() || index.row() >= report_->pageCount())
            return {};
        if (role == Qt::DisplayRole)
            return QString::number(index.row() + 1);
        if (role == Qt::ToolTipRole)
            return QStringLiteral("Página %1").arg(index.row() + 1);
        if (role == Qt::DecorationRole)
            return thumbnail(index.row());
        return {};
    }

    // Takes the size from the first page alone, or 215.9 x 279.4 mm when there is none; adding 0.5
    // before the cut to int rounds to the nearest pixel.
    QSize pictureSize() const
    {
        const QSizeF mm = report_ && !report_->isEmpty() ? report_->pages.front().setup.sizeMm() : QSizeF(215.9, 279.4);
        return QSize(int(units::mmToPixels(mm.width(), kThumbnailDpi) + 0.5),
                     int(units::mmToPixels(mm.height(), kThumbnailDpi) + 0.5));
    }

private:
    QPixmap thumbnail(int page) const
    {
        if (const QPixmap* cached = cache_.object(page))
            return *cached;
        // The page as the image export paints it, at a resolution that
        // makes it thumbnail sized.
        QImage image = ImageExporter(ImageExporter::Settings{kThumbnailDpi, "PNG"}).renderPage(*report_, page);
        {
            // The inner block ends the painter before the image is converted.
            QPainter p(&image);
            p.setPen(Qt::gray);
            // A one-pixel outline reaches one pixel past the rectangle's width and height, so the
            // -1 keeps its right and bottom edges inside the image.
            p.drawRect(image.rect().adjusted(0, 0, -1, -1));
        }
        auto* pixmap = new QPixmap(QPixmap::fromImage(image));
        // Taken before the insert, after which the cache may delete the pixmap at its own time;
        // the copy shares the pixel data, so it costs little.
        const QPixmap copy = *pixmap;
        cache_.insert(page, pixmap); // the cache owns it
        return copy;
    }

    const PreparedReport* report_ = nullptr;
    mutable QCache<int, QPixmap> cache_{kCachedPages};
};

Thumbnails::Thumbnails(QWidget* parent)
    : QDockWidget(QStringLiteral("Miniaturas"), parent),
      model_(new ThumbnailModel(this)),
      list_(new QListView(this))
{
    setObjectName(QStringLiteral("DockMiniaturas"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    list_->setObjectName(QStringLiteral("LstMiniaturas"));
    list_->setModel(model_);
    // One column of pictures, each with its page number under it.
    list_->setViewMode(QListView::IconMode);
    list_->setFlow(QListView::TopToBottom);
    list_->setWrapping(false);
    list_->setMovement(QListView::Static);
    list_->setResizeMode(QListView::Adjust);
    list_->setUniformItemSizes(true);
    list_->setSpacing(4);
    list_->setToolTip(QStringLiteral("Páginas: clic o Intro para ir a una"));
    setWidget(list_);
    const auto choose = [this](const QModelIndex& index) {
        if (index.isValid())
            emit pageChosen(index.row());
    };
    // Where the platform activates items on a single click, one click raises both signals, so
    // receivers must accept the same page twice.
    connect(list_, &QListView::clicked, this, choose);
    connect(list_, &QListView::activated, this, choose);
}

Thumbnails::~Thumbnails() = default;

void Thumbnails::setReport(const PreparedReport* report)
{
    model_->setReport(report);
    // Comes after the model has the new report, because pictureSize reads it.
    list_->setIconSize(model_->pictureSize());
}

void Thumbnails::setCurrentPage(int page)
{
    const QModelIndex index = model_->index(page, 0);
    if (!index.isValid())
        return;
    list_->setCurrentIndex(index);
    list_->scrollTo(index);
}

} // namespace zreport
