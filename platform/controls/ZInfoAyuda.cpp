/*
 * Keeps the parts of a help sentence per label and composes it at the moment of the press, so it
 * speaks of the record the dataset is on at that time. The setters may run in any order, as they
 * fill one shared entry per label, made on first use. The path is what switches a label on:
 * without one a press shows nothing, whatever else the entry holds.
 */
#include "controls/ZInfoAyuda.h"

#include "components/Application.h"
#include "components/DataSet.h"
#include "components/Field.h"

#include <QEvent>
#include <QLabel>

namespace zorvik {

ZInfoAyuda::ZInfoAyuda(QObject* parent, const QString& name)
    : QObject(parent)
{
    setObjectName(name);
}

ZInfoAyuda::~ZInfoAyuda() = default;

ZInfoAyuda::Entry& ZInfoAyuda::entryOf(QLabel* label)
{
    // Connected before the entry exists, so once per entry. Without the removal, a later label at
    // the same address would inherit the old one's texts; the dying object serves purely as a key.
    if (!entries_.contains(label))
        connect(label, &QObject::destroyed, this, [this](QObject* gone) { entries_.remove(gone); });
    return entries_[label];
}

void ZInfoAyuda::AsignarEventosMouseDown(const QList<QLabel*>& labels, const QVariantList& paths)
{
    for (int i = 0; i < labels.size(); ++i) {
        QLabel* label = labels[i];
        if (!label)
            continue;
        const QString path = i < paths.size() ? paths[i].toString().trimmed() : QString();
        // A missing path counts as an empty one: with three labels and two paths, the third loses
        // its action. Keys, fields and subject stay in the entry for a later path.
        if (path.isEmpty()) {
            label->removeEventFilter(this);
            label->unsetCursor();
            if (entries_.contains(label))
                entries_[label].path.clear();
            continue;
        }
        entryOf(label).path = path;
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }
}

void ZInfoAyuda::CrearLlavesInformacion(const QString& keys, const QString& fields, QLabel* label)
{
    if (!label)
        return;
    // Keys and fields are matched by position. Empty parts are dropped before trimming: "A;;B"
    // gives two parts, "A; ;B" three with an empty middle one.
    auto split = [](const QString& s) {
        QStringList out;
        for (const QString& part : s.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            out << part.trimmed();
        return out;
    };
    Entry& e = entryOf(label);
    e.keys = split(keys);
    e.fields = split(fields);
}

void ZInfoAyuda::AsignarContenido(QLabel* label, const QString& contenido)
{
    if (label)
        entryOf(label).contenido = contenido.trimmed();
}

namespace {

// The program as the suite's menu names it: the path's last part, without
// its extension, whichever separator the server's platform uses.
QString programName(const QString& path)
{
    QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    // "apps\bancos.exe" gives "bancos"; a dot in first place is kept, so ".cfg" stays whole.
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot > 0)
        name.truncate(dot);
    return name;
}

} // namespace

QString ZInfoAyuda::informationFor(const QLabel* label) const
{
    const auto it = entries_.constFind(label);
    if (it == entries_.cend() || it->path.isEmpty())
        return {};
    const QString caption = label->text().remove(QLatin1Char('&')).trimmed();
    const QString subject = it->contenido.isEmpty() ? QStringLiteral("Los datos de «%1»").arg(caption) : it->contenido;
    QString text = QStringLiteral("%1 se mantienen en el programa «%2» de la suite, que no se abre desde esta "
                                  "pantalla; ábralo desde el menú de la suite")
                       .arg(subject, programName(it->path));
    // The current record's value, when it has one, is what to look up there.
    QStringList values;
    for (int i = 0; i < it->keys.size(); ++i) {
        const Field* f = dataSet_ && dataSet_->isActive() && !dataSet_->isEmpty() && i < it->fields.size()
                             ? dataSet_->findField(it->fields[i])
                             : nullptr;
        const QString value = f ? f->displayText().trimmed() : QString();
        // One missing value drops the whole look-up hint: with two keys and the values "12" and
        // "", `values` holds one against two keys.
        if (value.isEmpty())
            break;
        values << value;
    }
    if (!values.isEmpty() && values.size() == it->keys.size())
        text += QStringLiteral(" y busque allí %1 %2").arg(caption, values.join(QLatin1Char(' ')));
    return text + QLatin1Char('.');
}

QString ZInfoAyuda::pathFor(const QLabel* label) const
{
    const auto it = entries_.constFind(label);
    return it == entries_.cend() ? QString() : it->path;
}

bool ZInfoAyuda::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (const auto* label = qobject_cast<const QLabel*>(watched)) {
            const QString text = informationFor(label);
            if (!text.isEmpty())
                Application::guarded([&] { Application::instance().showMessage(MessageKind::Information, text); });
        }
    }
    // The press is not consumed here, so the label still receives it after the message.
    return QObject::eventFilter(watched, event);
}

} // namespace zorvik
