#pragma once
// A file to save to or open, chosen in a file dialog of its own object name
// (so that whoever drives the window finds it): the preview's saved pages,
// the designer's layout files.
#include <QString>

class QWidget;

namespace zreport {

struct FileChoice {
    QString dialogName; // object name of the dialog
    QString title;
    QString filter;
    QString suffix;       // added to a name typed without one
    QString proposedName; // the name the dialog starts with, if any
};

// The path chosen; empty when the user cancelled.
QString chooseFileToSave(QWidget* parent, const FileChoice& choice);
QString chooseFileToOpen(QWidget* parent, const FileChoice& choice);

} // namespace zreport
