/*
 * Follows text typed into a search template to where it ends up: a web address or a generated form
 * page given to a browser, or a command given to the scripting interface. The fixture replaces
 * each of these ends with a recorder, so tests compare what arrived and nothing real is opened.
 * Templates are made as items, and their handler comes from the installed factory. Form templates,
 * marked by a "post-" prefix and a query, are parsed into fields and written to a page in the
 * runtime folder, which the browser then loads. Browser starts are asynchronous, so results are
 * waited for.
 */
#include "DesktopFixtures.h"
#include "EmptyItemStore.h"
#include "QVModalAlert.h"
#include "QVSingleLineTextField.h"
#include "QVEnumerator.h"
#include "QVZRItemFactories.h"
#include "QVZRItemStore.h"
#include "QVZRPostRequestPage.h"
#include "QVZRScripting.h"
#include "QVZRSearchTemplateItem.h"
#include "QVZRSearchTemplateTextInputHandler.h"
#include "QVZRTextInputHandlers.h"
#include "QVZRURLItem.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zinnor {

namespace {

struct RecordingScripting : QVZRScripting
{
    bool openZinnorCommandURLString(const QString &string, bool local) override
    {
        calls.append({string, local});
        // Reports the command as handled, without running it.
        return true;
    }
    QList<QPair<QString, bool>> calls;
};

// The handler factory, a recording browser that opens web addresses and
// pages, a recording scripting interface, and a runtime folder of the test.
class SearchTemplateHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        // Must come before the install, which clears the folder of form pages: otherwise it would
        // work on the pages of the real session.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QVZRInstallTextInputHandlers();
        QVZRItemStore::setSharedStore(std::make_shared<EmptyItemStore>());
        scripting = std::make_shared<RecordingScripting>();
        QVZRScripting::setSharedInstance(scripting);
        // Alerts are answered with 0 and recorded, so none can wait for a user. The presenter
        // captures the fixture and is therefore removed in TearDown.
        QVSetAlertPresenter([this](const QVAlertRequest &request) {
            alerts.append(request.messageText);
            return 0;
        });
        // In a desktop entry %U passes the addresses as arguments, which is where the tests read
        // them.
        DesktopFixtures::writeEntry(QStringLiteral("org.test.Browser"),
                                    DesktopFixtures::execOf(browser.path, QStringLiteral("%U")));
        for (const char *type : {"x-scheme-handler/https", "x-scheme-handler/http", "text/html"})
            DesktopFixtures::setDefault(QString::fromLatin1(type), QStringLiteral("org.test.Browser"));
    }
    void TearDown() override
    {
        QVZRScripting::setSharedInstance(nullptr);
        QVZRItemStore::setSharedStore(nullptr);
        QVSetAlertPresenter(nullptr);
        QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
    }

    static std::shared_ptr<QVZRItem> searchTemplate(const QString &url, const QString &name = QStringLiteral("Title"),
                                                    QVZRItemSource source = QVZRItemSource::OutsideData)
    {
        // The identifier is built from the name, so templates used together need different names.
        return QVZRItemFactories::searchTemplateItemWithParent(nullptr, QStringLiteral("id-") + name, name, url,
                                                               source);
    }
    static std::shared_ptr<QVZRSearchTemplateTextInputHandler> handlerOf(const std::shared_ptr<QVZRItem> &item)
    {
        // Null when the item's handler is of another type or there is none, hence the assertion in
        // the first test.
        return std::dynamic_pointer_cast<QVZRSearchTemplateTextInputHandler>(item->defaultTextInputHandler());
    }
    // The page the browser was given, read from the file it names.
    QString openedPage()
    {
        // value(0) yields an empty string if no run came, so a failure shows up in the comparison
        // instead of an invalid access.
        const QString opened = browser.waitForRuns().value(0).arguments.value(0);
        // Also kept in a member, because a test checks the file's folder and permissions after
        // reading it. A file URL is turned into a path first.
        page = opened.startsWith(QLatin1String("file:")) ? QUrl(opened).toLocalFile() : opened;
        return QString::fromUtf8(QVTest::readFile(page));
    }

    QTemporaryDir runtime;
    DesktopFixtures::Recorder browser{QStringLiteral("browser")};
    std::shared_ptr<RecordingScripting> scripting;
    QStringList alerts;
    QString page;

private:
    QString m_runtime;
};

} // namespace

TEST_F(SearchTemplateHandler, TextSentToATemplateReachesTheBrowserFilledIn)
{
    const auto item = searchTemplate(QStringLiteral("https://host/search?q=%s"));
    ASSERT_TRUE(handlerOf(item));
    const auto text = QVZRItemFactories::itemWithString(QStringLiteral("a b"));
    EXPECT_EQ(item->openInDisplayContext(nullptr, text, 0, nullptr), QVZRActionResponseDone);
    // The text is form-encoded where %s stood, so the space arrives as a plus sign.
    EXPECT_EQ(browser.waitForRuns().value(0).arguments, QStringList{QStringLiteral("https://host/search?q=a+b")});
}

TEST_F(SearchTemplateHandler, WebSearchesOfAMultipleSelectionSearchEach)
{
    const auto selection = QVZRItemFactories::multipleSelectionItemWithItems(
        {searchTemplate(QStringLiteral("https://one/search?q=%s"), QStringLiteral("A")),
         searchTemplate(QStringLiteral("https://two/find?q=%s"), QStringLiteral("B"))});
    EXPECT_EQ(selection->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("cats")), 0,
                                              nullptr),
              QVZRActionResponseDone);
    QStringList searched;
    // One run is expected for each template, and the two programs may report in either order, so
    // the arguments are sorted before comparing.
    for (const FakePrograms::Run &run : browser.waitForRuns(2))
        searched += run.arguments;
    searched.sort();
    EXPECT_EQ(searched, (QStringList{QStringLiteral("https://one/search?q=cats"), QStringLiteral("https://two/find?q=cats")}));
}

TEST_F(SearchTemplateHandler, OnlyBuiltInTemplatesRunCommandsLocally)
{
    const QString commandTemplate = QStringLiteral("x-zinnor:search?q=*");
    // The commands are the same and only the template's source differs. The flag recorded for the
    // call is true for own resources and false for the default, outside data.
    EXPECT_EQ(handlerOf(searchTemplate(commandTemplate, QStringLiteral("A"), QVZRItemSource::OwnResources))
                  ->commitTextInputWithString(QStringLiteral("a b"), 0, nullptr),
              quint64(QVZRTextInputCommitEndTextInput));
    handlerOf(searchTemplate(commandTemplate, QStringLiteral("B")))
        ->commitTextInputWithString(QStringLiteral("a b"), 0, nullptr);
    // Fatal, since at() needs both calls to exist.
    ASSERT_EQ(scripting->calls.size(), 2);
    EXPECT_EQ(scripting->calls.at(0), qMakePair(QStringLiteral("x-zinnor:search?q=a+b"), true));
    EXPECT_EQ(scripting->calls.at(1), qMakePair(QStringLiteral("x-zinnor:search?q=a+b"), false));
}

TEST_F(SearchTemplateHandler, CommandReturnAndTabShowTheSearchWithoutOpeningIt)
{
    const auto handler = handlerOf(searchTemplate(QStringLiteral("https://host/search?q=%s")));
    QVZRItemList items;
    // Spaces around the text are dropped before it goes into the title and the address; the inner
    // one stays.
    EXPECT_EQ(handler->commitTextInputWithString(QStringLiteral("  a b "), QVZRLaunchOptionCommand, &items),
              quint64(QVZRTextInputCommitEndTextInput));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->displayName(), QStringLiteral("a b - Title"));
    EXPECT_EQ(items.first()->URL().toString(), QStringLiteral("https://host/search?q=a+b"));

    QVSingleLineTextField field;
    handler->beginTextInputInTextField(&field);
    // Tab has no text argument: the handler reads what the field holds at that moment, which is
    // why input has to be begun first.
    field.setText(QStringLiteral("c"));
    const auto tabbed = handler->handleTabKeyEvent();
    ASSERT_TRUE(tabbed);
    EXPECT_EQ(tabbed->displayName(), QStringLiteral("c - Title"));
    handler->endTextInput();
    // Gives a browser started by mistake time to record its run; without the wait the list could
    // be empty merely because it was read too early.
    QVTest::spinEventLoop(50);
    EXPECT_TRUE(browser.runs().isEmpty());
    // Return opens it, and the window goes only when it would hide the browser.
    EXPECT_EQ(handler->commitTextInputWithString(QStringLiteral("a b"), 0, nullptr),
              quint64(QVZRTextInputCommitDone));
    EXPECT_EQ(browser.waitForRuns().value(0).arguments, QStringList{QStringLiteral("https://host/search?q=a+b")});
}

TEST_F(SearchTemplateHandler, FormTemplatesAreReadIntoFields)
{
    const struct
    {
        const char *url;
        const char *action; // null: no form
        // In the order of the query. It is split at "&" before decoding, so "a+b%26" stays one
        // value, "a b&". Only the first "=" divides a pair, so "a==1" gives "a" and "=1". A part
        // without "=", such as "x", is dropped, while "=2" is kept with an empty name.
        QList<QPair<QString, QString>> fields;
    } cases[] = {
        {"post-https://h/s?q=a%20b&x&y=a+b%26", "https://h/s", {{"q", "a b"}, {"y", "a b&"}}},
        {"post-https://h/s?", "https://h/s", {}},
        {"post-https://h/s?a==1&=2&c=%E2%82%AC", "https://h/s", {{"a", "=1"}, {"", "2"}, {"c", "€"}}},
        {"post-https://h/s", nullptr, {}},
        {"https://h/s?q=1", nullptr, {}},
    };
    for (const auto &c : cases) {
        const auto request = QVZRPostRequestFromURLString(QString::fromUtf8(c.url));
        ASSERT_EQ(request.has_value(), c.action != nullptr) << c.url;
        if (!request)
            continue;
        EXPECT_EQ(request->actionURL, QString::fromUtf8(c.action)) << c.url;
        EXPECT_EQ(request->fields, c.fields) << c.url;
    }
}

TEST_F(SearchTemplateHandler, FormTemplatesSubmitAnEscapedPageOfTheUsersAlone)
{
    // The typed text passes through three forms: encoded into the template's query, decoded again
    // as a field value, and escaped for HTML, so its quote cannot end the value attribute.
    const auto handler = handlerOf(searchTemplate(QStringLiteral("post-https://h/s?q=%s&x&y=a+b%26")));
    EXPECT_EQ(handler->commitTextInputWithString(QStringLiteral("\"><script>"), 0, nullptr),
              quint64(QVZRTextInputCommitDone));
    const QString html = openedPage();
    // The whole page is compared, which also shows that "x" left no field behind.
    EXPECT_EQ(html,
              QStringLiteral("<meta charset=\"utf-8\">\n<body onLoad=\"javascript:theForm.submit()\">\n"
                             "<form method=\"post\" name=\"theForm\" action=\"https://h/s\">\n"
                             "\t<input type=\"hidden\" name=\"q\" value=\"&quot;&gt;&lt;script&gt;\">\n"
                             "\t<input type=\"hidden\" name=\"y\" value=\"a b&amp;\">\n"
                             "</form>\n</body>"));
    const QFileInfo file(page);
    EXPECT_EQ(file.absolutePath(), QVZRPostRequestPagesFolder());
    EXPECT_TRUE(file.absolutePath().startsWith(runtime.path()));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(page).constData(), &status), 0);
    // The page holds what the user typed, so only the owner may read it; the folder is checked for
    // the same reason below.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(file.absolutePath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // Each search has a page of its own; the pages go when the program starts
    // (and quits).
    const QString second = QVZRWritePostRequestPage("x");
    EXPECT_NE(second, page);
    // Installing the handlers again stands for a new program start.
    QVZRInstallTextInputHandlers();
    EXPECT_FALSE(QFileInfo::exists(page));
    EXPECT_FALSE(QFileInfo::exists(second));
}

TEST_F(SearchTemplateHandler, AFormTemplateWithoutQueryIsAnOrdinaryAddress)
{
    const auto handler = handlerOf(searchTemplate(QStringLiteral("post-https://h/s/%s")));
    // Returning false tells the caller that this is no form and has to be opened as an address.
    EXPECT_FALSE(handler->performPostRequest(QStringLiteral("post-https://h/s/x"), 0));
    handler->commitTextInputWithString(QStringLiteral("x"), 0, nullptr);
    // The folder may exist or not; what counts is that no page was written into it, hidden files
    // included.
    EXPECT_FALSE(QDir(QVZRPostRequestPagesFolder()).exists()
                 && !QDir(QVZRPostRequestPagesFolder()).isEmpty(QDir::Files | QDir::Hidden));
}

} // namespace zinnor
