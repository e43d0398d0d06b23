// The value syntax of user-installed themes: whatever the text, the
// arithmetic answers a finite number or nothing, the colour syntax a colour
// or nothing (the same for the same text), and the geometry scan exactly its
// count of finite numbers or nothing. The text is also read as a theme's
// expression, whose "@" operands name keys of a small theme that refer to
// each other, one of them to itself.
#include "FuzzSupport.h"
#include "QVBundle.h"
#include "QVPropertyList.h"
#include "QVZRTheme.h"
#include "QVZRThemeExpression.h"

#include <QDir>
#include <cmath>

namespace zinnor {

namespace {

QVZRTheme *fuzzTheme()
{
    static const std::shared_ptr<QVZRTheme> theme = [] {
        const QString path = QVFuzz::scratchPath(QStringLiteral("Fuzz.zrtheme"));
        QDir().mkpath(path + QStringLiteral("/Contents/Resources"));
        QVPropertyList::writeFile(path + QStringLiteral("/Contents/Info.plist"),
                                  QVariantMap{{QStringLiteral("CFBundleIdentifier"), QStringLiteral("fuzz.theme")},
                                              {QStringLiteral("CFBundleName"), QStringLiteral("Fuzz")}},
                                  QVPropertyList::Format::XML);
        QVPropertyList::writeFile(path + QStringLiteral("/Contents/Resources/Properties.plist"),
                                  QVariantMap{{QStringLiteral("a"), 2},
                                              {QStringLiteral("b"), QStringLiteral("@a * 3")},
                                              {QStringLiteral("c"), QStringLiteral("0.2 0.4 0.6")},
                                              {QStringLiteral("d"), QStringLiteral("@c - 0.1")},
                                              {QStringLiteral("loop"), QStringLiteral("@loop + 1")}},
                                  QVPropertyList::Format::XML);
        return QVZRTheme::themeWithBundle(QVBundle::bundleWithPath(path, true));
    }();
    return theme.get();
}

bool sameColor(const QColor &a, const QColor &b)
{
    return a.isValid() == b.isValid() && (!a.isValid() || a.rgba64() == b.rgba64());
}

} // namespace

int fuzzThemeValues(const uint8_t *data, size_t size)
{
    const QString text = QVFuzz::text(data, size);

    const std::optional<double> value = QVZRThemeExpression::evaluate(text);
    QVFuzz::check(!value || std::isfinite(*value), "an evaluated expression is finite");

    for (const int count : {2, 4}) {
        const std::optional<QList<double>> numbers = QVZRTheme::numbersInString(text, count);
        if (numbers) {
            QVFuzz::check(numbers->size() == count, "a scan answers exactly its count of numbers");
            for (const double number : *numbers)
                QVFuzz::check(std::isfinite(number), "scanned numbers are finite");
        }
    }

    QVZRTheme *theme = fuzzTheme();
    QVFuzz::check(theme != nullptr, "the fuzz theme loads");
    if (!theme)
        return 0;
    const std::optional<double> themed = theme->evaluateExpression(text, QStringLiteral("fuzz"));
    QVFuzz::check(!themed || std::isfinite(*themed), "a theme expression is finite");
    const QColor color = theme->colorWithString(text);
    QVFuzz::check(sameColor(color, theme->colorWithString(text)), "the colour syntax answers alike twice");
    // Look-ups stay balanced whatever the text met: the self-referring key
    // still gives its fallback, and a plain key its value.
    QVFuzz::check(theme->numberForKey(QStringLiteral("b")) == 6, "a key's expression still evaluates");
    return 0;
}

} // namespace zinnor
