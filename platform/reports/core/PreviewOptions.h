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
    // Preparations, prints and exports of more pages than this show their
    // progress and can be cancelled.
    int progressAbovePages = 3;
    // Offered by the export and save commands; not owned.
    std::vector<const Exporter*> exporters;
    // The name the export dialog proposes, without its suffix; empty: none.
    QString exportName;
};

} // namespace zreport
