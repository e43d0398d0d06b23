/*
 * Checks items that hold a web address with a place for typed text. The first test calls the
 * static fill function alone; the others build items through the factory and look at their
 * identifier, name, opening and editing. Opening without text depends on a shared user default, so
 * that test sets it, opens through the fixture's recording browser and removes it again.
 */
#include "QVUserDefaults.h"
#include "QVZRItemFactories.h"
#include "QVZRSearchTemplateItem.h"

#include "WebItemTestSupport.h"

namespace zinnor {

using SearchTemplates = WebItemTest;

// A %s takes the text form-encoded, so "a b+c" becomes "a+b%2Bc", while * takes it
// percent-encoded, so "a b" becomes "a%20b". With both present %s is filled and * stays as it is.
// A second %s is left alone, and a template with neither is returned unchanged.
TEST_F(SearchTemplates, FillsThePlaceholder)
{
    const struct
    {
        const char *searchTemplate;
        const char *text;
        const char *url;
    } cases[] = {
        {"https://host/search?q=%s", "a b+c", "https://host/search?q=a+b%2Bc"},
        {"https://host/wiki/*", "a b", "https://host/wiki/a%20b"},
        {"post-https://host/find?term=*", "a b", "post-https://host/find?term=a%20b"},
        {"https://host/*?q=%s", "x", "https://host/*?q=x"},
        {"https://host/?q=%s&r=%s", "x", "https://host/?q=x&r=%s"},
        {"https://host/a*b?q=x", "a b", "https://host/aa%20bb?q=x"},
        {"https://host/plain", "ignored", "https://host/plain"},
        {"ftp://host/?q=*", "a b", "ftp://host/?q=a%20b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVZRSearchTemplateItem::URLStringWithTemplate(QString::fromUtf8(c.searchTemplate),
                                                                QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.url))
            << c.searchTemplate;
}

TEST_F(SearchTemplates, KeepsItsIdentifierAndIsNamedByItsHostWhenNameless)
{
    const auto item = QVZRItemFactories::searchTemplateItemWithParent(
        nullptr, QStringLiteral("1234-uuid"), QString(), QStringLiteral("https://www.example.org/s?q=*"));
    EXPECT_EQ(item->itemIdentifier().toString(), QStringLiteral("QVZRSearchTemplateItem:1234-uuid"));
    EXPECT_EQ(item->displayName(), QStringLiteral("example.org"));
    EXPECT_EQ(item->URL(), QUrl(QStringLiteral("https://www.example.org/")));
    // An alias given to a nameless item becomes its original name, and the alias itself stays
    // null. The identifier rests on the given id, so renaming leaves it as it was.
    item->setAliasName(QStringLiteral("Example"));
    EXPECT_EQ(item->originalName(), QStringLiteral("Example"));
    EXPECT_TRUE(item->aliasName().isNull());
    EXPECT_EQ(item->itemIdentifier().toString(), QStringLiteral("QVZRSearchTemplateItem:1234-uuid"));
}

TEST_F(SearchTemplates, ReturnOpensTheSearchPageOnlyForHTTPTemplatesWithTheDefault)
{
    installBrowser();
    const auto web = QVZRItemFactories::searchTemplateItemWithParent(nullptr, QStringLiteral("w"), QStringLiteral("W"),
                                                                     QStringLiteral("post-https://host/find?q=*"));
    const auto file = QVZRItemFactories::searchTemplateItemWithParent(nullptr, QStringLiteral("f"),
                                                                      QStringLiteral("F"), QStringLiteral("file:///x/*"));
    EXPECT_EQ(web->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseEnterText);
    EXPECT_FALSE(web->revealActionName().isNull());
    EXPECT_FALSE(file->canBeRevealed());
    EXPECT_FALSE(file->sendToArgumentForTargetApplication(QString()));
    // With this default at 1 the web template opens its site, but the file template still asks for
    // text, as does an instant open of the web one.
    QVUserDefaults::standardUserDefaults().setObject(qint64(1), QStringLiteral("SearchTemplateDefaultAction"));
    EXPECT_EQ(file->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseEnterText);
    EXPECT_EQ(web->openInDisplayContext(nullptr, nullptr, QVZRLaunchOptionInstantOpen, nullptr),
              QVZRActionResponseEnterText);
    EXPECT_TRUE(web->revealActionName().isNull());
    EXPECT_EQ(web->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("SearchTemplateDefaultAction"));
    // The site opened is the template without its "post-" prefix, path and query.
    EXPECT_EQ(openedURLs(), QStringList{QStringLiteral("https://host/")});
}

TEST_F(SearchTemplates, EditedTemplateLosesItsWhiteSpace)
{
    const auto item = QVZRItemFactories::searchTemplateItemWithParent(nullptr, QStringLiteral("u"), QStringLiteral("S"),
                                                                      QStringLiteral("https://a/?q=*"));
    // White space goes from the middle as well as the ends, so a template pasted over two lines
    // still works.
    item->setTableDetailsString(QStringLiteral(" https://b/\n?q= %s "));
    EXPECT_EQ(item->searchTemplate(), QStringLiteral("https://b/?q=%s"));
    EXPECT_TRUE(item->isValid());
    item->setTableDetailsString(QStringLiteral("::"));
    EXPECT_FALSE(item->isValid());
}

} // namespace zinnor
