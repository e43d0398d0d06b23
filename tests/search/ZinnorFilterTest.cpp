// zinnor-filter as the program it is: started with arguments and names on its
// standard input, its output, messages and exit status looked at.
#include "QtPrinters.h"
#include "SearchCandidates.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

#ifdef ZINNOR_HAVE_FILTER

namespace zinnor {

namespace {

struct FilterRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

enum class Input { File, Pipe };

// Runs the filter; a file as standard input is mapped, a pipe read. With
// `threads`, ZINNOR_FILTER_THREADS says how many threads it uses.
FilterRun runFilter(const QStringList &arguments, const QByteArray &names, Input input = Input::File,
                    const QString &threads = QString())
{
    QTemporaryDir folder;
    QProcess process;
    if (!threads.isNull()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZINNOR_FILTER_THREADS"), threads);
        process.setProcessEnvironment(environment);
    }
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

// The output fixed byte for byte: a list of names of every shape the filter
// meets (ASCII, accented and other scripts, decomposed and compatibility
// forms, empty lines, lines of 3,000 to 20,000 characters, NUL bytes, tabs and
// carriage returns, invalid UTF-8, no line feed at the end) and, for each set
// of arguments, the output of the filter as it was written down. Any change
// to how the input is read, split, converted or printed, or to the ranking,
// fails here; from a file and from a pipe alike.
//
// To write the expected files anew (only for a deliberate change of the
// ranking), run the test with ZINNOR_WRITE_FILTER_GOLDEN set to the folder
// to write them to.
TEST(ZinnorFilter, OutputIsByteForByteThatOfTheGoldenFiles)
{
    const QString folder = QVTest::sourcePath(u"tests/search/data/filter");
    QFile inputFile(folder + QStringLiteral("/input.txt"));
    ASSERT_TRUE(inputFile.open(QIODevice::ReadOnly)) << inputFile.fileName().toStdString();
    const QByteArray input = inputFile.readAll();
    const QByteArray writeFolder = qgetenv("ZINNOR_WRITE_FILTER_GOLDEN");

    const struct
    {
        const char *expected;
        QStringList arguments;
    } cases[] = {
        {"a.txt", {QStringLiteral("a")}},
        {"arc.txt", {QStringLiteral("arc")}},
        {"libqt.txt", {QStringLiteral("libqt")}},
        {"qt.txt", {QStringLiteral("qt")}},
        // Every match ranked exactly, with its weight.
        {"scores-all-a.txt",
         {QStringLiteral("--scores"), QStringLiteral("--limit"), QStringLiteral("1000"), QStringLiteral("a")}},
        // Matches only in the characters beyond the scored ones do not count.
        {"scores-x.txt", {QStringLiteral("--scores"), QStringLiteral("x")}},
        // An abbreviation with a diacritic is compared exactly.
        {"limit-5-e-acute.txt", {QStringLiteral("--limit"), QStringLiteral("5"), QStringLiteral("\u00E9")}},
        // A compatibility form in the abbreviation is searched plain.
        {"scores-fi-ligature.txt", {QStringLiteral("--scores"), QStringLiteral("\uFB01le")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        if (!writeFolder.isEmpty()) {
            const FilterRun run = runFilter(c.arguments, input);
            QFile written(QDir(QString::fromLocal8Bit(writeFolder)).filePath(QLatin1String(c.expected)));
            ASSERT_TRUE(run.finished && run.exitCode == 0 && written.open(QIODevice::WriteOnly)
                        && written.write(run.output) == run.output.size());
            continue;
        }
        QFile expectedFile(folder + u'/' + QLatin1String(c.expected));
        ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly)) << expectedFile.fileName().toStdString();
        const QByteArray expected = expectedFile.readAll();
        for (const Input from : {Input::File, Input::Pipe}) {
            SCOPED_TRACE(from == Input::File ? "file" : "pipe");
            const FilterRun run = runFilter(c.arguments, input, from);
            ASSERT_TRUE(run.finished);
            EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
            EXPECT_TRUE(run.output == expected)
                << run.output.size() << " bytes printed, " << expected.size() << " expected; first difference at byte "
                << std::mismatch(run.output.cbegin(), run.output.cend(), expected.cbegin(), expected.cend()).first
                    - run.output.cbegin();
        }
    }
}

// A long input is split into lines, and the lines prepared, by several
// threads at once, and scored by them: names of every shape (the golden
// input, many times over, more than a few MiB, so that the pieces cut it
// anywhere), from a file and from a pipe, give with two and eight threads
// what one thread gives.
TEST(ZinnorFilter, OutputIsTheSameWithAnyNumberOfThreads)
{
    QFile inputFile(QVTest::sourcePath(u"tests/search/data/filter/input.txt"));
    ASSERT_TRUE(inputFile.open(QIODevice::ReadOnly)) << inputFile.fileName().toStdString();
    const QByteArray golden = inputFile.readAll();
    QByteArray names;
    for (int copy = 0; names.size() < (6 << 20); ++copy)
        names += golden + "line " + QByteArray::number(copy) + " of the copies \xC3\xA9t\xC3\xA9\n\n";
    names += "a last line without a line feed";
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("--scores"), QStringLiteral("--limit"), QStringLiteral("1000000"),
                      QStringLiteral("a")},
          QStringList{QStringLiteral("--scores"), QStringLiteral("--limit"), QStringLiteral("200"), QStringLiteral("l")},
          QStringList{QStringLiteral("--scores"), QStringLiteral("\u00E9t")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        for (const Input from : {Input::File, Input::Pipe}) {
            SCOPED_TRACE(from == Input::File ? "file" : "pipe");
            const FilterRun one = runFilter(arguments, names, from, QStringLiteral("1"));
            ASSERT_TRUE(one.finished);
            ASSERT_EQ(one.exitCode, 0) << one.errors.toStdString();
            EXPECT_GT(one.output.count('\n'), 100);
            for (const char *threads : {"2", "8"}) {
                SCOPED_TRACE(threads);
                const FilterRun several = runFilter(arguments, names, from, QString::fromLatin1(threads));
                ASSERT_TRUE(several.finished);
                EXPECT_EQ(several.exitCode, 0) << several.errors.toStdString();
                EXPECT_TRUE(several.output == one.output)
                    << several.output.size() << " bytes printed, " << one.output.size()
                    << " with one thread; first difference at byte "
                    << std::mismatch(several.output.cbegin(), several.output.cend(), one.output.cbegin(),
                                     one.output.cend()).first
                        - several.output.cbegin();
            }
        }
    }
}

// A pipe is read in steps into blocks of a few MiB: lines that a step or a
// block cuts in two, a line longer than a block, and a last line without a
// line feed come out as from a file, which is read whole.
TEST(ZinnorFilter, PipeGivesWhatAFileGivesAcrossReadBlocks)
{
    QByteArray names;
    for (int i = 0; i < 120'000; ++i) {
        names += "Safari " + QByteArray::number(i) + " System Settings/sketch safe/" + QByteArray(i % 97, 'x') + '\n';
        if (i == 40'000)
            names += "Safe " + QByteArray(9 << 20, 'y') + " longer than a block\n";
    }
    names += "Safari without a line feed";
    for (const QStringList &arguments : {QStringList{QStringLiteral("--limit"), QStringLiteral("1000"),
                                                     QStringLiteral("--scores"), QStringLiteral("saf")},
                                         QStringList{QStringLiteral("sss")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const FilterRun fromFile = runFilter(arguments, names, Input::File);
        const FilterRun fromPipe = runFilter(arguments, names, Input::Pipe);
        ASSERT_TRUE(fromFile.finished && fromPipe.finished);
        EXPECT_EQ(fromFile.exitCode, 0) << fromFile.errors.toStdString();
        EXPECT_EQ(fromPipe.exitCode, 0) << fromPipe.errors.toStdString();
        EXPECT_GT(fromFile.output.count('\n'), 100'000);
        EXPECT_TRUE(fromPipe.output == fromFile.output)
            << fromPipe.output.size() << " bytes from the pipe, " << fromFile.output.size() << " from the file";
    }
}

// The filter starts as a small tool: of Qt it loads the core library alone,
// and nothing that a display or the launcher's storage needs (its searches
// pass their switches: not even the property lists of the user defaults),
// whether or not the linker drops the libraries a program does not use.
TEST(ZinnorFilter, LoadsOnlyTheLibrariesOfASmallTool)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The dynamic loader lists what it loads and stops (what ldd shows).
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QVTest::filterProgram(), {QStringLiteral("a")});
    ASSERT_TRUE(process.waitForFinished(60'000));
    const QByteArray loaded = process.readAllStandardOutput();
    EXPECT_TRUE(loaded.contains("libQt6Core.so")) << loaded.toStdString();
    for (const char *library : {"libQt6Gui", "libQt6Widgets", "libQt6DBus", "libQt6Network", "libQt6Qml", "libxcb",
                                "libX11", "libGL", "libEGL", "libxkbcommon", "libcanberra", "libsqlite3", "libdbus",
                                "libplist"}) {
        EXPECT_FALSE(loaded.contains(library)) << library << " is loaded:\n" << loaded.toStdString();
    }
}

// The filter leaves out the ASCII lines its screen turns away, and must
// turn away exactly those that score 0: over generated lines of every length
// around the screen's 16-byte blocks, with capitals, digits and punctuation,
// and abbreviations with capitals, punctuation, characters no ASCII line
// holds, and more characters than the score reads.
TEST(ZinnorFilter, ScreenTurnsAwayExactlyTheLinesThatScoreZero)
{
    QRandomGenerator random(51);
    const QByteArray alphabet = "aAbBcCeEkKlLqQtTzZ019 ./-_~";
    QList<QByteArray> lines;
    for (int l = 0; l < 3000; ++l) {
        QByteArray line;
        const int length = l < 200 ? l % 70 : int(random.bounded(300));
        for (int c = 0; c < length; ++c)
            line += alphabet.at(random.bounded(int(alphabet.size())));
        lines << line;
    }
    QStringList typed = {QStringLiteral("a"),  QStringLiteral("Ab"),  QStringLiteral("lqt"), QStringLiteral("e.1"),
                         QStringLiteral("~-"), QStringLiteral("zzz"), QStringLiteral("é"),   QStringLiteral("aé"),
                         QStringLiteral("ß"),  QStringLiteral("abc"), QString(70, QLatin1Char('a'))};
    for (int t = 0; t < 40; ++t) {
        QString word;
        for (int c = 0, length = 1 + int(random.bounded(6)); c < length; ++c)
            word += QLatin1Char(alphabet.at(random.bounded(int(alphabet.size()))));
        typed << word;
    }
    int turnedAway = 0, letThrough = 0;
    for (const QString &text : std::as_const(typed)) {
        const QString abbreviation = abbreviationString(text);
        const QVPreparedAbbreviation prepared = QVPreparedAbbreviation::prepare(abbreviation, false);
        const SearchCandidateScreen screen(prepared);
        ASSERT_TRUE(screen.screens()) << text.toStdString();
        for (const QByteArray &line : std::as_const(lines)) {
            const float score = QVAbbreviationMatchScore(reinterpret_cast<const char16_t *>(prepared.characters.utf16()),
                                                         prepared.characters.size(), line.constData(), line.size(),
                                                         true, prepared.scoreOptions);
            ASSERT_EQ(screen.mayMatch(line.constData(), line.size()), score != 0.0f)
                << text.toStdString() << " in \"" << line.toStdString() << "\"";
            (score != 0.0f ? letThrough : turnedAway) += 1;
        }

        // All the lines at once, some of them not ASCII, give the lines that
        // one by one are not ASCII or can match, in order.
        QByteArray all;
        QList<std::pair<QByteArray, bool>> expected;
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const QByteArray line = l % 17 == 5 ? lines[l] + "\xC3\xA9" + lines[l] : lines[l];
            all += line + '\n';
            const bool ascii = !line.contains("\xC3");
            if (!ascii || screen.mayMatch(line.constData(), line.size()))
                expected.append({line, ascii});
        }
        all += "a final line without a line feed";
        QList<std::pair<QByteArray, bool>> kept;
        const char *rest = screen.screenLines(all.constData(), all.constData() + all.size(),
                                              [&kept](const char *line, qsizetype length, bool ascii) {
                                                  kept.append({QByteArray(line, length), ascii});
                                              });
        if (rest == all.constData() && kept.isEmpty()) {
            // Only an abbreviation that no ASCII line can match is left to
            // the lines one by one.
            EXPECT_TRUE(std::none_of(expected.cbegin(), expected.cend(), [](const auto &line) { return line.second; }));
            continue;
        }
        ASSERT_GT(rest, all.constData());
        ASSERT_LE(all.constData() + all.size() - rest, 16 + qsizetype(strlen("a final line without a line feed")));
        ASSERT_TRUE(rest == all.constData() || rest[-1] == '\n');
        const QList<std::pair<QByteArray, bool>> finished = expected.mid(0, kept.size());
        EXPECT_EQ(kept, finished) << all.toStdString();
        // What is left starts at the line after the last one finished.
        const qsizetype lineCount = std::count(all.constData(), rest, '\n');
        EXPECT_GT(lineCount, lines.size() - 2);
    }
    EXPECT_GT(letThrough, 1000);
    EXPECT_GT(turnedAway, 1000);
}

} // namespace zinnor

#endif
