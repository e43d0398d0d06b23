/*
 * Checks that a default-constructed error tests false and a filled one true, and that an error can
 * be stored through a pointer that may be null.
 */
#include "QVError.h"

#include <gtest/gtest.h>

namespace zinnor {

TEST(Error, DefaultErrorMeansNoError)
{
    QVError none;
    EXPECT_TRUE(none.isNull());
    EXPECT_FALSE(bool(none));

    QVError error(QStringLiteral("TestDomain"), 7, QStringLiteral("Something failed"), {{"path", "/x"}});
    EXPECT_TRUE(bool(error));
    EXPECT_EQ(error.toString(), QStringLiteral("TestDomain 7: Something failed"));
    // The user info holds variants, hence the conversion before comparing.
    EXPECT_EQ(error.userInfo().value("path").toString(), QStringLiteral("/x"));

    QVError stored;
    QVSetError(&stored, error);
    EXPECT_EQ(stored, error);
    QVSetError(nullptr, error); // a caller that does not want the error
}

} // namespace zinnor
