// The import commands of menu Archivo: the template to fill, and the
// import of a filled one (or of the grid's own export) through its preview.
#include "screen/TFrmNmECoPr.h"

#include "components/Application.h"
#include "components/Connection.h"
#include "components/UserError.h"
#include "data/DNmECoPr.h"
#include "screen/ImportPreviewDialog.h"
#include "xlsx/SheetFile.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>

using zorvik::Application;
using zorvik::UserError;

namespace {

// Adds two commands to menu Archivo, one that saves a template and one that imports a file. An
// import reads the file into a table, has the Importer check it into a plan, and shows that plan
// in a preview. Records are written only through the callback handed to the preview, so leaving at
// an earlier point changes nothing. The Importer must outlive the preview, which calls back into
// it, and the screen's records are read again once the preview is accepted.
constexpr int kRowsWithProgress = 300; // fewer are checked before a progress could be seen

} // namespace

void TFrmNmECoPr::construirImportacion()
{
    Archivo1->addSeparator();
    QAction* plantilla = Archivo1->addAction(QStringLiteral("Plantilla de &importación..."));
    plantilla->setObjectName(QStringLiteral("ActPlantillaImportacion"));
    QAction* importar = Archivo1->addAction(QStringLiteral("I&mportar..."));
    importar->setObjectName(QStringLiteral("ActImportar"));
    connect(plantilla, &QAction::triggered, this, [this] { Application::guarded([this] { guardarPlantilla(); }); });
    connect(importar, &QAction::triggered, this, [this] { Application::guarded([this] { importarArchivo(); }); });
}

void TFrmNmECoPr::guardarPlantilla()
{
    QFileDialog dialog(this, QStringLiteral("Plantilla de importación"), QString(),
                       QStringLiteral("Libros de Excel (*.xlsx)"));
    dialog.setObjectName(QStringLiteral("DlgPlantillaImportacion"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.selectFile(QStringLiteral("Plantilla de importación.xlsx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The example is the current record, when there is one: a row the
    // import takes as it is.
    QVariantList example;
    // With no open dataset or no record the example stays empty; otherwise its values follow the
    // order of typedFields().
    const zorvik::DataSet& records = *DtmNmECoPr.QryNmECoPr;
    if (records.isActive() && !records.isEmpty())
        for (const QString& name : nmecopr::typedFields())
            example << records.fieldByName(name).value();
    // saveTemplate answers with the reason of a refusal, and an empty text means the template was
    // saved.
    if (const QString refused = nmecopr::Importer::saveTemplate(DtmNmECoPr, dialog.selectedFiles().front(), example);
        !refused.isEmpty())
        throw UserError(refused);
}

void TFrmNmECoPr::importarArchivo()
{
    // Asked before the file dialog, because the refresh at the end reads again the dataset a
    // pending edit belongs to.
    if (DtmNmECoPr.QryNmECoPr->isEditing())
        throw UserError(QStringLiteral("Guarde o cancele el registro que está editando antes de importar."));
    QFileDialog dialog(this, QStringLiteral("Importar parámetros"), QString(),
                       QStringLiteral("Libros de Excel y archivos CSV (*.xlsx *.csv)"));
    dialog.setObjectName(QStringLiteral("DlgImportarArchivo"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().front();
    const zxlsx::SheetTable table = zxlsx::readSheetFile(path);

    const int company = Application::instance().tag();
    zorvik::RemoteServer& server = DCOMCnction->server();
    nmecopr::Importer importer(DtmNmECoPr, server, company);
    std::unique_ptr<QProgressDialog> progress;
    // 300 rows are checked without a dialog, 301 with one.
    if (table.rows.size() > kRowsWithProgress) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Revisando las filas del archivo..."),
                                                     QStringLiteral("Cancelar"), 0, int(table.rows.size()), this);
        progress->setObjectName(QStringLiteral("DlgProgresoImportar"));
        progress->setWindowModality(Qt::WindowModal);
        // Zero shows the dialog at once instead of after Qt's default wait of some seconds.
        progress->setMinimumDuration(0);
    }
    // The answer tells check() whether to go on; without a dialog there is nothing to cancel, so
    // it is true.
    const nmecopr::ImportPlan plan = importer.check(table, [&progress](int done, int total) {
        if (!progress)
            return true;
        progress->setMaximum(total);
        progress->setValue(done);
        // The check runs on the interface's own thread, so a click on "Cancelar" is noticed only
        // if events are processed here.
        QApplication::processEvents();
        return !progress->wasCanceled();
    });
    // The progress goes before an error or the preview appears over the screen.
    progress.reset();
    if (plan.cancelled)
        return; // nothing was written; the user knows why
    if (!plan.error.isEmpty())
        throw UserError(plan.error);

    // The lambda holds the importer by reference; exec() returns before the importer goes out of
    // scope. A new batch is taken at each write.
    ImportPreviewDialog preview(
        plan, QFileInfo(path).fileName(),
        [&importer](const nmecopr::ImportPlan& p) { return importer.write(p, nmecopr::Importer::newBatch()); }, this);
    if (preview.exec() != QDialog::Accepted)
        return;
    DtmNmECoPr.QryNmECoPr->refresh();
    Application::instance().showMessage(zorvik::MessageKind::Information,
                                        QStringLiteral("Se importaron %1 registros.").arg(preview.written()));
}
