#include "QVAbbreviationRelevance.h"

#include <QString>
#include <gtest/gtest.h>

namespace zinnor {

TEST(Relevance, RaisesTheScoreByUseHabitAndRecentAccess)
{
    const struct
    {
        qint64 useCount;
        qint64 habitPlace;
        qint64 seconds;
        const char *expected;
    } cases[] = {
        {0, 0, -1, "0.50000"}, // no habits, no recorded access
        {1, 0, -1, "0.77778"}, // 0.5 + 0.5 * (1 - 0.8 / 1.8)
        {0, 1, -1, "2.50000"}, // a habit ranks above everything without one
        {0, 0, 10, "1.50000"}, // used just now
        {0, 0, 0, "1.50000"}, // ...from 0
        {0, 0, 29, "1.50000"}, // ...to 29 seconds
        {0, 0, 30, "0.97500"}, // then fading over ten minutes
        {0, 0, 300, "0.75000"}, // half way
        {0, 0, 599, "0.50083"}, // almost gone
        {0, 0, 600, "0.50000"}, // gone
        {0, 0, 100000, "0.50000"}, // long ago
        {0, 3, 10, "4.50000"}, // the habit decides, not the access
        {1, 1, -1, "2.77778"}, // a habit on top of the use count
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QString::number(QVAbbreviationRelevance(c.useCount, c.habitPlace, c.seconds, 0.5f, 1.0f), 'f', 5),
                  QLatin1String(c.expected))
            << c.useCount << " " << c.habitPlace << " " << c.seconds;
    }
}

TEST(Relevance, MultipliesTheScoreByTheBaseRating)
{
    EXPECT_EQ(QVAbbreviationRelevance(0, 0, -1, 0.5f, 0.5f), 0.25f);
    EXPECT_EQ(QVAbbreviationRelevance(0, 0, -1, 0.9f, 1.0f), 0.9f);
    // More uses come ever closer to 1 without reaching it.
    const float many = QVAbbreviationRelevance(1000, 0, -1, 0.5f, 1.0f);
    EXPECT_GT(many, QVAbbreviationRelevance(10, 0, -1, 0.5f, 1.0f));
    EXPECT_LT(many, 1.0f);
}

} // namespace zinnor
