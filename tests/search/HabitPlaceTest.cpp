#include "QVAbbreviationMatcher.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace zinnor {

// The compared look-up of small habit tables answers as the hashed one, for
// tables below, at and above the size where it switches, and for keys that
// share their length or prefix with the stored ones.
TEST(HabitPlace, AnswersAsTheHashedLookUp)
{
    QRandomGenerator random(5);
    auto makeKey = [&random] {
        QString key = QStringLiteral("QVZRPathItem:~/");
        const int length = 1 + int(random.bounded(4));
        for (int i = 0; i < length; ++i)
            key += QChar(u'a' + char16_t(random.bounded(3)));
        return key;
    };
    for (int size = 0; size <= 12; ++size) {
        for (int round = 0; round < 50; ++round) {
            QVHabitTable places;
            while (places.size() < size)
                places.insert(makeKey(), 1 + random.bounded(6));
            for (int probe = 0; probe < 20; ++probe) {
                const QString key = makeKey();
                ASSERT_EQ(QVHabitPlace(places, key), places.value(key, 0)) << size << key.toStdString();
            }
            for (auto it = places.cbegin(); it != places.cend(); ++it)
                ASSERT_EQ(QVHabitPlace(places, it.key()), it.value());
        }
    }
}

} // namespace zinnor
