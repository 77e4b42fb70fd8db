#include "controls/KeyNames.h"

#include <QAction>
#include <QStringList>

#include <utility>

namespace zorvik {

QString keyName(const QKeySequence& keys)
{
    static const std::pair<const char*, const char*> kNames[] = {
        {"Shift", "Mayús"},   {"PgUp", "RePág"},    {"PgDown", "AvPág"},        {"Home", "Inicio"},
        {"End", "Fin"},       {"Del", "Supr"},      {"Ins", "Insert"},          {"Return", "Intro"},
        {"Enter", "Intro"},   {"Up", "Arriba"},     {"Down", "Abajo"},          {"Left", "Izquierda"},
        {"Right", "Derecha"}, {"Space", "Espacio"}, {"Backspace", "Retroceso"}, {"Print", "ImprPant"},
    };
    QStringList names;
    for (int i = 0; i < keys.count(); ++i) {
        // The portable text is the same in every language.
        QStringList parts = QKeySequence(keys[i]).toString(QKeySequence::PortableText).split(QLatin1Char('+'));
        // "Ctrl++" splits into "Ctrl", "", "": the key itself is the plus sign.
        if (parts.size() > 1 && parts.back().isEmpty()) {
            parts.removeLast();
            parts.back() = QStringLiteral("+");
        }
        for (QString& p : parts)
            for (const auto& [english, spanish] : kNames)
                if (p == QLatin1String(english))
                    p = QString::fromUtf8(spanish);
        names << parts.join(QLatin1Char('+'));
    }
    return names.join(QStringLiteral(", "));
}

QString hintWithKeys(const QString& hint, const QList<QKeySequence>& keys)
{
    // Return and the keypad's Enter are both "Intro": named once.
    QStringList names;
    for (const QKeySequence& k : keys)
        if (!k.isEmpty() && !names.contains(keyName(k)))
            names << keyName(k);
    if (hint.isEmpty() || names.isEmpty())
        return hint;
    return QStringLiteral("%1 (%2)").arg(hint, names.join(QStringLiteral(", ")));
}

void setMenuText(QAction& action, const QString& text)
{
    // A menu shows what follows a tab as the shortcut, instead of naming the
    // shortcut itself.
    const QKeySequence first = action.shortcut();
    action.setText(first.isEmpty() ? text : text + QLatin1Char('\t') + keyName(first));
}

} // namespace zorvik
