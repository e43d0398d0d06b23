// Which application a clipboard change counts as made in, from the
// application that had the keyboard (or was in front) and the process that
// owns the clipboard.
#include "QVProcess.h"
#include "QVZRClipboardOriginator.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A process without a desktop entry when the identifier is null.
QVProcessPtr process(pid_t pid, const QString &name, const QString &identifier = QString())
{
    // A lower-cased name gives the path: "Terminal" becomes /usr/bin/terminal. Nothing is
    // launched, so the pids only have to differ from each other.
    QVRunningApplication::Properties properties;
    properties.processIdentifier = pid;
    properties.executablePath = QStringLiteral("/usr/bin/") + name.toLower();
    properties.bundleIdentifier = identifier;
    // The test is for null, not for empty: leaving out the argument gives a null QString, and then
    // no desktop file path is set either.
    if (!identifier.isNull())
        properties.bundlePath = QStringLiteral("/usr/share/applications/") + identifier + QStringLiteral(".desktop");
    properties.localizedName = name;
    return std::make_shared<QVProcess>(std::make_shared<QVRunningApplication>(properties, false));
}

} // namespace

TEST(ClipboardOriginator, TheApplicationInFrontUnlessAPasswordManagerOwnsTheClipboard)
{
    const QVProcessPtr terminal = process(101, QStringLiteral("Terminal"), QStringLiteral("org.example.Terminal"));
    const QVProcessPtr editor = process(102, QStringLiteral("Editor"), QStringLiteral("org.example.Editor"));
    const QVProcessPtr xclip = process(103, QStringLiteral("xclip"));
    const QVProcessPtr passwordManager
        = process(104, QStringLiteral("KeePassXC"), QStringLiteral("org.keepassxc.KeePassXC"));
    // Without an identifier, this process can be recognised only by its name, path or pid.
    const QVProcessPtr passwordPrompt = process(105, QStringLiteral("ssh-askpass"));
    const struct
    {
        const char *label;
        QVProcessPtr application;
        QVProcessPtr owner;
        QString name;
        QString identifier;
    } cases[] = {
        {"the application in front", terminal, nullptr, QStringLiteral("Terminal"),
         QStringLiteral("org.example.Terminal")},
        // So that the terminal's place on the ignore list holds for what is copied in it.
        {"a program run in the application in front", terminal, xclip, QStringLiteral("Terminal"),
         QStringLiteral("org.example.Terminal")},
        {"no application known in front: the owner", nullptr, editor, QStringLiteral("Editor"),
         QStringLiteral("org.example.Editor")},
        {"the owner without a desktop entry", nullptr, xclip, QStringLiteral("xclip"), QString()},
        {"a password manager owns the clipboard", terminal, passwordManager, QStringLiteral("KeePassXC"),
         QStringLiteral("org.keepassxc.KeePassXC")},
        {"a password prompt owns the clipboard", editor, passwordPrompt, QStringLiteral("SecurityAgent"),
         QStringLiteral("com.apple.keychainaccess")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Both arguments have the same type, so swapping them would still compile: the application
        // comes first, the clipboard's owner second.
        const QVZRClipboardOriginator originator = QVZRClipboardChangeOriginator(c.application, c.owner);
        EXPECT_EQ(originator.name, c.name);
        // QString compares null and empty as equal, so the row without a desktop entry accepts
        // either form here.
        EXPECT_EQ(originator.bundleIdentifier, c.identifier);
    }
    // The result is passed on to the password manager check, so the identifier reported for an
    // owner has to be one that check knows. For the prompt this matters most: its process has no
    // identifier, and the one checked comes from the originator function alone.
    EXPECT_TRUE(QVZRIsPasswordManager(QVZRClipboardChangeOriginator(terminal, passwordManager).bundleIdentifier));
    EXPECT_TRUE(QVZRIsPasswordManager(QVZRClipboardChangeOriginator(editor, passwordPrompt).bundleIdentifier));
}

TEST(ClipboardOriginator, AChangeNoProgramCanBeNamedForIsRecordedWithoutName)
{
    const QVZRClipboardOriginator unknown = QVZRClipboardChangeOriginator(nullptr, nullptr);
    // Null would mean "not recorded".
    EXPECT_FALSE(unknown.name.isNull());
    // isEmpty() holds for a null string too, so it takes both checks to pin down a name that is
    // empty but not null.
    EXPECT_TRUE(unknown.name.isEmpty());
    // The identifier differs from the name here: with no program known it is null.
    EXPECT_TRUE(unknown.bundleIdentifier.isNull());
}

} // namespace zinnor
