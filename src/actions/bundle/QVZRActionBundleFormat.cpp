/*
 * Checks a bundle identifier component by component, stopping at the first one that breaks the
 * rules.
 */
#include "QVZRActionBundleFormat.h"

#include <QStringList>

namespace zinnor {

bool QVZRActionBundle::isValidBundleIdentifier(const QString &identifier)
{
    if (identifier.isEmpty())
        return false;
    for (const QString &component : identifier.split(u'.')) {
        // A leading, trailing or doubled point gives an empty component, so "com..tool" is
        // refused.
        if (component.isEmpty())
            return false;
        for (const QChar c : component) {
            const char16_t u = c.unicode();
            const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                || u == u'-' || u == u'_';
            if (!allowed)
                return false;
        }
    }
    return true;
}

} // namespace zinnor
