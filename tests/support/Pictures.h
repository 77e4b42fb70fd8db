#pragma once
// Pictures of widgets written for a person to look at: into the folder
// ZORVIK_SCREENSHOT_DIR names, or a folder of the test's own, and read back
// so that a test can check what was written.
#include <QDir>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

namespace zorvik::test {

class Pictures {
public:
    Pictures()
        : dir_(qEnvironmentVariable("ZORVIK_SCREENSHOT_DIR"))
    {
        if (dir_.isEmpty())
            dir_ = own_.path();
    }

    // The picture of `w` as written to `name`; a null image when it could
    // not be written.
    QImage write(QWidget& w, const QString& name) const
    {
        const QString path = QDir(dir_).filePath(name);
        if (!w.grab().save(path))
            return {};
        return QImage(path);
    }

    // Whether `image` shows anything: more than one colour.
    static bool showsSomething(const QImage& image)
    {
        if (image.isNull())
            return false;
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != first)
                    return true;
        return false;
    }

private:
    QTemporaryDir own_;
    QString dir_;
};

} // namespace zorvik::test
