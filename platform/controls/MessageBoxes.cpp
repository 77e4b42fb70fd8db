#include "controls/MessageBoxes.h"

#include "components/Application.h"
#include "components/ConsoleMessages.h"
#include "components/DataSet.h"
#include "components/RecordConflict.h"
#include "components/UserError.h"
#include "controls/ConflictForm.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>
#include <QWidget>
#include <utility>

namespace zorvik {

namespace {

// The window the user is working in: the active one, else the window of
// the first form of the application that is shown (a host that embeds the
// screen may keep its own window active).
QWidget* ownerWindow()
{
    if (QWidget* active = QApplication::activeModalWidget())
        return active;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QObject* form : Application::instance().forms())
        if (auto* w = qobject_cast<QWidget*>(form); w && w->isVisible())
            return w->window();
    return nullptr;
}

// A box of `kind` over the window the user works in; buttons come after.
void prepareBox(QMessageBox& box, MessageKind kind, const QString& text)
{
    box.setWindowModality(Qt::ApplicationModal);
    box.setText(text);
    switch (kind) {
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QStringLiteral("Información"));
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QStringLiteral("Error"));
        break;
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(QStringLiteral("Confirmación"));
        break;
    }
}

// The Spanish words of the box's own button for its detail, which Qt
// writes again each time it is pressed.
class DetailButtonTexts final : public QTranslator {
public:
    explicit DetailButtonTexts(QObject* parent)
        : QTranslator(parent)
    {
        setObjectName(QStringLiteral("DetailButtonTexts"));
    }
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "QMessageBox") != 0)
            return {};
        if (qstrcmp(source, "Show Details...") == 0)
            return QStringLiteral("Mostrar detalles...");
        if (qstrcmp(source, "Hide Details...") == 0)
            return QStringLiteral("Ocultar detalles...");
        return {};
    }
};

void installDetailButtonTexts()
{
    Application& app = Application::instance();
    if (app.findChild<DetailButtonTexts*>(QStringLiteral("DetailButtonTexts"), Qt::FindDirectChildrenOnly))
        return;
    QCoreApplication::installTranslator(new DetailButtonTexts(&app)); // owned by the application object
}

bool showBox(MessageKind kind, const QString& text, const QString& detail)
{
    QMessageBox box(ownerWindow());
    prepareBox(box, kind, text);
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    if (kind != MessageKind::Confirmation) {
        box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
        box.exec();
        return true;
    }
    QPushButton* yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

// "Sí", "No" and, when it may be cancelled, "Cancelar"; the question's
// default answers Enter and Esc.
Answer showQuestion(const Question& question)
{
    QMessageBox box(ownerWindow());
    prepareBox(box, MessageKind::Confirmation, question.text);
    const std::pair<Answer, QPushButton*> buttons[] = {
        {Answer::Yes, box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole)},
        {Answer::No, box.addButton(QStringLiteral("No"), QMessageBox::NoRole)},
        {Answer::Cancel,
         question.canCancel ? box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole) : nullptr},
    };
    for (const auto& [answer, button] : buttons)
        if (button && answer == question.byDefault) {
            box.setDefaultButton(button);
            box.setEscapeButton(button);
        }
    box.exec();
    for (const auto& [answer, button] : buttons)
        if (button && box.clickedButton() == button)
            return answer;
    return question.byDefault;
}

// The refusal as an error box that also offers "Ver cambios": the record
// beside what is stored now (ConflictForm.h). "Aceptar" is the default and
// the escape answer, and leaves the record as it is.
void showConflict(const RecordConflict& conflict)
{
    const QPointer<DataSet> ds = conflict.dataSet();
    {
        QMessageBox box(ownerWindow());
        prepareBox(box, MessageKind::Error, conflict.message());
        box.setInformativeText(QStringLiteral("Con «Ver cambios» compara su registro con el guardado ahora y puede "
                                              "volver a aplicar sus cambios."));
        QPushButton* ok = box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
        QPushButton* view = box.addButton(QStringLiteral("Ver cambios"), QMessageBox::ActionRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
        if (box.clickedButton() != view)
            return;
    }
    if (!ds || !ds->isEditing())
        return;
    try {
        ConflictForm::resolve(*ds, ownerWindow(), conflict.history());
    } catch (const std::exception& e) {
        showBox(MessageKind::Error, messageOf(e), detailOf(e));
    }
}

} // namespace

void installMessageBoxes()
{
    installDetailButtonTexts();
    Application::instance().setDetailedMessageHandler(&showBox, &showConflict, &showQuestion);
}

void installDefaultMessages()
{
    Application& app = Application::instance();
    if (app.messageHandler())
        return;
    if (qEnvironmentVariable("ZORVIK_MENSAJES").compare(QLatin1String("consola"), Qt::CaseInsensitive) == 0)
        app.setDetailedMessageHandler(&consoleMessage, {}, &consoleQuestion);
    else
        installMessageBoxes();
}

} // namespace zorvik
