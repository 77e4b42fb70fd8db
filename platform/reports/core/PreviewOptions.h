#pragma once
// How the preview window opens and which export formats it offers.
#include <QString>
#include <vector>

namespace zreport {

class Exporter;

struct PreviewOptions {
    enum class Zoom { Percent, PageWidth, WholePage };

    Zoom zoomMode = Zoom::Percent;
    double zoomPercent = 100.0;
    QString printerName; // empty: the system's default printer
    // Offered by the export and save commands; not owned.
    std::vector<const Exporter*> exporters;
};

} // namespace zreport
