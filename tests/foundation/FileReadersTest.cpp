/*
 * Puts a FIFO at a path that each reader opens and checks that the reader comes back promptly with
 * nothing. Each table row pairs the FIFO's path with a closure that calls one reader and turns its
 * result into a yes or no. The loop makes the FIFO, resets the QVFile caches, runs the closure
 * through the blocking check and then looks whether the FIFO is still there.
 */
#include "QVFile.h"
#include "QVFileTypeSets.h"
#include "QVHTMLLinkEnumerator.h"
#include "QVIniFile.h"
#include "QVZRApplicationSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

// Every reader of outside files (documents, other applications' files, the
// support folder) reads only regular files: a FIFO in place of the
// file gives nothing at once instead of a read that never ends.
TEST(FileReaders, DoNotBlockOnAFifo)
{
    QTemporaryDir dir;
    const QString support = QVZRApplicationSupport::sharedInstance().applicationSupportFolder();
    ASSERT_FALSE(support.isEmpty());
    const struct
    {
        // This can differ from the path given to the reader: the last two rows ask about
        // folder/item and Tool.app, while the FIFO is the .hidden or PkgInfo file consulted for
        // the answer.
        QString fifo;
        std::function<bool()> readsNothing;
    } readers[] = {
        {dir.filePath("text.txt"), [&] { return QVReadTextFile(dir.filePath("text.txt")).isNull(); }},
        {dir.filePath("page.html"), [&] { return QVTextContentOfFile(dir.filePath("page.html")).isNull(); }},
        {dir.filePath("plain.txt"), [&] { return QVTextContentOfFile(dir.filePath("plain.txt")).isNull(); }},
        {dir.filePath("letter.rtf"), [&] { return QVTextContentOfFile(dir.filePath("letter.rtf")).isNull(); }},
        {dir.filePath("items.ini"), [&] { return !dictionaryWithContentsOfIniFile(dir.filePath("items.ini")); }},
        {dir.filePath("bookmarks.html"),
         [&] { return QVHTMLLinkEnumerator(dir.filePath("bookmarks.html")).nextObject().isNull(); }},
        {support + "/Fifo.plist",
         [&] { return QVZRReadApplicationSupportFile("Fifo.plist", QMetaType::QVariantMap).isNull(); }},
        {support + "/Fifo.txt",
         [&] {
             // The backup call's result is not used here, so the missing copy is the evidence. The
             // copy's name would join base name, version and extension: Fifo.txt with 7 gives
             // Fifo_v7.txt.
             QVZRBackupApplicationSupportFile("Fifo.txt", 7);
             return !QFile::exists(support + "/Backup/Fifo_v7.txt");
         }},
        {dir.filePath("folder/.hidden"),
         [&] { return !QVFile::fileWithPath(dir.filePath("folder/item"))->isInvisibleFile(); }},
        {dir.filePath("Tool.app/Contents/PkgInfo"),
         [&] { return QVFile::fileWithPath(dir.filePath("Tool.app"))->filetype() == 0; }},
    };
    ASSERT_TRUE(QVTest::writeFile(dir.filePath("folder/item")));
    for (const auto &r : readers) {
        ASSERT_TRUE(QVTest::makeFifo(r.fifo));
        QVFile::resetCachesForTesting();
        // Starts as false, so a closure that never finishes also fails the second check.
        bool readsNothing = false;
        EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(r.fifo, [&] { readsNothing = r.readsNothing(); }))
            << r.fifo.toStdString();
        EXPECT_TRUE(readsNothing) << r.fifo.toStdString();
        EXPECT_TRUE(QFileInfo(r.fifo).exists()) << r.fifo.toStdString(); // neither removed nor moved aside
    }
    // The support folder lies outside the temporary directory, so its two FIFOs have to be removed
    // by hand.
    QFile::remove(support + "/Fifo.plist");
    QFile::remove(support + "/Fifo.txt");
    QVFile::resetCachesForTesting();
}

} // namespace zinnor
