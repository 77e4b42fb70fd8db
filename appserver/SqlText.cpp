/*
 * Scans statement text once from left to right, without parsing its grammar. At each position
 * run() first lets skipQuotedOrComment pass over quoted text and comments, and only then looks for
 * a ';', a placeholder or a word. Placeholders are noted with their positions in uses_, from which
 * numbered() rewrites the statement for PostgreSQL. The helpers all move the same index i_, so
 * each must leave it just after what it consumed.
 */
#include "appserver/SqlText.h"

namespace appsrv {

namespace {

// As both databases' lexers have it: every character beyond ASCII (an arrow,
// a no-break space) may be part of an identifier, so it never starts a quote.
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
bool isIdentStart(QChar c)
{
    return isAsciiLetter(c) || c == QLatin1Char('_') || c.unicode() >= 0x80;
}
bool isIdentChar(QChar c)
{
    return isIdentStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('$');
}
bool isDollarTagChar(QChar c)
{
    // The '$' is left out because it ends the tag.
    return isIdentChar(c) && c != QLatin1Char('$');
}
bool isBlank(QChar c)
{
    // A no-break space is not a blank here, so one after the final ';' counts as further text.
    return c.unicode() < 0x80 && c.isSpace();
}

class Scanner {
public:
    Scanner(const QString& s, bool postgres)
        : s_(s),
          pg_(postgres)
    {}

    StatementScan run()
    {
        StatementScan out;
        qsizetype end = s_.size();
        while (i_ < s_.size()) {
            const QChar c = s_[i_];
            if (skipQuotedOrComment())
                continue;
            if (c == QLatin1Char(';')) {
                end = i_;
                ++i_;
                // "SELECT 1; -- fin" is one statement, while "SELECT 1; SELECT 2" is several.
                // Either way the statement returned ends before the first ';'.
                out.severalStatements = !onlyBlanksAndCommentsFollow();
                break;
            }
            if (c == QLatin1Char(':')) {
                readPlaceholder(out);
                continue;
            }
            if (isIdentStart(c)) {
                const qsizetype from = i_;
                // A word is taken whole, so that a '$' inside it, as in a$b$, does not open a
                // dollar quote.
                while (i_ < s_.size() && isIdentChar(s_[i_]))
                    ++i_;
                if (out.firstKeyword.isEmpty())
                    out.firstKeyword = s_.mid(from, i_ - from).toUpper();
                continue;
            }
            ++i_;
        }
        out.statement = s_.left(end);
        if (pg_)
            out.numbered = numbered(out);
        return out;
    }

private:
    // Past the end this gives a null character, which equals none of those looked for, so looking
    // ahead needs no bounds test.
    QChar at(qsizetype k) const { return k < s_.size() ? s_[k] : QChar(); }

    // Skips one quoted string, quoted identifier or comment starting at i_.
    bool skipQuotedOrComment()
    {
        const QChar c = s_[i_];
        if (c == QLatin1Char('\'')) {
            // The E must be a word by itself: E'it\'s' has backslash escapes, but in TYPE'...' the
            // E only ends a longer word.
            const bool backslashes = pg_ && i_ > 0 &&
                                     (s_[i_ - 1] == QLatin1Char('E') || s_[i_ - 1] == QLatin1Char('e')) &&
                                     (i_ < 2 || !isIdentChar(s_[i_ - 2]));
            skipQuoted(QLatin1Char('\''), backslashes);
            return true;
        }
        if (c == QLatin1Char('"')) {
            skipQuoted(QLatin1Char('"'), false);
            return true;
        }
        if (c == QLatin1Char('-') && at(i_ + 1) == QLatin1Char('-')) {
            // Stops on the line break, or at the end of the text if there is none.
            while (i_ < s_.size() && s_[i_] != QLatin1Char('\n'))
                ++i_;
            return true;
        }
        if (c == QLatin1Char('/') && at(i_ + 1) == QLatin1Char('*')) {
            skipBlockComment();
            return true;
        }
        // run() steps over digits one by one, so this test is what keeps the '$' in 1$a$ from
        // opening a quote.
        if (pg_ && c == QLatin1Char('$') && (i_ == 0 || !isIdentChar(s_[i_ - 1])))
            return skipDollarQuoted();
        return false;
    }

    void skipQuoted(QChar quote, bool backslashes)
    {
        ++i_;
        while (i_ < s_.size()) {
            const QChar c = s_[i_];
            if (backslashes && c == QLatin1Char('\\')) {
                // May land one past the end when the text stops at a backslash. The loops compare
                // with <, so the scan simply ends.
                i_ += 2;
                continue;
            }
            ++i_;
            if (c == quote) {
                // In 'it''s' the second quote is followed by a third, so both are skipped and the
                // string goes on to the last one.
                if (at(i_) == quote) { // doubled: part of the text
                    ++i_;
                    continue;
                }
                return;
            }
        }
    }

    void skipBlockComment()
    {
        int depth = 0;
        while (i_ < s_.size()) {
            if (s_[i_] == QLatin1Char('/') && at(i_ + 1) == QLatin1Char('*')) {
                if (depth == 0 || pg_)
                    ++depth;
                i_ += 2;
            } else if (s_[i_] == QLatin1Char('*') && at(i_ + 1) == QLatin1Char('/')) {
                i_ += 2;
                if (--depth == 0)
                    return;
            } else {
                ++i_;
            }
        }
    }

    // $tag$ ... $tag$; a '$' that opens no such quote is an ordinary character.
    bool skipDollarQuoted()
    {
        qsizetype k = i_ + 1;
        while (k < s_.size() && isDollarTagChar(s_[k]))
            ++k;
        // "$$" is a valid, empty tag. One that begins with a digit is not, so "$1$" is no quote.
        if (k >= s_.size() || s_[k] != QLatin1Char('$') || (k > i_ + 1 && s_[i_ + 1].isDigit()))
            return false;
        const QString tag = s_.mid(i_, k - i_ + 1);
        const qsizetype close = s_.indexOf(tag, k + 1);
        // An unclosed quote takes the rest of the text, so no ';' or ':' in it is seen.
        i_ = close < 0 ? s_.size() : close + tag.size();
        return true;
    }

    void readPlaceholder(StatementScan& out)
    {
        // "::" is a PostgreSQL cast, not a placeholder.
        if (at(i_ + 1) == QLatin1Char(':')) {
            // Both colons are skipped at once, or x::date would yield a placeholder named date.
            i_ += 2;
            return;
        }
        const qsizetype from = ++i_;
        while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == QLatin1Char('_')))
            ++i_;
        // A ':' with no name after it, as in ":=", is passed over.
        if (i_ > from) {
            const QString name = s_.mid(from, i_ - from);
            qsizetype index = out.placeholders.indexOf(name);
            if (index < 0) {
                index = out.placeholders.size();
                out.placeholders.append(name);
            }
            // The range starts at from - 1 to cover the colon. For ":a + :b + :a" the list is a, b
            // and the indexes are 0, 1, 0, which numbered() turns into "$1 + $2 + $1".
            uses_.append({from - 1, i_, index});
        }
    }

    // The statement with each ":name" as "$n", n its place in the list.
    QString numbered(const StatementScan& out) const
    {
        QString text;
        text.reserve(out.statement.size());
        qsizetype at = 0;
        // The uses are in text order and all lie before the final ';', since run() stops reading
        // placeholders there, so their positions hold in out.statement too.
        for (const Use& u : uses_) {
            text += QStringView(out.statement).mid(at, u.from - at);
            text += QLatin1Char('$') + QString::number(u.index + 1);
            at = u.to;
        }
        text += QStringView(out.statement).mid(at);
        return text;
    }

    bool onlyBlanksAndCommentsFollow()
    {
        while (i_ < s_.size()) {
            const QChar c = s_[i_];
            // Further ';' with nothing between them start no new statement.
            if (isBlank(c) || c == QLatin1Char(';')) {
                ++i_;
            } else if ((c == QLatin1Char('-') && at(i_ + 1) == QLatin1Char('-')) ||
                       (c == QLatin1Char('/') && at(i_ + 1) == QLatin1Char('*'))) {
                skipQuotedOrComment();
            } else {
                return false;
            }
        }
        return true;
    }

    struct Use {
        qsizetype from, to, index;
    };
    // A reference, so the text must outlive the scanner, as it does in scanStatement.
    const QString& s_;
    const bool pg_;
    qsizetype i_ = 0;
    QList<Use> uses_;
};

} // namespace

StatementScan scanStatement(const QString& text, bool postgres)
{
    return Scanner(text, postgres).run();
}

bool isQueryKeyword(const QString& k)
{
    // Compares with capitals only, which is how firstKeyword comes. An empty keyword gives false.
    return k == QLatin1String("SELECT") || k == QLatin1String("WITH") || k == QLatin1String("VALUES");
}

} // namespace appsrv
