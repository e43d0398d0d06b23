/*
 * Checks how an identifier string becomes an icon: parsed characters and fonts, emoji, Font
 * Awesome glyphs, bundle images, desktop applications, image files and data URLs. The two parsing
 * tests call static functions and need no set-up, while the others share a fixture that installs a
 * resource bundle, resets the shared provider and offers one look-up helper. Test images are flat
 * colours, so the colour at the centre tells which source answered. The provider, the resource
 * bundle and the home folder outlive a test, so what a test changes in them has to be put back.
 */
#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVEmoji.h"
#include "QVFontAwesome.h"
#include "QVIconProvider.h"
#include "QVIconTheme.h"

#include "TestPaths.h"
#include "TestSupport.h"
#include "icons/IconTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zinnor {

using IconTest::centreColour;
using IconTest::FixtureTheme;
using IconTest::inkPixels;
using IconTest::solidImage;

namespace {

// Some pixel whose colour channels differ: a coloured (not black) drawing.
bool hasColour(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Nearly transparent edge pixels are skipped, as their colour is unreliable. Two
            // comparisons are enough: if red equals green and green equals blue, the pixel is
            // grey.
            if (qAlpha(pixel) > 128 && (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel)))
                return true;
        }
    }
    return false;
}

TEST(CharacterIconIdentifier, NamesTheCharacterAndTheFont)
{
    struct Case
    {
        QString identifier;
        QString character;
        QString font; // null: none
    };
    const QList<Case> cases = {
        {QStringLiteral("character:?"), QStringLiteral("?"), QString()},
        {QStringLiteral("character:??font=Menlo"), QStringLiteral("?"), QStringLiteral("Menlo")},
        {QStringLiteral("character:a?font=Helvetica%20Neue"), QStringLiteral("a"), QStringLiteral("Helvetica Neue")},
        {QStringLiteral("character:a"), QStringLiteral("a"), QString()},
        {QStringLiteral("character:abc"), QStringLiteral("a"), QString()},
        {QStringLiteral("character:a?size=3&font=First&font=Second"), QStringLiteral("a"), QStringLiteral("First")},
        {QStringLiteral("character:a?font=A%26B"), QStringLiteral("a"), QStringLiteral("A&B")},
        {QStringLiteral("character:??"), QStringLiteral("?"), QString()},
        {QStringLiteral("character:?font=Menlo"), QStringLiteral("?"), QStringLiteral("Menlo")},
        {QStringLiteral("character:e\u0301?font=X"), QStringLiteral("e\u0301"), QStringLiteral("X")},
        {QStringLiteral("character:\U0001F44D\U0001F3FD"), QStringLiteral("\U0001F44D\U0001F3FD"), QString()},
    };
    for (const Case &c : cases) {
        const QVIconProvider::CharacterIcon parsed = QVIconProvider::characterIconOfIdentifier(c.identifier);
        EXPECT_EQ(parsed.character, c.character) << c.identifier.toStdString();
        EXPECT_EQ(parsed.fontName, c.font) << c.identifier.toStdString();
        // QString compares null and empty as equal, so the check above cannot tell "no font" from
        // "empty font". This one can.
        EXPECT_EQ(parsed.fontName.isNull(), c.font.isNull()) << c.identifier.toStdString();
    }
}

// Builds identifiers and parses them back, so the two directions cannot drift apart. A character
// that already is an identifier comes back unchanged rather than prefixed twice. A null font adds
// no query while an empty one adds "?font=", and without a character there is no identifier, even
// when a font is given.
TEST(CharacterIconIdentifier, IsMadeFromACharacterAndAFontAndReadBack)
{
    struct Case
    {
        QString character;
        QString font;
        QString identifier;
    };
    const QList<Case> cases = {
        {QStringLiteral("a"), QStringLiteral("Helvetica Neue"), QStringLiteral("character:a?font=Helvetica%20Neue")},
        {QStringLiteral("character:a"), QString(), QStringLiteral("character:a")},
        {QStringLiteral("a"), QString(), QStringLiteral("character:a")},
        {QStringLiteral("?"), QStringLiteral("Menlo"), QStringLiteral("character:??font=Menlo")},
        {QStringLiteral("a"), QStringLiteral(""), QStringLiteral("character:a?font=")},
        {QStringLiteral("\u00e9"), QStringLiteral("DejaVu Serif"),
         QStringLiteral("character:\u00e9?font=DejaVu%20Serif")},
        {QString(), QStringLiteral("Menlo"), QString()},
        {QStringLiteral(""), QString(), QString()},
    };
    for (const Case &c : cases) {
        const QString identifier = QVIconProvider::identifierForCharacterIconWithCharacter(c.character, c.font);
        EXPECT_EQ(identifier, c.identifier) << c.character.toStdString();
        // Null has to be told from empty here too, since the equality above accepts either.
        EXPECT_EQ(identifier.isNull(), c.identifier.isNull()) << c.character.toStdString();
        // Nothing can be read back from a null identifier, and the input "character:a" would parse
        // to "a", which is not the string that went in.
        if (identifier.isNull() || c.character.startsWith(QLatin1String("character:")))
            continue;
        const QVIconProvider::CharacterIcon parsed = QVIconProvider::characterIconOfIdentifier(identifier);
        EXPECT_EQ(parsed.character, c.character);
        EXPECT_EQ(parsed.fontName, c.font);
    }
    // The prefix alone is enough, even with no character behind it, but it must stand at the very
    // start and in lower case.
    EXPECT_TRUE(QVIconProvider::isCharacterIconIdentifier(QStringLiteral("character:")));
    EXPECT_FALSE(QVIconProvider::isCharacterIconIdentifier(QStringLiteral("Character:a")));
    EXPECT_FALSE(QVIconProvider::isCharacterIconIdentifier(QStringLiteral(" character:a")));
}

// Pixels drawn mostly opaque: the glyph and the frame's line, not its light fill.
int darkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 100;
    }
    return count;
}

// Identifier icons with the program's resources, the fixture theme and a
// resource bundle of the test's own.
class IconIdentifiers : public ::testing::Test
{
protected:
    // The images are written before the bundle over their folder is opened. A failed ASSERT here
    // makes gtest skip the test body, so the tests may rely on testBundle being set.
    void SetUp() override
    {
        QVBundle::setResourceBundle(QVBundle::bundleWithPath(QVTest::resourceFolder()));
        QVIconProvider::sharedInstance().resetForTesting();
        QDir().mkpath(folder.path() + QStringLiteral("/main"));
        // Red is filed under an application's identifier and blue under the badge's name, so a
        // look-up of "test.missing.app:Badge" shows by its colour which part was used.
        ASSERT_TRUE(solidImage(32, Qt::red).save(folder.path() + QStringLiteral("/main/test.missing.app.png")));
        ASSERT_TRUE(solidImage(32, Qt::blue).save(folder.path() + QStringLiteral("/main/Badge.png")));
        testBundle = QVBundle::bundleWithPath(folder.path() + QStringLiteral("/main"), true);
        ASSERT_TRUE(testBundle);
    }
    // Both settings are shared by the whole process: without this, later tests would find icons
    // kept from here and a bundle they did not choose.
    void TearDown() override
    {
        QVIconProvider::sharedInstance().resetForTesting();
        QVBundle::setResourceBundle(nullptr);
    }

    // Leaving out the bundle means the program's resource bundle as it is at the time of the call,
    // so SetUp must have run.
    static QVIconImage icon(const QString &identifier, std::shared_ptr<QVBundle> bundle = nullptr)
    {
        return QVIconProvider::sharedInstance().iconForIdentifier(identifier,
                                                                  bundle ? bundle : QVBundle::resourceBundle());
    }

    // The members are built before SetUp and destroyed after TearDown, so the theme and the folder
    // exist for as long as the provider may look into them.
    FixtureTheme theme;
    QTemporaryDir folder;
    std::shared_ptr<QVBundle> testBundle;
};

// Covers the drawn look of character icons and the fallback for a font that is not installed. The
// DejaVu Serif and Sans checks need fonts that really differ: if both were absent, both icons
// would fall back to the system font and compare equal.
TEST_F(IconIdentifiers, CharacterIconsDrawInTheNamedFontOrFallBackToTheSystemFont)
{
    const QVIconImage plain = icon(QStringLiteral("character:?"));
    ASSERT_FALSE(plain.isNull());
    EXPECT_TRUE(plain.isTemplate());
    EXPECT_EQ(plain.size(), QSize(16, 16));
    EXPECT_EQ(plain.representations().size(), 2);
    // Bordered: the frame has ink at the edge, the glyph in the middle.
    EXPECT_GT(qAlpha(plain.image().pixel(8, 0)), 0);
    // A space draws the frame and no glyph. The real icon must have over 10 more dark pixels than
    // this, which proves that a character was drawn inside the border.
    const QVIconImage frame
        = QVIconImage::drawnFromImage(characterImageWithSize(QStringLiteral(" "), QSizeF(16, 16), QString(), true));
    EXPECT_GT(darkPixels(plain.image(2.0)), darkPixels(frame.image(2.0)) + 10);

    QVTest::LogCapture log;
    const QVIconImage menlo = icon(QStringLiteral("character:??font=Menlo"));
    ASSERT_FALSE(menlo.isNull());
    // On a machine that has Menlo there is no fallback to observe, so these checks apply only
    // where it is absent.
    if (!QFontDatabase::hasFamily(QStringLiteral("Menlo"))) {
        EXPECT_EQ(menlo, plain);
        EXPECT_EQ(log.count(QStringLiteral("Unable to load font with name \"Menlo\", reverting to system font")), 1);
    }
    // Another character in the same absent font must not repeat the message. At most one also
    // holds where the font is installed and nothing is logged.
    icon(QStringLiteral("character:m?font=Menlo"));
    EXPECT_LE(log.count(QStringLiteral("Unable to load font with name \"Menlo\", reverting to system font")), 1);

    const QVIconImage serif = icon(QStringLiteral("character:a?font=DejaVu%20Serif"));
    const QVIconImage sans = icon(QStringLiteral("character:a?font=DejaVu%20Sans"));
    ASSERT_FALSE(serif.isNull());
    EXPECT_NE(serif, sans);
    EXPECT_NE(icon(QStringLiteral("character:a")), icon(QStringLiteral("character:b")));
    // Only the first character is drawn, so the longer text gives the same picture.
    EXPECT_EQ(icon(QStringLiteral("character:a")), icon(QStringLiteral("character:abc")));
}

// An emoji brings its own colours, so the icon is not a template. Only the start of the text
// matters: words after the emoji change nothing, and the "character:" prefix leads to the same
// icon instead of a framed glyph.
TEST_F(IconIdentifiers, EmojiAtTheStartGiveTheEmojiIcon)
{
    const QVIconImage smile = icon(QStringLiteral("\U0001F600"));
    ASSERT_FALSE(smile.isNull());
    EXPECT_FALSE(smile.isTemplate());
    EXPECT_EQ(smile.size(), QSize(16, 16));
    EXPECT_TRUE(hasColour(smile.image(2.0)));
    EXPECT_EQ(icon(QStringLiteral("\U0001F600 and some words")), smile);
    EXPECT_EQ(icon(QStringLiteral("character:\U0001F600")), smile);
    EXPECT_NE(icon(QStringLiteral("\U0001F44D")), smile);
}

// The reference icons are made on the main thread, then four workers make the same ones while that
// thread is blocked. The list includes a font that does not exist, so the fallback has to work on
// a worker as well.
TEST_F(IconIdentifiers, TextIconsAreDrawnOnTheCallingThreadAlike)
{
    const QStringList identifiers = {
        QStringLiteral("\U0001F600"),
        QStringLiteral("character:a"),
        QStringLiteral("character:W?font=DejaVu%20Serif"),
        QStringLiteral("character:e\u0301?font=Missing%20Font%20For%20Threads"),
    };
    QList<QVIconImage> expected;
    for (const QString &identifier : identifiers) {
        expected.append(icon(identifier));
        ASSERT_FALSE(expected.last().isNull()) << identifier.toStdString();
    }
    // Forgets the icons just made. Otherwise the workers would be handed the kept ones and draw
    // nothing themselves.
    QVIconProvider::sharedInstance().resetForTesting();
    // The main thread waits below and answers nothing: text icons need it not.
    QVIconTheme::setMainThreadWaitLimitForTesting(100);
    // The list is sized before the threads start, so the references they hold stay valid. Each
    // worker appends to its own element, which makes a lock unnecessary.
    std::vector<QList<QVIconImage>> results(4);
    std::vector<std::thread> workers;
    for (QList<QVIconImage> &result : results) {
        workers.emplace_back([&result, &identifiers] {
            for (const QString &identifier : identifiers)
                result.append(icon(identifier));
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    // The limit is process-wide and this fixture's TearDown does not touch it, so it is put back
    // here, once the workers have ended.
    QVIconTheme::setMainThreadWaitLimitForTesting(0);
    for (const QList<QVIconImage> &result : results)
        EXPECT_EQ(result, expected);
}

// The name, the name with "fa-" in front and the glyph character itself must all give one icon. An
// unknown or empty name gives a null icon, not a placeholder. Where the font is missing the test
// is skipped, as there would be nothing to draw.
TEST_F(IconIdentifiers, FontAwesomeGlyphsByNameOrCharacter)
{
    if (!QVFontAwesomeFontIsAvailable())
        GTEST_SKIP() << "the Font Awesome font is not installed";
    const QVIconImage star = icon(QStringLiteral("font-awesome:star"));
    ASSERT_FALSE(star.isNull());
    EXPECT_GT(inkPixels(star.image()), 0);
    EXPECT_EQ(icon(QStringLiteral("font-awesome:fa-star")), star);
    EXPECT_EQ(icon(QStringLiteral("font-awesome:\uf005")), star);
    EXPECT_NE(icon(QStringLiteral("font-awesome:music")), star);
    EXPECT_TRUE(icon(QStringLiteral("font-awesome:no-such-glyph")).isNull());
    EXPECT_TRUE(icon(QStringLiteral("font-awesome:")).isNull());
    EXPECT_EQ(QVFontAwesomeCharacterForIdentifier(QStringLiteral("star")), QStringLiteral("\uf005"));
    EXPECT_TRUE(QVIsFontAwesomeGlyph(QStringLiteral("\uf005")));
    EXPECT_FALSE(QVIsFontAwesomeGlyph(QStringLiteral("a")));
    EXPECT_FALSE(QVIsFontAwesomeGlyph(QString()));
}

// For "application:badge" the part before the colon is looked up, so the red image answers and the
// blue badge does not. A plain name is sought in the given bundle, then among the program's
// images, then in the theme.
TEST_F(IconIdentifiers, ABadgeOfAMissingApplicationLooksUpTheApplicationPart)
{
    const QVIconImage badged = icon(QStringLiteral("test.missing.app:Badge"), testBundle);
    EXPECT_EQ(centreColour(badged.image()), QColor(Qt::red));
    EXPECT_EQ(badged.size(), QSize(16, 16));
    EXPECT_EQ(centreColour(icon(QStringLiteral("Badge"), testBundle).image()), QColor(Qt::blue));
    // Not in the bundle: the program's images, then the theme.
    EXPECT_EQ(icon(QStringLiteral("NotFoundTemplate"), testBundle),
              QVIconImage::fromFile(QVTest::resourceFolder() + QStringLiteral("/NotFoundTemplate.png")).smallIcon());
    EXPECT_EQ(centreColour(icon(QStringLiteral("zinnor-fixture-app"), testBundle).image()), QColor(255, 128, 0));
    // The theme does have the part after the colon, yet the result is null: the look-up does not
    // fall back to the badge when the application part is not found.
    EXPECT_TRUE(icon(QStringLiteral("other.missing.app:zinnor-fixture-app"), testBundle).isNull());
}

TEST_F(IconIdentifiers, ApplicationsBundlesAndImageFiles)
{
    const QString applications = QVTest::homePath() + QStringLiteral("/.local/share/applications");
    ASSERT_TRUE(QVTest::writeFile(applications + QStringLiteral("/org.zinnor.Fixture.desktop"),
                                  "[Desktop Entry]\nType=Application\nName=Fixture\nExec=true\n"
                                  "Icon=zinnor-fixture-app\n"));
    // The desktop file has only just been written, so a list of applications read earlier would
    // not contain it.
    QVDesktopApplications::invalidateCache();
    const QString bundle = folder.path() + QStringLiteral("/Thing.bundle");
    ASSERT_TRUE(
        QVTest::writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict/></plist>"));
    QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
    ASSERT_TRUE(solidImage(32, Qt::green).save(bundle + QStringLiteral("/Contents/Resources/Star.png")));
    QDir(QVTest::homePath()).mkpath(QStringLiteral("pictures"));
    ASSERT_TRUE(solidImage(64, Qt::cyan).save(QVTest::homePath() + QStringLiteral("/pictures/ShapeTemplate.png")));

    struct Case
    {
        QString identifier;
        QColor colour; // invalid: no icon
        bool isTemplate;
    };
    // An application is found by its identifier or by the path of its desktop file. After a
    // bundle's path, a colon names an image inside that bundle, and a missing or empty name gives
    // no icon. A leading "~" stands for the home folder, and the file name ending in "Template"
    // makes the icon a template.
    const QList<Case> cases = {
        {QStringLiteral("org.zinnor.Fixture"), QColor(255, 128, 0), false},
        {applications + QStringLiteral("/org.zinnor.Fixture.desktop"), QColor(255, 128, 0), false},
        {bundle + QStringLiteral(":Star"), Qt::green, false},
        {bundle + QStringLiteral(":Missing"), {}, false},
        {bundle + QStringLiteral(":"), {}, false},
        {QStringLiteral("~/pictures/ShapeTemplate.png"), Qt::cyan, true},
        {QVTest::homePath() + QStringLiteral("/pictures/ShapeTemplate.png"), Qt::cyan, true},
        {QStringLiteral("~/pictures/missing.png"), {}, false},
        {QStringLiteral("no-such-image"), {}, false},
        {QString(), {}, false},
    };
    for (const Case &c : cases) {
        const QVIconImage found = icon(c.identifier);
        // An invalid colour marks a case that must find nothing, so one comparison covers both
        // outcomes.
        EXPECT_EQ(!found.isNull(), c.colour.isValid()) << c.identifier.toStdString();
        if (found.isNull())
            continue;
        EXPECT_EQ(found.size(), QSize(16, 16)) << c.identifier.toStdString();
        EXPECT_EQ(centreColour(found.image(2.0)), c.colour) << c.identifier.toStdString();
        EXPECT_EQ(found.isTemplate(), c.isTemplate) << c.identifier.toStdString();
    }
    // The home folder is shared with other tests. The file goes first and the cache after it, or
    // the cache could be filled again with the removed application.
    QFile::remove(applications + QStringLiteral("/org.zinnor.Fixture.desktop"));
    QVDesktopApplications::invalidateCache();
    QDir(QVTest::homePath() + QStringLiteral("/pictures")).removeRecursively();
}

// A data URL carries its image and is decoded on the spot, while web addresses must give null and
// cause no connection. A listening socket on the loopback interface acts as the witness for that.
TEST_F(IconIdentifiers, DataURLsDecodeAndWebURLsAreNeverFetched)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    solidImage(5, Qt::red).save(&buffer, "PNG");
    const QVIconImage data = icon(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
    EXPECT_EQ(data.size(), QSize(5, 5)); // its own size
    EXPECT_EQ(centreColour(data.image()), QColor(Qt::red));

    // A server on this machine that would see any attempt to fetch.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(server, 0);
    // The zeroed address leaves the port at 0, which lets the system choose a free one. After
    // bind, getsockname reports the chosen port for use in the URLs.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(server, 4), 0);
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length), 0);
    const QString location = QStringLiteral("127.0.0.1:%1/icon.png").arg(ntohs(address.sin_port));
    for (const QString &identifier : {QStringLiteral("http://") + location, QStringLiteral("https://") + location,
                                      QStringLiteral("http:icon.png"), QStringLiteral("data:image/png;base64,@@")})
        EXPECT_TRUE(icon(identifier).isNull()) << identifier.toStdString();
    // A fetch could be started asynchronously, so the event loop gets time to run before the
    // socket is asked.
    QVTest::spinEventLoop(100);
    // The system completes connections into the listen queue by itself, so an earlier attempt
    // would still be waiting here. A negative result means that none came.
    const int connection = ::accept(server, nullptr, nullptr);
    EXPECT_LT(connection, 0) << "an identifier was fetched";
    if (connection >= 0)
        ::close(connection);
    ::close(server);
}

// A second bundle with a green "Badge" still yields the blue icon, because the first answer is
// kept under the identifier without regard to the bundle. A failed look-up is not kept, so an icon
// that joins the theme later is found.
TEST_F(IconIdentifiers, IconsAreKeptByIdentifierAloneAndFailuresAreTriedAgain)
{
    EXPECT_EQ(centreColour(icon(QStringLiteral("Badge"), testBundle).image()), QColor(Qt::blue));
    QTemporaryDir other;
    ASSERT_TRUE(solidImage(32, Qt::green).save(other.path() + QStringLiteral("/Badge.png")));
    EXPECT_EQ(centreColour(icon(QStringLiteral("Badge"), QVBundle::bundleWithPath(other.path())).image()),
              QColor(Qt::blue));

    EXPECT_TRUE(icon(QStringLiteral("zinnor-late-icon")).isNull());
    theme.setIcon(QStringLiteral("zinnor-late-icon"), Qt::green);
    EXPECT_EQ(centreColour(icon(QStringLiteral("zinnor-late-icon")).image()), QColor(Qt::green));
}

} // namespace

} // namespace zinnor
