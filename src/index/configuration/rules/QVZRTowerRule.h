// The rule of the git repositories the user keeps in the git client's list,
// shown "Git Repositories": the client's settings file
// ("$XDG_CONFIG_HOME/git-cola/settings", JSON) lists them under "bookmarks",
// then under "recent" those not listed yet, each {"name", "path"} or a bare
// path; QVZRTowerScanner makes one repository item of each. The rule watches
// that file and gives the items their status (changes, ahead, behind), read
// from the repositories away from the main thread and kept 10 seconds. Its
// stored class name is older than this system's client and stays, so that
// stored configurations keep their rule.
#pragma once

#include "QVZRIndexingRule.h"
#include "QVZRTowerRepositoryItem.h"

#include <QHash>
#include <functional>

namespace zinnor {

class QVZRTowerRule : public QVZRIndexingRule, public QVZRRepositoryStatusSource
{
public:
    // The usage-statistics feature of the rule's items.
    QString featureKey() const override { return QStringLiteral("ThirdParty"); }
    static QString staticClassName() { return QStringLiteral("QVZRTowerRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Git Repositories"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 4; }
    qint64 comparingPrecedence() const override { return 10; }
    QString indexScannerClass() const override { return QStringLiteral("QVZRTowerScanner"); }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-tower"); }
    QString associatedApplication() const override { return QVZRTowerRepositoryItem::clientApplicationIdentifier(); }
    QStringList observedPaths() const override { return {settingsPath()}; }
    // When the client is installed, its settings file exists and was written
    // in the last 90 days.
    bool shouldBeIncludedInFactoryConfiguration() const override;
    // The items that have a status, the most recently opened first (the
    // others in the client's order); while no status has been read yet, all
    // items in the client's order.
    QVZRItemList sortedItems() const override;

    // The status of the repository; the first request reads all of the
    // rule's repositories on a pool thread and answers nothing until they
    // are read (QVZRRepositoryStatusSource::announcements() says when).
    // Main thread.
    std::optional<QVZRTowerRepositoryInfo> infoForRepositoryAtPath(const QString &path) override;
    // How long a status read is kept.
    static constexpr int StatusLifetimeMs = 10000;

    struct Bookmark
    {
        QString name;
        QString path;
        bool operator==(const Bookmark &) const = default;
    };
    struct Settings
    {
        QList<Bookmark> bookmarks; // the bookmarks, then the recent ones not listed yet
        QStringList recentPaths; // most recent first
    };
    // The client's settings file.
    static QString settingsPath();
    // The largest settings file that is read.
    static constexpr qint64 MaximumSettingsSize = 16 * 1024 * 1024;
    // The repositories of a settings file's text; nothing when it is no JSON
    // object.
    static std::optional<Settings> settingsFromJSON(const QByteArray &json);
    // The settings file read: no file gives empty settings; nothing when it
    // cannot be read or is no JSON object.
    static std::optional<Settings> readSettings();

    // Tests replace how the client is found (its desktop entry's path, or an
    // empty string).
    using ApplicationFinder = std::function<QString()>;
    static void setApplicationFinderForTesting(ApplicationFinder finder);

private:
    void beginReadingStatus();

    QHash<QString, QVZRTowerRepositoryInfo> m_repositoryInfo;
    bool m_hasRepositoryInfo = false;
    bool m_readingStatus = false;
};

} // namespace zinnor
