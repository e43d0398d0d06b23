/*
 * Checks the record of recently opened documents, kept by application identifier and then by
 * document path, and the property list file behind it. Each test builds a Fixture with a temporary
 * folder and two desktop entries. Documents are registered either for a given application or for
 * none, and then the default application of their type counts. Results are read from record(),
 * from the file, or through a second manager on the same file.
 */
#include "QVPropertyList.h"
#include "QVRecentDocumentsManager.h"

#include "DesktopFixtures.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

struct Fixture
{
    // First, because the path below is built from it and members are initialised in the order of
    // declaration.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("Recent Documents.plist"));
    QString viewer = DesktopFixtures::writeEntry(QStringLiteral("org.test.Viewer"), QStringLiteral("true %F"),
                                                 QStringLiteral("MimeType=text/plain;\n"));
    // The editor declares no MIME type, so it gets documents only when it is passed explicitly.
    QString editor = DesktopFixtures::writeEntry(QStringLiteral("org.test.Editor"), QStringLiteral("true %F"));

    // Runs after the members are initialised, so the viewer's entry is already written when it
    // becomes the default.
    Fixture() { DesktopFixtures::setDefault(QStringLiteral("text/plain"), QStringLiteral("org.test.Viewer")); }

    QString document(const QString &name, const QByteArray &content = "text\n")
    {
        const QString path = dir.filePath(name);
        // This local file hides the member of the same name. It is closed on return, so the
        // content is on disk before the caller uses the path.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }
};

} // namespace

TEST(RecentDocumentsManager, KeepsTheTwentyRegisteredLast)
{
    Fixture f;
    QVRecentDocumentsManager manager(f.file);
    QStringList all;
    for (int call = 0; call < 5; ++call) {
        QStringList paths;
        for (int i = 0; i < 5; ++i)
            paths.append(f.document(QStringLiteral("doc %1-%2.txt").arg(call).arg(i)));
        manager.registerDocumentPaths(paths, f.editor);
        all += paths;
    }
    const QVariantMap documents = manager.record().value(QStringLiteral("org.test.Editor")).toMap();
    QStringList kept = documents.keys();
    kept.sort();
    // Five calls with five paths make 25, of which 20 stay. The five of the first call drop out,
    // so the expected list begins at "doc 1-0.txt".
    QStringList expected = all.mid(5);
    expected.sort();
    EXPECT_EQ(kept, expected);

    // The file holds the same, and a new manager reads it.
    const QVariant stored = QVPropertyList::readFile(f.file);
    EXPECT_EQ(stored.toMap().value(QStringLiteral("org.test.Editor")).toMap().size(), 20);
    EXPECT_EQ(QVRecentDocumentsManager(f.file).record(), manager.record());
}

TEST(RecentDocumentsManager, RegistersUnderTheDefaultOrTheGivenApplication)
{
    Fixture f;
    QVRecentDocumentsManager manager(f.file);
    const QString text = f.document(QStringLiteral("a.txt"));
    manager.registerDocumentPaths({text}, QString());
    manager.registerDocumentPaths({text}, QString());
    // Registered twice but present once: the path is the key, so a repeat replaces its value.
    EXPECT_EQ(manager.record().value(QStringLiteral("org.test.Viewer")).toMap().keys(), QStringList{text});
    const double first = manager.record().value(QStringLiteral("org.test.Viewer")).toMap().value(text).toDouble();
    manager.registerDocumentPaths({text}, QString());
    // The stored number has to grow strictly with each registration; that is how the newest ones
    // can be told apart.
    EXPECT_GT(manager.record().value(QStringLiteral("org.test.Viewer")).toMap().value(text).toDouble(), first);

    manager.registerDocumentPaths({text}, f.editor);
    EXPECT_TRUE(manager.record().value(QStringLiteral("org.test.Editor")).toMap().contains(text));

    // An application opened as a document is not a document, and a file no
    // application opens is not recorded.
    const QVariantMap before = manager.record();
    manager.registerDocumentPaths(
        {f.viewer, f.document(QStringLiteral("b.unknown-type"), QByteArray("\x00\x01\x02", 3))}, QString());
    EXPECT_EQ(manager.record(), before);
}

TEST(RecentDocumentsManager, UnreadableFileStartsEmpty)
{
    Fixture f;
    QFile file(f.file);
    file.open(QIODevice::WriteOnly);
    file.write("not a property list");
    // Closed explicitly, as the text could otherwise still be in the buffer when the manager reads
    // the file.
    file.close();
    EXPECT_TRUE(QVRecentDocumentsManager(f.file).record().isEmpty());
}

} // namespace zinnor
