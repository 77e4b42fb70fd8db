#pragma once
// The fixed credits panel of the lookup dialog: the Zorvik logo, two
// caption lines and the version label.
#include <QDate>
#include <QFrame>

class QLabel;

class PanelSistemas : public QFrame {
    Q_OBJECT
public:
    explicit PanelSistemas(QWidget* parent = nullptr);

    QLabel* ImgZorvik;
    QLabel* LblVersion;

    // "Versión " + two-digit year + ".0 " + four-digit year.
    static QString versionText(const QDate& date);
};
