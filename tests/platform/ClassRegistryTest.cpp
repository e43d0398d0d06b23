/*
 * Checks that a class registry makes objects from a stored name or from a type, and makes nothing
 * for names it does not know. The factories are held statically for each set of template
 * arguments, so registrations last from one test to the next.
 */
#include "QVClassRegistry.h"

#include <gtest/gtest.h>

namespace zinnor {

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
    // The int in ShapeRegistry's arguments is what create() hands on to the factory: the 3 below
    // becomes the size.
    ShapeRegistry::registerClass(QStringLiteral("Square"), [](int size) { return std::make_shared<Square>(size); });
    auto shape = ShapeRegistry::create(QStringLiteral("Square"), 3);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->className(), QStringLiteral("Square"));
    EXPECT_EQ(shape->size, 3);
    EXPECT_TRUE(ShapeRegistry::contains(QStringLiteral("Square")));
    // Circle is registered by the next test in this same registry, so this check has to run before
    // it.
    EXPECT_EQ(ShapeRegistry::create(QStringLiteral("Circle"), 1), nullptr);
    EXPECT_TRUE(ShapeRegistry::classNames().contains(QStringLiteral("Square")));
}

namespace {
struct Circle : Shape
{
    explicit Circle(int s) { size = s; }
    static QString staticClassName() { return QStringLiteral("Circle"); }
    QString className() const override { return staticClassName(); }
};
// A subclass that keeps its superclass's name stands in for it.
struct LargeCircle : Circle
{
    // Ten times the size tells the two classes apart where the name cannot: create<Circle>(2)
    // gives 2 from Circle's factory and 20 from this one.
    explicit LargeCircle(int s)
        : Circle(s * 10)
    { }
};
} // namespace

TEST(ClassRegistry, RegistersAndMakesByTypeUnderTheStaticClassName)
{
    ShapeRegistry::registerClass<Circle>([](int size) { return std::make_shared<Circle>(size); });
    EXPECT_TRUE(ShapeRegistry::contains<Circle>());
    EXPECT_TRUE(ShapeRegistry::contains(QStringLiteral("Circle")));
    // By type and by the stored name alike.
    for (const std::shared_ptr<Shape> &shape :
         {ShapeRegistry::create<Circle>(2), ShapeRegistry::create(QStringLiteral("Circle"), 2)}) {
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->className(), QStringLiteral("Circle"));
        EXPECT_EQ(shape->size, 2);
    }

    // Registering again under the same name replaces the factory.
    ShapeRegistry::registerClass<LargeCircle>([](int size) { return std::make_shared<LargeCircle>(size); });
    const std::shared_ptr<Shape> replaced = ShapeRegistry::create<Circle>(2);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->size, 20);
    EXPECT_EQ(replaced->className(), QStringLiteral("Circle"));
}

TEST(ClassRegistry, UnknownNamesAndUnregisteredTypesMakeNothing)
{
    using Registry = QVClassRegistry<Shape>;
    // Registry takes no factory arguments, which makes it a different type from ShapeRegistry with
    // factories of its own. Circle is therefore unknown here even after the test above.
    EXPECT_FALSE(Registry::contains<Circle>());
    EXPECT_EQ(Registry::create<Circle>(), nullptr);
    for (const QString &name : {QString(), QStringLiteral("circle"), QStringLiteral("Circle "), QStringLiteral("Oval")})
        EXPECT_EQ(Registry::create(name), nullptr) << name.toStdString();
    Registry::registerClass<Circle>([] { return std::make_shared<Circle>(1); });
    // Names are matched exactly, case and all.
    EXPECT_TRUE(Registry::create<Circle>());
    EXPECT_EQ(Registry::create(QStringLiteral("circle")), nullptr);
}

} // namespace zinnor
