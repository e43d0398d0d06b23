/*
 * Checks that the lookup of MIME types by name gives the same answers as QMimeDatabase matching by
 * extension, and that its reader of globs files picks out the patterns a plain extension cannot
 * stand for. The database itself supplies the expected values, so the first test holds for
 * whatever types the machine has installed.
 */
#include "QVMimeTypesByName.h"

#include <QMimeDatabase>
#include <gtest/gtest.h>

namespace zinnor {

TEST(MimeTypesByName, AnswersAsTheDatabaseDoesWhateverWasAskedBefore)
{
    // Plain names first, so that their extensions' answers are kept, then
    // names that other patterns match or that have no stem, asked twice.
    const QStringList names{
        "/m/a.jpg",          "/m/b.JPG",        "/m/a.mp3",        "/m/a.gz",
        "/m/a.xml",          "/m/a.c",          "/m/a.C",          "/m/a.1",
        "/m/a.txt",          "/m/a.zip",        "/m/Makefile.mp3", "/m/makefile.am",
        "/m/README.jpg",     "/m/x.tar.gz",     "/m/X.TAR.GZ",     "/m/pom.xml",
        "/m/POM.XML",        "/m/core",         "/m/foo~",         "/m/a.anim1",
        "/m/.jpg",           "/m/..jpg",        "/m/x.",           "/m/noext",
        "/m/lib.so.1",       "/m/a.7z.001",     "/m/Makefile",     "/m/SConscript.jpg",
        "/m/CMakeLists.txt", "/m/IMG_0001.jpg", "/m/Song 01.flac", "/m/dir.with.dots/x.png",
        "relative.jpg",      "/m/trailing/",    "/m/a.JpG",
    };
    const QMimeDatabase database;
    // One object serves both passes, so the second pass is asked with the answers of the first
    // already kept. A fresh object for each name would not show an answer kept for jpg wrongly
    // reaching a name such as README.jpg.
    QVMimeTypesByName types;
    for (int pass = 0; pass < 2; ++pass) {
        for (const QString &name : names) {
            EXPECT_EQ(types.mimeTypeForFile(name).name(),
                      database.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name())
                << qPrintable(name) << " pass " << pass;
        }
    }
}

TEST(MimeTypesByName, GlobsFilesGiveThePatternsThatAreNoPlainExtension)
{
    // Lines read weight:type:pattern, with optional flags after the pattern. *.html and *.C are
    // plain extensions and are left out, the cs flag making no difference; core stays, without its
    // flag, and the order of the lines is kept.
    const std::optional<QStringList> patterns
        = QVMimeTypesByName::otherPatternsOfGlobs("# generated\n"
                                                  "80:text/html:*.html\n"
                                                  "50:text/x-c++src:*.C:cs\n"
                                                  "50:application/x-core:core:cs\n"
                                                  "\n"
                                                  "50:application/x-compressed-tar:*.tar.gz\n"
                                                  "10:text/x-readme:README*\n"
                                                  "50:text/x-troff-man:*.[1-9]\n");
    ASSERT_TRUE(patterns);
    EXPECT_EQ(*patterns, QStringList({"core", "*.tar.gz", "README*", "*.[1-9]"}));

    // What is no globs file gives nothing: then every name goes to the
    // database.
    for (const char *text :
         {"text/html:*.html\n", "x:text/html:*.html\n", "50:text/html\n", "50::*.x\n", "50:text/html::\n"})
        EXPECT_FALSE(QVMimeTypesByName::otherPatternsOfGlobs(text)) << text;
    // An empty list differs from no value: the text is a valid globs file that has no other
    // patterns.
    EXPECT_EQ(QVMimeTypesByName::otherPatternsOfGlobs("# only a comment\n"), QStringList());
}

} // namespace zinnor
