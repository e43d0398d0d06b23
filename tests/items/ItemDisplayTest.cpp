// How items show themselves: icons, titles and subtitles, accessibility
// title, tool tip and the index window's inspector.
#include "ItemProtocolSupport.h"
#include "QVZRDisplayContext.h"

#include <QPainter>

namespace zinnor {

namespace {

class IconRule : public FakeRule
{
public:
    // The size 7 by 7 is asked for nowhere in the tests, so an icon of that size can be traced to
    // the rule.
    QVImage ruleIcon(const QVariant &variant) const override
    {
        asked.append(variant.toBool());
        return QVImage(QSizeF(7, 7));
    }
    // Mutable because the icon is asked for through a const method, which still has to note the
    // highlight flag it was given.
    mutable QList<bool> asked;
};

class IconItem : public ProtocolItem
{
public:
    using ProtocolItem::ProtocolItem;
    QString iconName(bool) const override { return name; }
    // The flag pointer may be null when the caller does not care. An unset handler means that the
    // item draws nothing itself.
    QVZRIconDrawingHandler iconDrawingHandlerWithTemplateFlag(bool *isTemplate) const override
    {
        if (isTemplate)
            *isTemplate = handlerIsTemplate;
        return handler;
    }
    QString name;
    QVZRIconDrawingHandler handler;
    bool handlerIsTemplate = false;
};

} // namespace

class ItemDisplay : public ProtocolTest
{ };

TEST_F(ItemDisplay, IconFallsThroughNameHandlerAndRule)
{
    const auto rule = std::make_shared<IconRule>();
    const auto item = QVZRItem::create<IconItem>(rule, QStringLiteral("i"), QStringLiteral("Icon"));
    // A name is given but no image has it. That must count as no icon, and with no handler set yet
    // the search goes on to the rule.
    item->name = QStringLiteral("NoSuchImageAnywhere");
    // The rule's image is returned in its own size, not scaled to the 16 by 16 that was asked for.
    EXPECT_EQ(item->iconWithSize(QSizeF(16, 16), true).size(), QSizeF(7, 7));
    EXPECT_EQ(rule->asked, QList<bool>{true});

    QList<bool> drawnHighlighted;
    // The list is captured by reference, so the handler may run just as long as this test does.
    item->handler = [&drawnHighlighted](QPainter &painter, bool highlighted, const QRectF &rect) {
        drawnHighlighted.append(highlighted);
        painter.fillRect(rect, Qt::black);
        return true;
    };
    item->handlerIsTemplate = true;
    // The name still finds nothing, and now the handler comes before the rule.
    const QVImage drawn = item->iconWithSize(QSizeF(16, 16), true);
    EXPECT_TRUE(drawn.hasDrawingHandler());
    EXPECT_TRUE(drawn.isTemplate());
    EXPECT_EQ(drawn.size(), QSizeF(16, 16));
    // Turning the image into a bitmap has to run the handler; the single entry below shows that it
    // ran once and with the highlight flag given at the request.
    const QImage bitmap = drawn.toImage();
    EXPECT_EQ(drawnHighlighted, QList<bool>{true});
    EXPECT_EQ(qAlpha(bitmap.pixel(8, 8)), 255);

    // No name, no handler, no rule: no icon.
    const auto bare = QVZRItem::create<IconItem>(nullptr, QStringLiteral("b"), QStringLiteral("Bare"));
    EXPECT_TRUE(bare->iconWithSize(QSizeF(16, 16), false).isNull());
}

TEST_F(ItemDisplay, PlaceholderIconIsATemplateOfTheSize)
{
    const QVImage icon = QVZRItem::placeholderIconWithSize(QSizeF(32, 32));
    EXPECT_TRUE(icon.isTemplate());
    EXPECT_EQ(icon.size(), QSizeF(32, 32));
    const QImage bitmap = icon.toImage();
    // The stroke runs along the edge; the middle stays clear.
    EXPECT_EQ(qAlpha(bitmap.pixel(16, 16)), 0);
    // Column 16 of the top row lies on the stroke, far from the corners.
    EXPECT_GT(qAlpha(bitmap.pixel(16, 0)), 0);
}

TEST_F(ItemDisplay, AccessibilityTitleLeavesOutACategoryTheNameEndsWith)
{
    // Written in capitals to show that the ending is compared without regard to case: "Project
    // FOLDER" already says "Folder", so it is not added again.
    auto folder = makeProtocolItem(QStringLiteral("Project FOLDER"));
    folder->category = QStringLiteral("Folder");
    EXPECT_EQ(folder->accessibilityTitle(), QStringLiteral("Project FOLDER"));
    auto file = makeProtocolItem(QStringLiteral("Notes"));
    file->category = QStringLiteral("Folder");
    EXPECT_EQ(file->accessibilityTitle(), QStringLiteral("Notes, Folder"));
}

TEST_F(ItemDisplay, SubtitlesFollowTheDefaultTheClassFlagAndInfoBrowsing)
{
    const auto item = makeProtocolItem(QStringLiteral("Item"));
    const QVZRDisplayContext plain(nullptr, 0);
    const QVZRDisplayContext info(nullptr, 0x100);
    ScopedDefaults defaults;
    defaults.setBool(QStringLiteral("ShowItemListSubtitles"), false);
    EXPECT_FALSE(item->shouldShowItemListSubtitleForDisplayContext(&plain));
    // The flag belongs to the class and so acts on other items too. It overrules the default that
    // is off, but not the info context, which still hides the subtitle.
    QVZRItem::setEnforceShowItemListSubtitles(true);
    EXPECT_TRUE(item->shouldShowItemListSubtitleForDisplayContext(&plain));
    EXPECT_FALSE(item->shouldShowItemListSubtitleForDisplayContext(&info));
    // Switched off before the default is turned on, so the next check depends on the default alone
    // and later tests do not inherit the flag.
    QVZRItem::setEnforceShowItemListSubtitles(false);
    defaults.setBool(QStringLiteral("ShowItemListSubtitles"), true);
    // A null context is treated like an ordinary list.
    EXPECT_TRUE(item->shouldShowItemListSubtitleForDisplayContext(nullptr));
    EXPECT_FALSE(item->shouldShowItemListSubtitleForDisplayContext(&info));
    EXPECT_EQ(item->subtitleSeparator(), QStringLiteral("  \u2014  "));
}

TEST_F(ItemDisplay, ToolTipOfFileAndWebURLs)
{
    auto item = makeProtocolItem(QStringLiteral("Item"));
    EXPECT_TRUE(item->toolTip().isNull());
    item->url = QUrl::fromLocalFile(QStringLiteral("/"));
    // The root folder gives no tool tip, just as an item without a URL gives none.
    EXPECT_TRUE(item->toolTip().isNull());
    item->url = QUrl::fromLocalFile(QStringLiteral("/usr/bin"));
    // A local file is shown as its path without the scheme, a web address in full with its query.
    EXPECT_EQ(item->toolTip(), QStringLiteral("/usr/bin"));
    item->url = QUrl(QStringLiteral("https://example.org/a?b=c"));
    EXPECT_EQ(item->toolTip(), QStringLiteral("https://example.org/a?b=c"));
    // The type is the scheme with its colon.
    EXPECT_EQ(item->itemType(), QStringLiteral("https:"));
}

TEST_F(ItemDisplay, LabeledPropertiesOfAPlainItemHaveOnlyTheKind)
{
    const auto item = makeProtocolItem(QStringLiteral("Plain"));
    QVOrderedDictionary<QString, QVariant> properties = item->labeledProperties();
    EXPECT_EQ(properties.count(), 1);
    // The item was given no category here, so "Item" is the default kind.
    EXPECT_EQ(properties.value(QStringLiteral("Kind")).toString(), QStringLiteral("Item"));

    ScopedDefaults defaults;
    // This default adds the search string to the list, which is why it is set before the
    // properties are read.
    defaults.setBool(QStringLiteral("AAS_InspectSearchString"), true);
    const auto rule = std::make_shared<FakeRule>();
    const auto ruled = makeProtocolItem(QStringLiteral("Ruled"), rule);
    ruled->setAliasName(QStringLiteral("Nick"));
    properties = ruled->labeledProperties();
    // The rule, the alias and the default above each add to the list that had one entry before.
    // The search string is the alias "Nick", not the original name "Ruled".
    EXPECT_EQ(properties.count(), 5);
    EXPECT_EQ(properties.value(QStringLiteral("Original Name")).toString(), QStringLiteral("Ruled"));
    EXPECT_EQ(properties.value(QStringLiteral("Alias Name")).toString(), QStringLiteral("Nick"));
    EXPECT_EQ(properties.value(QStringLiteral("Indexing Rule")).toString(), QStringLiteral("Fake"));
    EXPECT_EQ(properties.value(QStringLiteral("Search String")).toString(), QStringLiteral("Nick"));
}

TEST_F(ItemDisplay, ExtraDetailsWhileBrowsingInfoNameTheCategory)
{
    auto item = makeProtocolItem(QStringLiteral("Song"));
    const QVZRDisplayContext info(nullptr, 0x100);
    QString details = QStringLiteral("untouched");
    // The null pointers stand for details the caller does not want; the method has to accept them.
    item->getItemListExtraDetails(&details, nullptr, nullptr, &info);
    // With nothing to report the caller's string is left as it was, not cleared.
    EXPECT_EQ(details, QStringLiteral("untouched"));
    item->category = QStringLiteral("Song");
    item->getItemListExtraDetails(&details, nullptr, nullptr, &info);
    EXPECT_EQ(details, QStringLiteral("Song"));
}

} // namespace zinnor
