#include "runtime/list/text_conditions.h"

namespace rt::list {

// A value whose leading part is the prefix is at or after the prefix and
// before the prefix with its last character raised by one; a value at or
// after the prefix has a leading part at or after it, and conversely.
Cond leadingPartEquals(FieldRef f, const QString &prefix)
{
    if (prefix.isEmpty())
        return {};
    QString suivant = prefix;
    const QChar last = suivant.back();
    if (last.unicode() == 0xFFFF)
        return Cond::compare(f, Op::Ge, prefix);
    suivant.back() = QChar(char16_t(last.unicode() + 1));
    return Cond::compare(f, Op::Ge, prefix) && Cond::compare(f, Op::Lt, suivant);
}

Cond leadingPartAtOrAfter(FieldRef f, const QString &prefix)
{
    if (prefix.isEmpty())
        return {};
    return Cond::compare(f, Op::Ge, prefix);
}

} // namespace rt::list
