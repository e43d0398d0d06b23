#include "EmptyItemStore.h"
#include "QVDesktopSearch.h"
#include "QVMailHeaders.h"
#include "QVNotificationCenter.h"
#include "QVUserDefaults.h"
#include "QVZRAsynchronousSpotlightTextInputHandler.h"
#include "QVZRInfoItem.h"
#include "QVZRItemListManager.h"
#include "QVZRSpotlightItem.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Index programs of the test's own on a PATH that holds nothing else: each
// writes its arguments (NUL-separated) beside itself and prints its answer.
class DesktopSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = qEnvironmentVariable("PATH");
        qputenv("PATH", programs.path().toLocal8Bit());
        QVUserDefaults::standardUserDefaults().removeObjectForKey(u"MaxSpotlightSearchResultItems"_qs);
        QDir(baloIndexFolder()).removeRecursively();
    }
    void TearDown() override
    {
        qputenv("PATH", m_path.toLocal8Bit());
        QVUserDefaults::standardUserDefaults().removeObjectForKey(u"MaxSpotlightSearchResultItems"_qs);
        QDir(baloIndexFolder()).removeRecursively();
    }

    static QString baloIndexFolder() { return qEnvironmentVariable("XDG_DATA_HOME") + u"/baloo"_qs; }

    // A program printing the answer (a file's bytes).
    void install(const QString &name, const QByteArray &answer)
    {
        const QString script = programs.filePath(name);
        const QString answerFile = script + u".answer"_qs;
        QVTest::writeFile(answerFile, answer);
        QVTest::writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '"
                                      + QFile::encodeName(script) + ".args'\n/bin/cat '" + QFile::encodeName(answerFile)
                                      + "'\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList argumentsOf(const QString &name) const
    {
        QStringList arguments = QString::fromUtf8(QVTest::readFile(programs.filePath(name) + u".args"_qs)).split(QChar(0));
        arguments.removeLast();
        return arguments;
    }

    // A file of the user's, last changed the given number of days ago.
    QString userFile(const QString &name, int daysAgo)
    {
        const QString path = files.filePath(name);
        QVTest::writeFile(path, "x");
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-daysAgo), QFileDevice::FileModificationTime);
        return path;
    }

    // The rows the live search shows for the text, once it has answered.
    QStringList search(const QString &text)
    {
        QVZRAsynchronousSpotlightTextInputHandler handler;
        auto list = std::make_shared<QVZRItemListManager>();
        handler.setItemListManager(list);
        bool answered = false;
        QObject context;
        QVNotificationCenter::defaultCenter().addObserver(
            QVZRItemListManager::focusedItemListContentDidChangeNotification(), &context,
            [&answered](const QVNotification &) { answered = true; }, list.get());
        handler.textInputDidChange(text);
        EXPECT_TRUE(QVTest::waitUntil([&] { return answered; }));
        QStringList rows;
        for (const auto &item : list->items())
            rows.append(item->itemListTitleForDisplayContext(nullptr, 0));
        return rows;
    }

    EmptyItemStoreInstalled store;
    QTemporaryDir programs;
    QTemporaryDir files;

private:
    QString m_path;
};

} // namespace

TEST_F(DesktopSearch, BalooAnswersWithTheUsersFilesNewestFirst)
{
    QDir().mkpath(baloIndexFolder() + u"/index"_qs);
    const QString cached = qEnvironmentVariable("XDG_CACHE_HOME") + u"/x/report.log"_qs;
    QVTest::writeFile(cached, "x");
    const QString answer = userFile(u"report-old.txt"_qs, 9) + u'\n' + cached + u'\n' + userFile(u"report.pdf"_qs, 1)
                           + u'\n' + userFile(u"report-mid.txt"_qs, 5) + u"\nElapsed: 0.4 msecs\n"_qs;
    install(u"baloosearch"_qs, answer.toUtf8());
    install(u"plocate"_qs, QByteArray());
    EXPECT_EQ(QVDesktopSearch::availableIndex(), QVDesktopSearch::Index::baloo);

    EXPECT_EQ(search(u"rep"_qs), (QStringList{u"report.pdf"_qs, u"report-mid.txt"_qs, u"report-old.txt"_qs}));
    EXPECT_EQ(argumentsOf(u"baloosearch"_qs), (QStringList{u"-l"_qs, u"256"_qs, u"--"_qs, u"rep"_qs}));

    QVUserDefaults::standardUserDefaults().setInteger(2, u"MaxSpotlightSearchResultItems"_qs);
    EXPECT_EQ(search(u"rep"_qs), (QStringList{u"report.pdf"_qs, u"report-mid.txt"_qs}));
}

TEST_F(DesktopSearch, TheNameDatabaseAnswersWithoutAnIndexKeepingWordStarts)
{
    const QString odd = userFile(u"report\nnew.pdf"_qs, 1);
    const QByteArray answer = QFile::encodeName(odd) + '\0' + QFile::encodeName(userFile(u"prep.txt"_qs, 1)) + '\0'
                              + QFile::encodeName(userFile(u"old_rep.txt"_qs, 2)) + '\0';
    install(u"plocate"_qs, answer);
    EXPECT_EQ(search(u"rep"_qs), (QStringList{u"report\nnew.pdf"_qs, u"old_rep.txt"_qs}));
    EXPECT_EQ(argumentsOf(u"plocate"_qs),
              (QStringList{u"-i"_qs, u"-0"_qs, u"-l"_qs, u"256"_qs, u"--"_qs, u"rep"_qs}));
}

TEST_F(DesktopSearch, WithoutAnIndexAnInformationRowSaysSo)
{
    EXPECT_EQ(QVDesktopSearch::availableIndex(), QVDesktopSearch::Index::none);
    EXPECT_EQ(search(u"rep"_qs), QStringList{u"No desktop search index is available"_qs});
}

TEST_F(DesktopSearch, AnEmptyTextEmptiesTheListAtOnce)
{
    QVZRAsynchronousSpotlightTextInputHandler handler;
    auto list = std::make_shared<QVZRItemListManager>();
    handler.setItemListManager(list);
    list->setTextInputSuggestions({QVZRInfoItem::infoItemWithString(u"old"_qs, QString())}, true);
    handler.textInputDidChange(QString());
    EXPECT_TRUE(list->items().isEmpty());
    EXPECT_FALSE(handler.isAsynchronousOperationInProgress());
}

TEST_F(DesktopSearch, ApplicationsCountWhereverTheyLie)
{
    const struct
    {
        QString path;
        QString type;
        bool userFile;
    } cases[] = {
        {u"/usr/share/applications/org.example.App.desktop"_qs, u"application/x-desktop"_qs, true},
        {u"/usr/share/doc/report.txt"_qs, u"text/plain"_qs, false},
        {qEnvironmentVariable("XDG_CONFIG_HOME") + u"/report.conf"_qs, u"text/plain"_qs, false},
        {QDir::homePath() + u"/Documents/report.txt"_qs, u"text/plain"_qs, true},
        {u"/etcetera/report.txt"_qs, u"text/plain"_qs, true},
    };
    for (const auto &c : cases) {
        const QVariantMap result{{u"kMDItemPath"_qs, c.path}, {QVMetadataItemContentTypeAttribute, c.type}};
        EXPECT_EQ(QVZRAsynchronousSpotlightTextInputHandler::isUserFileItem(result), c.userFile)
            << c.path.toStdString();
    }
}

TEST_F(DesktopSearch, AMailMessageShowsItsSubjectAndCorrespondents)
{
    const QString path = files.filePath(u"message.eml"_qs);
    QVTest::writeFile(path, "From: \"Ann Example\" <ann@example.org>\r\n"
                            "To: Bob <bob@example.org>,\r\n carol@example.org\r\n"
                            "Subject: =?utf-8?Q?Caf=C3=A9?= =?utf-8?B?IG1lbnU=?=\r\n"
                            "\r\n"
                            "Subject: not a header\r\n");
    const QVariantMap mail{{u"kMDItemPath"_qs, path}, {QVMetadataItemContentTypeAttribute, u"message/rfc822"_qs}};
    const auto fromHeaders = QVZRSpotlightItem::itemWithMetadataItem(mail);
    EXPECT_EQ(fromHeaders->itemListTitleForDisplayContext(nullptr, 0), u"Café menu"_qs);
    EXPECT_EQ(fromHeaders->itemListSubtitleForDisplayContext(nullptr, nullptr),
              u"From: Ann Example To: Bob, carol@example.org"_qs);

    QVariantMap indexed = mail;
    indexed.insert(QVMetadataItemSubjectAttribute, QString());
    indexed.insert(QVMetadataItemAuthorsAttribute, QStringList{u"Ann"_qs});
    indexed.insert(QVMetadataItemRecipientsAttribute, QStringList());
    indexed.insert(QVMetadataItemAuthorEmailAddressesAttribute, QStringList{u"ann@example.org"_qs});
    indexed.insert(QVMetadataItemRecipientEmailAddressesAttribute, QStringList{u"me@example.org"_qs});
    const auto item = QVZRSpotlightItem::itemWithMetadataItem(indexed);
    EXPECT_EQ(item->itemListTitleForDisplayContext(nullptr, 0), u"(No Subject)"_qs);
    const struct
    {
        QStringList mine;
        QString subtitle;
    } cases[] = {
        {{}, u"From: Ann To: ?"_qs},
        {{u"ann@example.org"_qs}, u"From: Me"_qs},
        {{u"me@example.org"_qs}, u"From: Ann"_qs},
        {{u"ME@example.org"_qs}, u"From: Ann To: ?"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(item->emailSubtitle(c.mine), c.subtitle) << c.mine.join(u' ').toStdString();

    EXPECT_FALSE(QVZRSpotlightItem::itemWithMetadataItem({{QVMetadataItemDisplayNameAttribute, u"x"_qs}}));
}
