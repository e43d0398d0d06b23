// Launch options from the held keys, the way back to the keys, and the
// titles of the commands that the keys choose.
#include "ItemProtocolSupport.h"

namespace zinnor {

// ProtocolTest supplies the item makers used below, and its TearDown clears the handler factory
// that the last test installs.
class LaunchOptions : public ProtocolTest
{ };

TEST_F(LaunchOptions, FollowTheHeldKeysAndTheHideOthersDefault)
{
    struct Case
    {
        Qt::KeyboardModifiers keys;
        bool hideOthersByDefault;
        QVZRLaunchOptions expected;
    };
    // The low four bits repeat the keys: 0x1 Meta, 0x2 Alt, 0x4 Shift, 0x8 Control. The higher
    // bits say what the keys choose. Shift with Alt gives 0x6 for the keys, 0x400 from Shift and
    // 0x900 from Alt, together 0xD06. The default adds 0x100 without keys and with Meta (0x301
    // against 0x201), but not with Shift alone, which stays 0x404.
    const Case cases[] = {
        {Qt::AltModifier, false, 0x902},
        {Qt::ShiftModifier, true, 0x404},
        {Qt::NoModifier, true, 0x100},
        {Qt::NoModifier, false, 0x0},
        {Qt::MetaModifier, false, 0x201},
        {Qt::MetaModifier, true, 0x301},
        {Qt::ControlModifier, false, 0x8},
        {Qt::ShiftModifier | Qt::AltModifier, true, 0xD06},
    };
    for (const Case &c : cases) {
        // Declared inside the loop, so that each case's default is removed again before the next
        // one sets its own.
        ScopedDefaults defaults;
        defaults.setBool(QStringLiteral("HideOthersByDefault"), c.hideOthersByDefault);
        EXPECT_EQ(QVZRItem::launchOptionsForModifierFlags(c.keys), c.expected)
            << "keys 0x" << std::hex << c.keys.toInt() << " default " << c.hideOthersByDefault;
    }
}

TEST_F(LaunchOptions, CompactBitsGoBackToTheFourModifierKeys)
{
    EXPECT_EQ(QVZRItem::modifierFlagsFromLaunchOptions(0xF),
              Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
    // Only the four low bits are keys.
    EXPECT_EQ(QVZRItem::modifierFlagsFromLaunchOptions(0x902), Qt::AltModifier);
    // The keypad flag is dropped because it is not one of the four keys. Shift gives 0x4, without
    // the 0x400 that the full options add, and the second argument adds 0x2000.
    EXPECT_EQ(QVZRItem::compactLaunchOptionsForModifierFlags(Qt::ShiftModifier | Qt::KeypadModifier, true), 0x2004u);
}

TEST_F(LaunchOptions, CurrentBrowserWindowDefaultInvertsShiftForItemsWithPaths)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScopedDefaults defaults;
    defaults.setBool(QStringLiteral("UseCurrentFileBrowserWindow"), true);

    // The file is never created: having a path is enough for the default to apply.
    const auto fileItem = makeFileItem(folder.filePath(QStringLiteral("a.txt")));
    // The mask singles out the bit that Shift normally sets. With the default on it is set without
    // Shift and cleared with it.
    EXPECT_EQ(fileItem->launchOptionsForModifierFlags(Qt::NoModifier, false) & 0x400, 0x400u);
    EXPECT_EQ(fileItem->launchOptionsForModifierFlags(Qt::ShiftModifier, false) & 0x400, 0u);

    // An item without paths keeps the class's answer.
    const auto freeItem = makeProtocolItem(QStringLiteral("Free"));
    EXPECT_EQ(freeItem->launchOptionsForModifierFlags(Qt::NoModifier, false) & 0x400, 0u);
}

TEST_F(LaunchOptions, InstantOpenOfAFolderBrowsesWithTheDefault)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto folderItem = makeFileItem(folder.path());
    ScopedDefaults defaults;
    defaults.setBool(QStringLiteral("InstantOpenBrowseFolders"), true);
    // The sum of 0x2000 for the instant open and 0x1000 for browsing. The next check shows that
    // the default does nothing when the open is not instant.
    EXPECT_EQ(folderItem->launchOptionsForModifierFlags(Qt::NoModifier, true), 0x3000u);
    EXPECT_EQ(folderItem->launchOptionsForModifierFlags(Qt::NoModifier, false), 0x0u);

    // A file is no container: instant, but no browsing.
    ASSERT_TRUE(QVTest::writeFile(folder.filePath(QStringLiteral("f.txt"))));
    const auto fileItem = makeFileItem(folder.filePath(QStringLiteral("f.txt")));
    EXPECT_EQ(fileItem->launchOptionsForModifierFlags(Qt::NoModifier, true), 0x2000u);
}

TEST_F(LaunchOptions, TitlesOfTheHeldKeys)
{
    const auto item = makeProtocolItem(QStringLiteral("Free"));
    // The item has no paths, so of the combinations tried here only no key and Alt lead to a
    // title. The others give a null string, not an empty one.
    EXPECT_EQ(item->defaultActionNameForModifierFlags(Qt::NoModifier), QStringLiteral("Open"));
    EXPECT_EQ(item->defaultActionNameForModifierFlags(Qt::AltModifier), QStringLiteral("Open and Hide Others"));
    // No paths: nothing to reveal, so Command has no command.
    EXPECT_TRUE(item->defaultActionNameForModifierFlags(Qt::MetaModifier).isNull());
    EXPECT_TRUE(item->defaultActionNameForModifierFlags(Qt::MetaModifier | Qt::ShiftModifier).isNull());
    EXPECT_TRUE(item->defaultActionNameForModifierFlags(Qt::ShiftModifier).isNull());
    // Keys outside the four do not count.
    EXPECT_EQ(item->defaultActionNameForModifierFlags(Qt::KeypadModifier), QStringLiteral("Open"));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // With a path the same Meta key does have a title, and Alt appends its own ending to it. Only
    // the presence and the ending are checked, not the full wording.
    const auto folderItem = makeFileItem(folder.path());
    EXPECT_FALSE(folderItem->defaultActionNameForModifierFlags(Qt::MetaModifier).isEmpty());
    EXPECT_TRUE(folderItem->defaultActionNameForModifierFlags(Qt::MetaModifier | Qt::AltModifier)
                    .endsWith(QStringLiteral(" and Hide Others")));
}

TEST_F(LaunchOptions, OpenTitleNamesTextInputThenBrowsing)
{
    auto factory = std::make_shared<RecordingHandlerFactory>();
    QVZRTextInputHandlerFactory::setSharedFactory(factory);
    const auto item = makeProtocolItem(QStringLiteral("Box"));
    // A non-empty childItems is what makes the item report children, so the title becomes Browse
    // followed by its name. The installed factory changes nothing while handlerClass is unset.
    item->childItems = {makeProtocolItem(QStringLiteral("Child"))};
    EXPECT_EQ(item->openActionName(), QStringLiteral("Browse Box"));
    // The children stay in place, so the changed title shows that text input outranks browsing.
    item->handlerClass = QStringLiteral("RecordingHandler");
    EXPECT_EQ(item->openActionName(), QStringLiteral("Enter Text"));
}

} // namespace zinnor
