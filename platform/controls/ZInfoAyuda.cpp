/*
 * Keeps a program path and paired key and field names for each label, and answers a mouse press on
 * the label with a message built from them. AsignarEventosMouseDown sets the paths and the event
 * filter, CrearLlavesInformacion the keys, in either order, since both fill the same entry table.
 * Field values are read at the press, so the message follows the dataset's current record.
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
    // The destroyed hook is connected only when the entry is created, so repeated setup does not
    // stack connections. Without it a later label at the same address would inherit the old entry.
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
        if (path.isEmpty()) {
            label->removeEventFilter(this);
            label->unsetCursor();
            // Only the path goes; the keys stay for a later path. The test keeps operator[] from
            // adding an entry that has no destroyed hook.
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

QString ZInfoAyuda::informationFor(const QLabel* label) const
{
    const auto it = entries_.constFind(label);
    if (it == entries_.cend() || it->path.isEmpty())
        return {};
    QString text = QStringLiteral("Programa relacionado: %1").arg(it->path);
    QStringList pairs;
    for (int i = 0; i < it->keys.size(); ++i) {
        QString value;
        // With keys "A;B" and fields "X", B has no partner and is shown as "B = "; a closed
        // dataset leaves the values blank too.
        if (dataSet_ && dataSet_->isActive() && i < it->fields.size())
            if (const Field* f = dataSet_->findField(it->fields[i]))
                value = f->displayText().trimmed();
        pairs << QStringLiteral("%1 = %2").arg(it->keys[i], value);
    }
    if (!pairs.isEmpty())
        text += QStringLiteral("\nLlaves: ") + pairs.join(QStringLiteral(", "));
    return text;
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
    // The press is not consumed, so the label still receives it.
    return QObject::eventFilter(watched, event);
}

} // namespace zorvik
