/*
 * Checks the free helper functions of QVApplicationUtilities.h by comparing their results with
 * literal strings. The name, domain and index file cases need nothing but their arguments. The
 * sound cases also use the shared user defaults and real files on disk, and the number cases use
 * the process-wide default locale, so those two tests put the shared state back before they end.
 * Within the sound test the steps build on each other: each one overwrites the same defaults key
 * before asking for a path.
 */
#include "QVApplicationUtilities.h"
#include "QVUserDefaults.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A minimal element type for QVZRUniqueName, which is given a list of shared pointers to such
// objects and a raw pointer to the one being named.
struct Named
{
    QString value;
    QString name() const { return value; }
};

// Opening for writing creates the file, or empties an existing one, and the QFile destructor
// closes it. QFile does not create folders, so callers make the parent folder first.
void touch(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

} // namespace

TEST(ApplicationUtilities, UniqueNameSkipsTakenNamesButNotTheNamedObject)
{
    const auto plain = std::make_shared<Named>(Named{QStringLiteral("Rule")});
    const auto second = std::make_shared<Named>(Named{QStringLiteral("Rule 2")});
    const auto other = std::make_shared<Named>(Named{QStringLiteral("rule 3")});
    const QList<std::shared_ptr<Named>> objects = {plain, second, other};
    // With no object to exempt, "Rule" and "Rule 2" are both taken and numbering goes on to 3. The
    // existing "rule 3" does not block "Rule 3", because names are compared with case.
    EXPECT_EQ(QVZRUniqueName(QStringLiteral("Rule"), static_cast<const Named *>(nullptr), objects),
              QStringLiteral("Rule 3"));
    // The object being named already holds "Rule", and its own name is no conflict, so no number
    // is added.
    EXPECT_EQ(QVZRUniqueName(QStringLiteral("Rule"), plain.get(), objects), QStringLiteral("Rule"));
    EXPECT_EQ(QVZRUniqueName(QStringLiteral("New"), plain.get(), objects), QStringLiteral("New"));
}

TEST(ApplicationUtilities, PersonNames)
{
    const QString none;
    // The company stands in when there is no name part; the next case shows that a middle name
    // alone is enough to keep it out.
    EXPECT_EQ(QVZRComposePersonName(none, none, none, none, none, QStringLiteral("ACME"), false),
              QStringLiteral("ACME"));
    EXPECT_EQ(QVZRComposePersonName(none, none, QStringLiteral("Mid"), none, none, QStringLiteral("ACME"), false),
              QStringLiteral("Mid"));
    // The last argument puts the last name before the first, while the prefix and suffix stay at
    // the two ends.
    EXPECT_EQ(QVZRComposePersonName(QStringLiteral("Dr."), QStringLiteral("Ada"), none, QStringLiteral("Lovelace"),
                                    QStringLiteral("Jr."), none, true),
              QStringLiteral("Dr. Lovelace Ada Jr."));
    EXPECT_EQ(QVZRComposePersonName(none, QStringLiteral("Ada"), none, QStringLiteral("Lovelace"), none, none, false),
              QStringLiteral("Ada Lovelace"));
    // isNull() is stricter than a comparison with an empty string, since Qt treats null and empty
    // strings as equal there.
    EXPECT_TRUE(QVZRComposePersonName(none, none, none, none, none, none, false).isNull());

    // A missing middle part must not leave a double space.
    EXPECT_EQ(QVZRJoinNameParts(QStringLiteral("a"), QString(), QStringLiteral("c"), false), QStringLiteral("a c"));
    EXPECT_EQ(QVZRJoinNameParts(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), true),
              QStringLiteral("c a b"));
    EXPECT_EQ(QVZRJoinNameParts(QString(), QString(), QString(), true), QStringLiteral(""));
}

TEST(ApplicationUtilities, Domains)
{
    EXPECT_EQ(QVZREmailDomain(QStringLiteral("someone@example.com")), QStringLiteral("example.com"));
    // The split is at the first at sign, so everything after it, a second one included, is kept.
    EXPECT_EQ(QVZREmailDomain(QStringLiteral("a@b@c")), QStringLiteral("b@c"));
    EXPECT_EQ(QVZREmailDomain(QStringLiteral("no address")), QStringLiteral("no address"));

    const QList<std::pair<QString, QString>> hosts = {
        {QStringLiteral("www.example.com"), QStringLiteral("example.com")},
        {QStringLiteral("a.b.example.org"), QStringLiteral("example.org")},
        {QStringLiteral("www.example.co.uk"), QStringLiteral("example.co.uk")},
        {QStringLiteral("co.uk"), QStringLiteral("co.uk")},
        {QStringLiteral("ex.co.uk"), QStringLiteral("ex.co.uk")},
        {QStringLiteral("example.com"), QStringLiteral("example.com")},
        {QStringLiteral("192.168.1.20"), QStringLiteral("192.168.1.20")},
        {QStringLiteral("localhost"), QStringLiteral("localhost")},
        {QStringLiteral("trailing.dot."), QStringLiteral("trailing.dot.")},
    };
    for (const auto &[host, domain] : hosts)
        EXPECT_EQ(QVZRRegistrableDomain(host), domain) << host.toStdString();
}

TEST(ApplicationUtilities, SoundsFromUserDefaults)
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("TestSound");
    QTemporaryDir dir;

    // The desktop's sound theme, in the test's data folder.
    const QString theme = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/sounds/freedesktop/stereo");
    QDir().mkpath(theme);
    touch(theme + QStringLiteral("/complete.oga"));

    // Without a stored value the second argument names a sound of the desktop theme; a name the
    // theme lacks gives null.
    defaults.removeObjectForKey(key);
    EXPECT_EQ(QVZRSoundPathForDefaultsKey(key, QStringLiteral("complete")), theme + QStringLiteral("/complete.oga"));
    EXPECT_TRUE(QVZRSoundPathForDefaultsKey(key, QStringLiteral("missing")).isNull());

    const QString file = dir.filePath(QStringLiteral("ding.wav"));
    touch(file);
    defaults.setString(file, key);
    EXPECT_EQ(QVZRSoundPathForDefaultsKey(key), file);

    const QString hiddenOnly = dir.filePath(QStringLiteral("hidden"));
    QDir().mkpath(hiddenOnly);
    touch(hiddenOnly + QStringLiteral("/.secret.wav"));
    defaults.setString(hiddenOnly, key);
    // A folder with nothing but a dot file offers no sound. The theme does have "complete", yet it
    // is not used: the fallback is for an unset key, not for a set one that leads nowhere.
    EXPECT_TRUE(QVZRSoundPathForDefaultsKey(key, QStringLiteral("complete")).isNull());

    const QString folder = dir.filePath(QStringLiteral("sounds"));
    QDir().mkpath(folder);
    touch(folder + QStringLiteral("/a.wav"));
    touch(folder + QStringLiteral("/b.wav"));
    defaults.setString(folder, key);
    const QString picked = QVZRSoundPathForDefaultsKey(key);
    // Which file of a folder is picked is left open, so either is accepted.
    EXPECT_TRUE(picked == folder + QStringLiteral("/a.wav") || picked == folder + QStringLiteral("/b.wav"))
        << picked.toStdString();

    defaults.setString(QStringLiteral("~/nothing-here.wav"), key);
    EXPECT_TRUE(QVZRSoundPathForDefaultsKey(key).isNull());
    defaults.removeObjectForKey(key);
}

TEST(ApplicationUtilities, IndexFileNamesAndCounts)
{
    for (const char *name : {"index.html", "index.htm", "index.php", "index.asp", "index.aspx"})
        EXPECT_TRUE(QVZRIsIndexFileName(QLatin1String(name))) << name;
    // The match is exact and case-sensitive: a capital letter, another extension or no extension
    // is refused.
    for (const char *name : {"Index.html", "index.shtml", "index", "default.htm"})
        EXPECT_FALSE(QVZRIsIndexFileName(QLatin1String(name))) << name;

    // A default-constructed QLocale takes the current default, which is put back at the end
    // because setDefault() affects the whole process.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(QVZRLocalizedNumberString(1234567), QStringLiteral("1,234,567"));
    // Zero takes the plural, and larger counts are grouped like plain numbers.
    EXPECT_EQ(QVZRLocalizedItemCountString(0), QStringLiteral("0 items"));
    EXPECT_EQ(QVZRLocalizedItemCountString(1), QStringLiteral("1 item"));
    EXPECT_EQ(QVZRLocalizedItemCountString(2500), QStringLiteral("2,500 items"));
    QLocale::setDefault(previous);
}

} // namespace zinnor
