// Items ask a configuration for their enabled state and aliases: in the
// clipboard tests a plain store answers for all of them, set before the
// first test runs.
#include "QVZRPlainItemStore.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

class PlainItemStore : public ::testing::Environment
{
public:
    void SetUp() override { QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>()); }
};

const ::testing::Environment *const plainItemStore = ::testing::AddGlobalTestEnvironment(new PlainItemStore);

} // namespace

} // namespace zinnor
