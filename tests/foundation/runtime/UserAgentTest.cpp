/*
 * Checks the default user agent string against a bundle made for the test: its exact start, its
 * overall shape, and that a second call gives the same text.
 */
#include "QVUserAgent.h"

#include "QVBundle.h"
#include "QVPropertyList.h"

#include "QtPrinters.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

TEST(UserAgent, HasTheEightPartsEscapedAndIsBuiltOnce)
{
    // The name and version come from the resource bundle's Info.plist.
    QTemporaryDir folder;
    ASSERT_TRUE(QVPropertyList::writeFile(
        folder.filePath("Info.plist"),
        QVariantMap{{"CFBundleName", QString::fromUtf8("Zinnor Tests, α")}, {"CFBundleVersion", "1.2-3"}},
        QVPropertyList::Format::XML));
    const auto previous = QVBundle::resourceBundle();
    QVBundle::setResourceBundle(std::make_shared<QVBundle>(folder.path(), true));
    const QString userAgent = defaultUserAgentStringIncludingModelIdentifier();
    QVBundle::setResourceBundle(previous);

    // The alpha is the two UTF-8 bytes CE B1, so it becomes %CE%B1; the hyphen in 1.2-3 is escaped
    // too, as %2D.
    EXPECT_TRUE(userAgent.startsWith(QStringLiteral("Zinnor%20Tests%2C%20%CE%B1/1.2%2D3 QtNetwork/")))
        << qPrintable(userAgent);
    const QString part = QStringLiteral("[A-Za-z0-9._%]+");
    const QRegularExpression shape(QStringLiteral("^%1/%1 QtNetwork/[0-9.]+ Linux/%1 \\(%1\\) \\(%1\\)$").arg(part));
    EXPECT_TRUE(shape.match(userAgent).hasMatch()) << qPrintable(userAgent);
    // The former bundle is back by now, so an equal string shows that the first result was kept.
    EXPECT_EQ(defaultUserAgentStringIncludingModelIdentifier(), userAgent);
}

} // namespace zinnor
