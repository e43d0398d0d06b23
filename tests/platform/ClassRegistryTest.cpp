#include "QVClassRegistry.h"

#include <gtest/gtest.h>

namespace {
struct Shape
{
    virtual ~Shape() = default;
    virtual QString className() const = 0;
    int size = 0;
};
struct Square : Shape
{
    explicit Square(int s) { size = s; }
    QString className() const override { return QStringLiteral("Square"); }
};
using ShapeRegistry = QVClassRegistry<Shape, int>;
} // namespace

TEST(ClassRegistry, CreatesRegisteredClassesByNameAndNullForUnknown)
{
    ShapeRegistry::registerClass(QStringLiteral("Square"), [](int size) { return std::make_shared<Square>(size); });
    auto shape = ShapeRegistry::create(QStringLiteral("Square"), 3);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->className(), QStringLiteral("Square"));
    EXPECT_EQ(shape->size, 3);
    EXPECT_TRUE(ShapeRegistry::contains(QStringLiteral("Square")));
    EXPECT_EQ(ShapeRegistry::create(QStringLiteral("Circle"), 1), nullptr);
    EXPECT_TRUE(ShapeRegistry::classNames().contains(QStringLiteral("Square")));
}
