/*
 * Checks that pasted text is taken as a list of paths only if each line that is not blank names an
 * existing absolute path, after trimming, unquoting and expanding a tilde. One bad line gives no
 * value for the whole text. The same texts are read directly and through a pasteboard, and file
 * URLs take the place of text.
 */
#include "QVPasteboard.h"
#include "QVPasteboardVerifiedPaths.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

TEST(PasteboardVerifiedPaths, ReadsPathListsAsATerminalWritesThem)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString spaced = folder.filePath(QStringLiteral("a b"));
    const QString plain = folder.filePath(QStringLiteral("c"));
    const QString inHome = QDir::home().filePath(QStringLiteral("Pasted.txt"));
    // The files have to exist, since a missing path is refused.
    for (const QString &path : {spaced, plain, inHome})
        QVTest::writeFile(path, "x");
    // The backslash before the space is part of the text, as a shell would write it, not of the
    // file name.
    const QString escaped = folder.filePath(QStringLiteral("a\\ b"));

    // Duplicates are found after unquoting, so the quoted form of a path counts as the same one,
    // and the place of the first is kept. Text without any path gives no value, not an empty list.
    const struct
    {
        const char *label;
        QString text;
        std::optional<QStringList> paths;
    } cases[] = {
        {"plain lines", spaced + u'\n' + plain, QStringList{spaced, plain}},
        {"CR LF and blank lines", u'\n' + plain + QStringLiteral("\r\n  \r\n") + spaced + QStringLiteral("\r\n"),
         QStringList{plain, spaced}},
        {"trimmed and unquoted", QStringLiteral("  '") + spaced + QStringLiteral("'  \n\t\"") + plain + u'"',
         QStringList{spaced, plain}},
        {"tilde", QStringLiteral("~/Pasted.txt"), QStringList{inHome}},
        {"shell escapes", escaped, QStringList{spaced}},
        {"duplicates once", plain + u'\n' + spaced + u'\n' + plain + u'\n' + QStringLiteral("\"") + plain + u'"',
         QStringList{plain, spaced}},
        {"one line that is no path", plain + QStringLiteral("\nnot a path"), std::nullopt},
        {"relative", QStringLiteral("c"), std::nullopt},
        {"missing", folder.filePath(QStringLiteral("missing")), std::nullopt},
        {"unbalanced quote", u'"' + plain, std::nullopt},
        {"only blank", QStringLiteral("\n \n\t"), std::nullopt},
        {"empty", QString(), std::nullopt},
        // Nothing is expanded beyond the tilde: no variables, no commands.
        {"variable", QStringLiteral("$HOME/Pasted.txt"), std::nullopt},
        {"command", QStringLiteral("$(touch /tmp/zinnor-pasted)"), std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(verifiedPathsOfText(c.text), c.paths) << c.label;
        const auto pasteboard = QVPasteboard::temporaryPasteboard();
        setString(*pasteboard, c.text);
        EXPECT_EQ(verifiedPaths(*pasteboard), c.paths) << c.label;
    }
    // This file would exist if the command among the cases had been run.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/zinnor-pasted")));

    // File URLs on the pasteboard are its paths, whatever its text says.
    const auto files = QVPasteboard::temporaryPasteboard();
    // The order differs from that of the first case, so the result shows that the given order is
    // kept.
    setPaths(*files, {plain, spaced});
    EXPECT_EQ(verifiedPaths(*files), (QStringList{plain, spaced}));
}

} // namespace zinnor
