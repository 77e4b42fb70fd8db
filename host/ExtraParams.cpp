#include "host/ExtraParams.h"

namespace CNmECoPR {

namespace {

constexpr bool esBlanco(QChar c) noexcept
{
    return c.unicode() <= 32;
}

// Trimming by character code, not Unicode white space: a no-break space, for
// instance, stays.
QStringView recortar(QStringView texto) noexcept
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && esBlanco(texto[inicio]))
        ++inicio;
    while (fin > inicio && esBlanco(texto[fin - 1]))
        --fin;
    return texto.sliced(inicio, fin - inicio);
}

// Upper-casing of a to z only, so no locale can make another letter match.
bool empiezaConAnd(QStringView entrada) noexcept
{
    constexpr char16_t kPrefijo[] = u"AND";
    if (entrada.size() < 3)
        return false;
    for (qsizetype i = 0; i < 3; ++i) {
        char16_t c = entrada[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != kPrefijo[i])
            return false;
    }
    return true;
}

// One pass over what is left of the text: adds one entry and returns what is
// left after it, trimmed.
//
// The token collects every character up to the first space or double quote,
// and the pass ends there at the latest, so the token is always the
// beginning of the text: token == texto.first(largoToken). Hence "remove its
// first occurrence" is cutting it off the front, and its trimmed form starts
// where the trimmed text starts, so the two compare equal exactly when the
// walk has reached the text's last non-blank character.
QStringView pasada(QStringView texto, QStringList& lista)
{
    const QStringView textoRecortado = recortar(texto);
    qsizetype largoToken = 0;
    qsizetype primerNoBlanco = -1; // bounds of the trimmed token, kept as it grows
    qsizetype ultimoNoBlanco = -1;

    for (qsizetype pos = 0; pos < texto.size(); ++pos) {
        const QChar c = texto[pos];
        const bool esEspacio = c == u' ';
        const bool esComilla = c == u'"';
        if (!esEspacio && !esComilla) {
            largoToken = pos + 1;
            if (!esBlanco(c)) {
                if (primerNoBlanco < 0)
                    primerNoBlanco = pos;
                ultimoNoBlanco = pos;
            }
        }
        const QStringView tokenRecortado =
            primerNoBlanco < 0 ? QStringView() : texto.sliced(primerNoBlanco, ultimoNoBlanco - primerNoBlanco + 1);

        if (esEspacio || tokenRecortado == textoRecortado) {
            lista.append(tokenRecortado.toString());
            // An empty token (the text began with a space) removes nothing;
            // the trim then drops that space.
            return recortar(texto.sliced(largoToken));
        }
        if (esComilla) {
            // Drop the first character (the opening quote when the quote
            // starts a word) and take the group up to the next quote.
            const QStringView resto = texto.sliced(1);
            const qsizetype cierre = resto.indexOf(u'"');
            if (cierre < 0) {
                lista.append(QString());
                return recortar(resto);
            }
            lista.append(recortar(resto.first(cierre)).toString());
            return recortar(resto.sliced(cierre + 1));
        }
    }
    // Not reached: the text's last non-blank character ends the pass.
    return texto;
}

} // namespace

bool EsTextoEnBlanco(QStringView pStTexto) noexcept
{
    return recortar(pStTexto).isEmpty();
}

void ProcesarParametrosExtra(QString& pStParHpv, std::optional<QStringList>& pSlParams)
{
    if (!EsTextoEnBlanco(pStParHpv))
        SepararParametrosExtra(pStParHpv, pSlParams);
}

void SepararParametrosExtra(QString& pStParHpv, std::optional<QStringList>& pSlParams)
{
    QStringList lista;
    QStringView resto = pStParHpv; // a view: passes cut it without copying
    bool huboPasadas = false;
    while (!recortar(resto).isEmpty()) {
        huboPasadas = true;
        const qsizetype antes = resto.size();
        resto = pasada(resto, lista);
        if (resto.size() >= antes) // cannot happen (see pasada); never loop on it
            resto = resto.sliced(1);
    }

    // After the passes the text is empty; it takes the last "AND" entry.
    QString texto = huboPasadas ? QString() : pStParHpv;
    for (const QString& entrada : std::as_const(lista)) {
        if (empiezaConAnd(entrada))
            texto = entrada;
    }
    // Both results are stored only now: resto views pStParHpv until here.
    pStParHpv = std::move(texto);
    pSlParams = std::move(lista);
}

} // namespace CNmECoPR
