// Fixture of the theme tests: an application bundle of its own in a
// temporary folder (its "Themes" folder holding the real Base bundle's
// Info.plist), the support folder's "Themes" folder emptied, and helpers that
// write theme bundles into either.
#pragma once

#include "QVBundle.h"
#include "QVImage.h"
#include "QVPropertyList.h"
#include "QVZRApplicationSupport.h"
#include "QVZRModelObject.h"
#include "QVZRTheme.h"
#include "TestSupport.h"

#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace zinnor {

// The log lines that contain the text.
inline int logLinesContaining(const QVTest::LogCapture &log, const QString &text)
{
    int count = 0;
    for (const QString &line : log.messages())
        count += line.contains(text) ? 1 : 0;
    return count;
}

// While it lives, the fonts a theme names that are not installed are logged
// (they are not by default).
class ThemeFontLog
{
public:
    ThemeFontLog() { QLoggingCategory::setFilterRules(QStringLiteral("zinnor.app.themes.fonts.debug=true")); }
    ~ThemeFontLog() { QLoggingCategory::setFilterRules(QString()); }
    ThemeFontLog(const ThemeFontLog &) = delete;
    ThemeFontLog &operator=(const ThemeFontLog &) = delete;
};

class ThemeTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.isValid());
        forgetShippedImages();
        // The model classes read their property table from the resource bundle
        // once; read from this fixture's bundle, which has none, it would
        // stay empty for the rest of the process.
        m_restoreModelClasses = QVZRModelObject::saveModelClasses();
        QVariantMap info{{QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.zinnor.Zinnor")}};
        ASSERT_TRUE(
            QVPropertyList::writeFile(m_app.filePath(QStringLiteral("Info.plist")), info, QVPropertyList::Format::XML));
        QVBundle::setResourceBundle(std::make_shared<QVBundle>(m_app.path(), true));
        m_basePath = writeBundle(appThemesFolder(), QStringLiteral("Base"),
                                 QStringLiteral("org.zinnor.Zinnor.theme.Base"), QStringLiteral("Base"), std::nullopt);
        QDir(userThemesFolder()).removeRecursively();
        QDir().mkpath(userThemesFolder());
    }

    void TearDown() override
    {
        QDir(userThemesFolder()).removeRecursively();
        QVBundle::setResourceBundle(nullptr);
        if (m_restoreModelClasses)
            m_restoreModelClasses();
    }

    // The images a test before loaded from the shipped bundle stay known by
    // name for the whole process; they would stand in for the images this
    // fixture's bundle lacks (a parent theme's image for a key comes before
    // an image registered under the name a test gives).
    static void forgetShippedImages()
    {
        const QVariantMap &base = QVZRTheme::baseThemeDictionary();
        for (auto it = base.cbegin(); it != base.cend(); ++it)
            if (it.key().endsWith(QLatin1String("Image")))
                QVImage::registerImageNamed(it.value().toString(), QVImage());
    }

    QString appThemesFolder() const { return m_app.filePath(QStringLiteral("Themes")); }
    static QString userThemesFolder() { return QVZRApplicationSupport::sharedInstance().themesFolder(); }

    // Writes "<folder>/<name>-<n>.zrtheme"; no properties: no Properties.plist.
    // An empty display name leaves CFBundleName out.
    static QString writeBundle(const QString &folder, const QString &name, const QString &identifier,
                               const QString &displayName, const std::optional<QVariantMap> &properties,
                               const QVariantMap &moreInfo = {})
    {
        // Themes log once per bundle path for the whole process: every bundle
        // gets a folder of its own, so that repeated runs log again.
        static int written = 0;
        const QString path = QDir(folder).filePath(QStringLiteral("%1-%2.zrtheme").arg(name).arg(++written));
        QDir(path).removeRecursively();
        QDir().mkpath(path + QStringLiteral("/Contents/Resources"));
        QVariantMap info = moreInfo;
        info.insert(QStringLiteral("CFBundleIdentifier"), identifier);
        if (!displayName.isEmpty())
            info.insert(QStringLiteral("CFBundleName"), displayName);
        EXPECT_TRUE(QVPropertyList::writeFile(path + QStringLiteral("/Contents/Info.plist"), info,
                                              QVPropertyList::Format::XML));
        if (properties) {
            EXPECT_TRUE(QVPropertyList::writeFile(path + QStringLiteral("/Contents/Resources/Properties.plist"),
                                                  *properties, QVPropertyList::Format::XML));
        }
        return path;
    }

    // A user theme "<name>" with identifier "test.<name>".
    static std::shared_ptr<QVZRTheme> userTheme(const QString &name, const QVariantMap &properties)
    {
        writeBundle(userThemesFolder(), name, QStringLiteral("test.") + name, name, properties);
        return QVZRTheme::themeWithIdentifier(QStringLiteral("test.") + name);
    }

    QTemporaryDir m_app;
    QString m_basePath;
    std::function<void()> m_restoreModelClasses;
};

} // namespace zinnor
