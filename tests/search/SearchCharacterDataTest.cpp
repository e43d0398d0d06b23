#include "QVSearchCharacters.h"
#include "QVStringExtensions.h"
#include "QVZRSearchCharacterData.h"

#include <gtest/gtest.h>

namespace zinnor {

TEST(SearchCharacterData, GivesTheStoredDisplayNameForEveryRange)
{
    // "ﬁle" precomposes to "file": the item searches "file" but shows its name.
    const QString name = QStringLiteral("\uFB01le Sharing");
    const QByteArray characters = normalizedCharacterData(name);
    const QVZRSearchCharacterData data(characters, name);
    EXPECT_EQ(data.length(), characters.size());
    EXPECT_EQ(data.bytes()[0], characters[0]);
    EXPECT_EQ(data.displayName(), name);
    for (const auto &[location, length] : {std::pair{0, 4}, std::pair{5, 7}, std::pair{0, 0}, std::pair{100, 3}}) {
        EXPECT_EQ(data.displayNameWithCharactersInRange(location, length, false), name);
        EXPECT_EQ(data.displayNameWithCharactersInRange(location, length, true), name);
    }
    // Plain characters give the range itself.
    EXPECT_EQ(displayNameWithCharactersInRange(characters, 0, 4, false), QStringLiteral("file"));
}

} // namespace zinnor
