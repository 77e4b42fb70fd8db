#include "controls/CharacterLimit.h"

#include "components/TextWidth.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace zorvik {

namespace {

class CharacterLimitValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;
    int width = 0; // 0 or less: no limit

    State validate(QString& input, int& pos) const override
    {
        qsizetype excess = width > 0 ? characterCount(input) - width : 0;
        if (excess <= 0)
            return Acceptable;
        // The cursor stands after what was just typed or pasted: its last
        // characters are the ones that do not fit.
        qsizetype from = std::clamp<qsizetype>(pos, 0, input.size());
        const qsizetype to = from;
        for (; excess > 0 && from > 0; --excess)
            from -= from >= 2 && input[from - 1].isLowSurrogate() && input[from - 2].isHighSurrogate() ? 2 : 1;
        input.remove(from, to - from);
        pos = int(from);
        if (excess > 0) // more than was put in: the end goes
            input.truncate(leftCharacters(input, width).size());
        pos = std::min(pos, int(input.size()));
        return Acceptable;
    }
};

CharacterLimitValidator* limitOf(const QLineEdit& edit)
{
    return edit.findChild<CharacterLimitValidator*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void limitToCharacters(QLineEdit& edit, int width)
{
    CharacterLimitValidator* limit = limitOf(edit);
    if (!limit) {
        if (width <= 0)
            return;
        limit = new CharacterLimitValidator(&edit);
        edit.setValidator(limit);
    }
    limit->width = width;
    // The box's own maximum, in units, no longer cuts before the limit does.
    edit.setMaxLength(32767);
}

int characterLimit(const QLineEdit& edit)
{
    const CharacterLimitValidator* limit = limitOf(edit);
    return limit && limit->width > 0 ? limit->width : 0;
}

} // namespace zorvik

#include "CharacterLimit.moc"
