// zinnor-filter as the program it is: started with arguments and names on its
// standard input, its output, messages and exit status looked at.
#include "QtPrinters.h"
#include "TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef ZINNOR_HAVE_FILTER

namespace {

struct FilterRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

enum class Input { File, Pipe };

// Runs the filter; a file as standard input is mapped, a pipe read.
FilterRun runFilter(const QStringList &arguments, const QByteArray &names, Input input = Input::File)
{
    QTemporaryDir folder;
    QProcess process;
    if (input == Input::File) {
        QFile file(folder.filePath(QStringLiteral("names.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(names) == names.size());
        file.close();
        process.setStandardInputFile(file.fileName());
    }
    process.start(QVTest::filterProgram(), arguments);
    EXPECT_TRUE(process.waitForStarted());
    if (input == Input::Pipe) {
        process.write(names);
        process.closeWriteChannel();
    }
    FilterRun run;
    // The filter needs milliseconds; one that hangs is stopped, not left running.
    run.finished = process.waitForFinished(120'000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

const QByteArray names = "System Settings\nSafari\nCalculator\nSketch Safe\n";

} // namespace

TEST(ZinnorFilter, PrintsTheMatchesBestFirst)
{
    for (const Input input : {Input::File, Input::Pipe}) {
        SCOPED_TRACE(input == Input::File ? "file" : "pipe");
        const FilterRun plain = runFilter({QStringLiteral("saf")}, names, input);
        ASSERT_TRUE(plain.finished);
        EXPECT_EQ(plain.exitCode, 0) << plain.errors.toStdString();
        EXPECT_EQ(QString::fromUtf8(plain.output), QStringLiteral("Safari\nSketch Safe\n"));

        const FilterRun scored = runFilter({QStringLiteral("--scores"), QStringLiteral("saf")}, names, input);
        ASSERT_TRUE(scored.finished);
        EXPECT_EQ(scored.exitCode, 0);
        EXPECT_TRUE(scored.output.startsWith("0.999950\tSafari\n")) << scored.output.toStdString();
    }
}

// A limit far beyond the number of names (a caller's "all of them") is taken
// as it is: nothing of its size is allocated.
TEST(ZinnorFilter, LimitBeyondTheNamesIsNoAllocation)
{
    for (const char *limit : {"3000000000", "18446744073709551615", "0", "1"}) {
        SCOPED_TRACE(limit);
        const FilterRun run
            = runFilter({QStringLiteral("--limit"), QString::fromLatin1(limit), QStringLiteral("saf")}, names);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        // Lesser matches of a three-character abbreviation follow the best ones.
        EXPECT_EQ(QString::fromUtf8(run.output), QStringLiteral("Safari\nSketch Safe\n"));
    }
}

TEST(ZinnorFilter, RejectsLimitsThatAreNoWholeNumber)
{
    for (const char *limit :
         {"", "abc", "-1", "+5", " 5", "5x", "1e3", "0x10", "18446744073709551616", "99999999999999999999999"}) {
        SCOPED_TRACE(limit);
        const FilterRun run
            = runFilter({QStringLiteral("--limit"), QString::fromLatin1(limit), QStringLiteral("saf")}, names);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.output.isEmpty());
        EXPECT_TRUE(run.errors.contains("--limit \"" + QByteArray(limit) + "\" is not a whole number"))
            << run.errors.toStdString();
    }
    const FilterRun missing = runFilter({QStringLiteral("saf"), QStringLiteral("--limit")}, names);
    ASSERT_TRUE(missing.finished);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.errors.contains("--limit needs a number")) << missing.errors.toStdString();
}

// A line of a million characters that each expand eighteenfold once
// precomposed: only its scored beginning is precomposed, and the line is
// printed as given.
TEST(ZinnorFilter, LongLinesArePrecomposedOnlyAsFarAsScored)
{
    QByteArray longLine = "Saf";
    for (int i = 0; i < 1'000'000; ++i)
        longLine += "\xEF\xB7\xBA"; // U+FDFA
    const FilterRun run = runFilter({QStringLiteral("saf")}, "Calculator\n" + longLine + "\nSafari\n");
    ASSERT_TRUE(run.finished) << "zinnor-filter did not finish";
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.output == "Safari\n" + longLine + "\n") << run.output.size() << " bytes printed";
}

#endif
