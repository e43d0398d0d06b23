// Feeds every file of each fuzz target's corpus (the seeds, and every input
// that once made a parser crash, hang or break a check) through the target, in
// the normal build without fuzzer or sanitizers. A fault that comes back
// crashes this program or fails the target's test; run under SANITIZE it also
// catches the memory faults that fuzzing found.
#include "FuzzTargets.h"
#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

namespace zinnor {

namespace QVFuzz {

// How GoogleTest names a target in its output.
void PrintTo(const Target &target, std::ostream *out)
{
    *out << target.name.toStdString();
}

} // namespace QVFuzz

namespace {

void failTest(const char *what)
{
    ADD_FAILURE() << what;
}

class FuzzCorpus : public ::testing::TestWithParam<QVFuzz::Target>
{
protected:
    void SetUp() override
    {
        QVFuzz::silenceLogging();
        QVFuzz::setFailureHandler(failTest);
    }
    void TearDown() override { QVFuzz::setFailureHandler(nullptr); }
};

TEST_P(FuzzCorpus, ReplaysEveryInput)
{
    const QVFuzz::Target &target = GetParam();
    const QString folder = QVTest::sourcePath(u"tests/fuzz/corpus/") + target.name;
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    // A target without seeds starts from nothing and replays nothing.
    ASSERT_FALSE(files.isEmpty()) << "no corpus in " << folder.toStdString();
    for (const QString &path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray input = file.readAll();
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(target.function(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size())), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(QVFuzz::targets().cbegin(), QVFuzz::targets().cend()),
                         [](const ::testing::TestParamInfo<QVFuzz::Target> &info) {
                             return info.param.name.toStdString();
                         });

} // namespace

} // namespace zinnor
