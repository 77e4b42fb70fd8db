#pragma once
// The properties of what is selected: an object's place and size, its text
// or field expression (with the report's fields and variables to insert),
// font, alignment, frame, wrapping and growing; a picture's field or image;
// a line's width; a band's height. Each change is one step of the
// document's undo stack.
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zreport {

class DesignDocument;
struct ReportObject;

class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPanel(DesignDocument& document, QWidget* parent = nullptr);

private:
    void build();
    void refresh();
    void edit(const QString& description, const std::function<void(ReportObject&)>& change);
    QDoubleSpinBox* numberBox(const char* name, double minimum, double maximum, double step, const char* unit);
    QDoubleSpinBox* lengthBox(const char* name, double minimumCm);
    QDoubleSpinBox* pointsBox(const char* name, double minimum, double maximum, double step);
    void showRows(const QList<QWidget*>& rows, bool visible);

    DesignDocument& document_;
    QFormLayout* form_ = nullptr;
    QLabel* title_ = nullptr;
    QDoubleSpinBox *left_ = nullptr, *top_ = nullptr, *width_ = nullptr, *height_ = nullptr;
    QLineEdit* text_ = nullptr;
    QComboBox* insert_ = nullptr;
    QComboBox* family_ = nullptr;
    QDoubleSpinBox* points_ = nullptr;
    QCheckBox *bold_ = nullptr, *italic_ = nullptr;
    QComboBox *horizontal_ = nullptr, *vertical_ = nullptr;
    QWidget* frameRow_ = nullptr;
    QCheckBox* frameSides_[4] = {};
    QDoubleSpinBox* frameWidth_ = nullptr;
    QCheckBox *wrap_ = nullptr, *grow_ = nullptr;
    QComboBox* shift_ = nullptr;
    QLineEdit* pictureField_ = nullptr;
    QPushButton* pictureFile_ = nullptr;
    QDoubleSpinBox* lineWidth_ = nullptr;
    QDoubleSpinBox* bandHeight_ = nullptr;
};

} // namespace zreport
