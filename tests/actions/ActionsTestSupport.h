// The fixture of the actions tests: a fresh configuration with an actions
// rule, a resource bundle of the test's own (the program's string tables, and a
// built-in "Actions" folder the test fills), the user's actions folder,
// recorded alerts, and helpers that write bundles and run actions.
#pragma once

#include "../index/configuration/ConfigurationTestSupport.h"
#include "QVModalAlert.h"
#include "QVPropertyList.h"
#include "QVZRActionApprovals.h"
#include "QVZRActionScanner.h"
#include "QVZRActions.h"
#include "QVZRActionsRule.h"
#include "QVZRScriptAction.h"
#include "QVZRScriptRunner.h"
#include "TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace zinnor {

class ActionsTest : public ConfigurationTest
{
public:
    // A default entry of the script with the flags.
    static QVariantMap defaultScript(const QString &name, QVariantMap flags = {})
    {
        flags.insert(QStringLiteral("ZRScriptName"), name);
        return {{QStringLiteral("ZRDefaultScript"), flags}};
    }

protected:
    static void SetUpTestSuite()
    {
        ConfigurationTest::SetUpTestSuite();
        QVZRActions::install();
    }

    void SetUp() override
    {
        ConfigurationTest::SetUp();
        ASSERT_TRUE(mainFolder.isValid());
        const QString resources = QVTest::resourceFolder();
        for (const char *name : {"Info.plist", "en.lproj", "de.lproj"})
            QFile::link(resources + u'/' + QString::fromLatin1(name), mainFolder.filePath(QString::fromLatin1(name)));
        builtInFolder = mainFolder.filePath(QStringLiteral("Actions"));
        QDir().mkpath(builtInFolder);
        QVBundle::setResourceBundle(std::make_shared<QVBundle>(mainFolder.path(), true));
        QVBundle::setPreferredLanguages({QStringLiteral("en")});
        userFolder = QVZRActionsRule::customActionsFolder();
        QDir().mkpath(userFolder);
        QVZRActionApprovals::sharedInstance().reload();
        previousPresenter = QVSetAlertPresenter([this](const QVAlertRequest &request) {
            alerts.append(request);
            return 0;
        });
        rule = addRule<QVZRActionsRule>();
        // The tests of running actions run unapproved bundles; the
        // approval tests turn the switch on themselves.
        rule->setIsCodeSignatureRequired(false);
    }

    void TearDown() override
    {
        QVSetAlertPresenter(previousPresenter);
        QVZRScriptAction::setRunnerFactoryForTesting(nullptr);
        QVZRActionScanner::setZinnorBuildNumberForTesting(std::nullopt);
        QVBundle::setResourceBundle(nullptr);
        QVBundle::setPreferredLanguages({});
        ConfigurationTest::TearDown();
    }

    // Copies a fixture bundle (permissions kept) into the folder.
    static QString copyFixture(const QString &name, const QString &folder)
    {
        const QString source = QVTest::sourcePath(u"tests/actions/fixtures/") + name;
        const QString target = folder + u'/' + name;
        QDirIterator files(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString copy = target + file.mid(source.size());
            QDir().mkpath(QFileInfo(copy).path());
            EXPECT_TRUE(QFile::copy(file, copy)) << qPrintable(copy);
        }
        return target;
    }

    // Writes a bundle with the Info.plist (the name and identifier added
    // when missing) and its scripts (name -> contents; executable when the
    // contents begin with "#!").
    static QString writeBundle(const QString &path, QVariantMap info, const QMap<QString, QByteArray> &scripts = {})
    {
        if (!info.contains(QStringLiteral("CFBundleName")))
            info.insert(QStringLiteral("CFBundleName"), QFileInfo(path).completeBaseName());
        if (!info.contains(QStringLiteral("CFBundleIdentifier")))
            info.insert(QStringLiteral("CFBundleIdentifier"),
                        QStringLiteral("test.") + QFileInfo(path).completeBaseName());
        if (!info.contains(QStringLiteral("ZRScripts")))
            info.insert(QStringLiteral("ZRScripts"), QVariantMap());
        QDir().mkpath(path + QStringLiteral("/Contents/Scripts"));
        EXPECT_TRUE(QVPropertyList::writeFile(path + QStringLiteral("/Contents/Info.plist"), info,
                                              QVPropertyList::Format::XML));
        for (auto it = scripts.cbegin(); it != scripts.cend(); ++it) {
            const QString file = path + QStringLiteral("/Contents/Scripts/") + it.key();
            EXPECT_TRUE(QVTest::writeFile(file, it.value()));
            if (it.value().startsWith("#!"))
                QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner | QFile::ExeUser);
        }
        QVBundle::bundleWithPath(path, true);
        return path;
    }

    std::shared_ptr<QVZRScriptAction> load(const QString &path, bool check = false)
    {
        return QVZRScriptAction::scriptActionWithParent(rule, path, check);
    }

    struct Opened
    {
        QVZRActionResponse response = QVZRActionResponseNone;
        QVZRItemList items;
        QStringList titles() const
        {
            QStringList list;
            for (const auto &item : items)
                list.append(item->displayName());
            return list;
        }
    };
    static Opened open(const std::shared_ptr<QVZRScriptAction> &action, const std::shared_ptr<QVZRItem> &argument,
                       QVZRLaunchOptions options = 0)
    {
        Opened opened;
        opened.response = action->openInDisplayContext(nullptr, argument, options, &opened.items);
        return opened;
    }

    QTemporaryDir mainFolder;
    QString builtInFolder;
    QString userFolder;
    std::shared_ptr<QVZRActionsRule> rule;
    QList<QVAlertRequest> alerts;
    QVAlertPresenter previousPresenter;
};

} // namespace zinnor
