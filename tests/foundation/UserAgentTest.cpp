/*
 * Builds the user agent under a made-up application name and version, then checks its escaping,
 * its overall shape and that a second call gives the same string.
 */
#include "QVUserAgent.h"

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(UserAgent, HasTheEightPartsEscapedAndIsBuiltOnce)
{
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationName(QStringLiteral("Zinnor Tests, α"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2-3"));
    const QString userAgent = defaultUserAgentStringIncludingModelIdentifier();
    // The real name and version are back before any check runs. The last check therefore compares
    // against a string built from other values, which only holds if the first result is kept.
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(version);

    EXPECT_TRUE(userAgent.startsWith(QStringLiteral("Zinnor%20Tests%2C%20%CE%B1/1.2%2D3 QtNetwork/")))
        << qPrintable(userAgent);
    const QString part = QStringLiteral("[A-Za-z0-9._%]+");
    const QRegularExpression shape(QStringLiteral("^%1/%1 QtNetwork/[0-9.]+ Linux/%1 \\(%1\\) \\(%1\\)$").arg(part));
    EXPECT_TRUE(shape.match(userAgent).hasMatch()) << qPrintable(userAgent);
    EXPECT_EQ(defaultUserAgentStringIncludingModelIdentifier(), userAgent);
}
