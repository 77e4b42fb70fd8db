#include "tests/hostpath/ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

ModalAnswers::ModalAnswers()
{
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

ModalAnswers::~ModalAnswers()
{
    // Nothing the test opened outlives it.
    for (int i = 0; i < 20 && QApplication::activeModalWidget(); ++i) {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->reject();
        else
            QApplication::activeModalWidget()->close();
        QApplication::processEvents();
    }
}

ModalAnswers& ModalAnswers::answer(const QString& button)
{
    buttons_ << button;
    return *this;
}

ModalAnswers& ModalAnswers::answerEvery(const QString& text, const QString& button)
{
    byText_.insert(text, button);
    return *this;
}

ModalAnswers& ModalAnswers::saveAs(const QString& path)
{
    paths_ << path;
    return *this;
}

ModalAnswers& ModalAnswers::inDialog(const QString& objectName, std::function<void(QWidget*)> step)
{
    steps_.emplace_back(objectName, std::move(step));
    return *this;
}

void ModalAnswers::clear()
{
    texts_.clear();
    titles_.clear();
    details_.clear();
    unplanned_.clear();
    orphans_ = 0;
}

void ModalAnswers::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // ZORVIK_PICTURES=<folder> keeps a picture of every box, to look at.
        if (const QString dir = qEnvironmentVariable("ZORVIK_PICTURES"); !dir.isEmpty())
            box->grab().save(QDir(dir).filePath(QStringLiteral("box-%1.png").arg(++pictures_)));
        texts_ << box->text();
        titles_ << box->windowTitle();
        details_ << box->detailedText();
        orphans_ += box->parentWidget() == nullptr;
        const QString wanted = byText_.contains(box->text()) ? byText_.value(box->text())
                               : buttons_.isEmpty()          ? QString()
                                                             : buttons_.takeFirst();
        if (wanted.isEmpty())
            unplanned_ << box->text();
        for (QAbstractButton* b : box->buttons())
            if (!wanted.isEmpty() && b->text() == wanted) {
                b->click();
                return;
            }
        if (!wanted.isEmpty())
            unplanned_ << QStringLiteral("sin botón \"%1\": %2").arg(wanted, box->text());
        if (QAbstractButton* escape = box->escapeButton())
            escape->click();
        else
            box->reject();
        return;
    }
    if (!steps_.empty() && modal->objectName() == steps_.front().first) {
        auto step = std::move(steps_.front().second);
        steps_.erase(steps_.begin());
        // A window the step opens is answered from within it, by a timer of
        // its own: Qt does not fire a timer again while its slot still runs.
        QTimer inner;
        inner.setInterval(timer_.interval());
        QObject::connect(&inner, &QTimer::timeout, [this] { poll(); });
        inner.start();
        step(modal);
        if (modal->isVisible() && QApplication::activeModalWidget() == modal)
            modal->close();
        return;
    }
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        if (paths_.isEmpty()) {
            unplanned_ << QStringLiteral("diálogo de archivo: %1").arg(dialog->windowTitle());
            dialog->reject();
            return;
        }
        // The whole path typed into the name box, as a user does: a name
        // selected while the dialog still loads its folder can be cleared
        // again when the folder arrives, and the dialog would stay open.
        const QString path = paths_.takeFirst();
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        else
            dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    }
}
