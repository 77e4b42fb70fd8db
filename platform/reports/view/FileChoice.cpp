/*
 * Runs one modal file dialog for both saving and opening; the two public functions differ only in
 * the accept mode they hand to choose, which takes a new name when saving and an existing file
 * when opening.
 */
#include "reports/view/FileChoice.h"

#include <QFileDialog>

namespace zreport {

namespace {

QString choose(QWidget* parent, const FileChoice& choice, QFileDialog::AcceptMode mode)
{
    const bool saving = mode == QFileDialog::AcceptSave;
    QFileDialog dialog(parent, choice.title, QString(), choice.filter);
    dialog.setObjectName(choice.dialogName);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(choice.suffix);
    if (saving && !choice.proposedName.isEmpty())
        dialog.selectFile(choice.proposedName);
    // Cancelling and an empty selection both give an empty path, so callers need only test
    // isEmpty().
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

} // namespace

QString chooseFileToSave(QWidget* parent, const FileChoice& choice)
{
    return choose(parent, choice, QFileDialog::AcceptSave);
}

QString chooseFileToOpen(QWidget* parent, const FileChoice& choice)
{
    return choose(parent, choice, QFileDialog::AcceptOpen);
}

} // namespace zreport
