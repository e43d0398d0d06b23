// The forced crash log through the program's interposed throw entry, which
// this test program links as zinnor does.
#include "QVZRExceptionCrasher.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace zinnor {

namespace zinnortest {
struct PlainValue
{
    int value = 0;
};
class ConfigurationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
// A second base before std::exception: the exception lies inside the object.
struct Tagged
{
    long tag = 7;
    virtual ~Tagged() = default;
};
class TaggedError : public Tagged, public std::logic_error
{
public:
    using std::logic_error::logic_error;
};
} // namespace zinnortest

TEST(ExceptionCrasher, DescribesTheTypeAndTheReason)
{
    std::logic_error logic("boom");
    zinnortest::ConfigurationError configuration("no rules");
    zinnortest::TaggedError tagged("inner");
    zinnortest::PlainValue plain;
    int number = 3;
    EXPECT_EQ(QVZRExceptionCrasher::describeException(&logic, &typeid(logic)), QStringLiteral("std::logic_error boom"));
    EXPECT_EQ(QVZRExceptionCrasher::describeException(&configuration, &typeid(configuration)),
              QStringLiteral("zinnor::zinnortest::ConfigurationError no rules"));
    EXPECT_EQ(QVZRExceptionCrasher::describeException(&tagged, &typeid(tagged)),
              QStringLiteral("zinnor::zinnortest::TaggedError inner"));
    // No std::exception: the type alone.
    EXPECT_EQ(QVZRExceptionCrasher::describeException(&plain, &typeid(plain)),
              QStringLiteral("zinnor::zinnortest::PlainValue"));
    EXPECT_EQ(QVZRExceptionCrasher::describeException(&number, &typeid(number)), QStringLiteral("int"));
}

TEST(ExceptionCrasher, ThrowsReachTheirHandlersWhileOff)
{
    ASSERT_FALSE(QVZRExceptionCrasher::isForcingCrashLog());
    try {
        throw zinnortest::ConfigurationError("caught");
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "caught");
    }
    // A throw inside the C++ library passes the interposed entry as well.
    std::vector<int> empty;
    EXPECT_THROW(empty.at(1), std::out_of_range);
    EXPECT_THROW(std::stoi("not a number"), std::invalid_argument);
}

TEST(ExceptionCrasherDeathTest, ThrowEndsTheProcessBeforeAnyHandler)
{
    EXPECT_DEATH(
        {
            QVZRExceptionCrasher::forceCrashLog();
            try {
                throw std::logic_error("boom");
            } catch (...) { }
        },
        "std::logic_error boom");
}

TEST(ExceptionCrasherDeathTest, ThrowInsideASharedLibraryEndsTheProcess)
{
    // std::vector::at throws from inside the shared C++ library, which finds
    // the program's exported throw entry.
    EXPECT_DEATH(
        {
            QVZRExceptionCrasher::forceCrashLog();
            try {
                std::vector<int> empty;
                (void)empty.at(1);
            } catch (...) { }
        },
        "std::out_of_range");
}

} // namespace zinnor
