// zinnor-filter [--limit N] [--scores] ABBREVIATION < names.txt
//
// Reads one name per line from standard input, searches them as the launcher
// searches its items (each line is an item's search characters, diacritics
// folded as the abbreviation decides, base rating 1, no habits), and prints the
// matches best first: the N best (64 by default) by weight, then the lesser
// matches of the admitted bands. With --scores each line is the weight with six
// decimals, a tab, and the name. For timing the search as a whole process
// against other filters on the same list. A long list is read and scored on a
// thread per processor; ZINNOR_FILTER_THREADS sets how many threads (1: one).
#include "QVAbbreviationMatcher.h"
#include "SearchCandidates.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <ranges>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

int usage()
{
    fputs("usage: zinnor-filter [--limit N] [--scores] ABBREVIATION < names.txt\n", stderr);
    return 2;
}

// The value of --limit: decimal digits only, no sign, no spaces, no more than
// a 64-bit count holds.
std::optional<quint64> parseLimit(const char *text)
{
    const char *const end = text + strlen(text);
    quint64 value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Standard input, split into lines as it arrives. A file is mapped whole. A
// pipe (or a terminal) is read in large steps into blocks of a few of them;
// the lines each step completes are handed on at once, while the writer fills
// the pipe again, and the unfinished line at the end of a full block moves to
// the next one (twice the size if it alone fills a block). The lines stay
// where they were read until the input object goes.
class Input
{
public:
    Input(const Input &) = delete;
    Input &operator=(const Input &) = delete;
    ~Input()
    {
        if (m_mapped)
            munmap(m_mapped, m_mappedSize);
    }

    // Calls lines(begin, end) for runs of whole lines, each line ended by a
    // line feed except perhaps the very last one, in the order of the input.
    template<typename Lines> explicit Input(Lines &&lines)
    {
        struct stat status;
        if (fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            void *mapped
                = mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, STDIN_FILENO, 0);
            if (mapped != MAP_FAILED) {
                m_mapped = mapped;
                m_mappedSize = size_t(status.st_size);
                const char *begin = static_cast<const char *>(mapped);
                lines(begin, begin + m_mappedSize);
                return;
            }
        }
        // A larger pipe lets the writer run ahead further between two reads
        // (the system's limit for unprivileged processes is 1 MiB by default);
        // where it cannot grow, reads are only shorter.
        fcntl(STDIN_FILENO, F_SETPIPE_SZ, int(ReadStep));
        Block *block = &newBlock(BlockSize);
        size_t handed = 0; // of the block's bytes, those handed on as lines
        for (;;) {
            if (block->used == block->size) {
                // Full: the unfinished line moves to a new block, twice as
                // large when it alone fills this one.
                const size_t rest = block->used - handed;
                Block &next = newBlock(std::max(BlockSize, rest * 2));
                memcpy(next.data.get(), block->data.get() + handed, rest);
                next.used = rest;
                if (handed == 0)
                    m_blocks.erase(m_blocks.end() - 2);
                block = &m_blocks.back();
                handed = 0;
            }
            const ssize_t got
                = read(STDIN_FILENO, block->data.get() + block->used, std::min(block->size - block->used, ReadStep));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                perror("zinnor-filter: standard input");
                exit(1);
            }
            const char *data = block->data.get();
            if (got == 0) {
                if (block->used > handed)
                    lines(data + handed, data + block->used);
                return;
            }
            const size_t searchFrom = block->used;
            block->used += size_t(got);
            const void *lastNewline = memrchr(data + searchFrom, '\n', size_t(got));
            if (lastNewline) {
                const size_t end = size_t(static_cast<const char *>(lastNewline) - data) + 1;
                lines(data + handed, data + end);
                handed = end;
            }
        }
    }

private:
    // How much one read asks for, and the size of a block of lines.
    static constexpr size_t ReadStep = 1 << 20;
    static constexpr size_t BlockSize = 4 << 20;

    struct Block
    {
        std::unique_ptr<char[]> data;
        size_t size = 0;
        size_t used = 0;
    };
    Block &newBlock(size_t size)
    {
        // Not value-initialized: the block is read into, never read first.
        return m_blocks.emplace_back(Block{std::unique_ptr<char[]>(new char[size]), size, 0});
    }

    void *m_mapped = nullptr;
    size_t m_mappedSize = 0;
    std::deque<Block> m_blocks;
};

// The threads that score the names: one per processor the filter may run on
// (at most QVSearchThreadsMaximum), or ZINNOR_FILTER_THREADS of them (1: the
// main thread alone).
QVSearchThreads &scoringThreads()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("ZINNOR_FILTER_THREADS", &ok);
    if (!ok || wanted < 1)
        return QVSearchThreads::shared();
    static QVSearchThreads threads(std::min(wanted, 64));
    return threads;
}

// The matches of the abbreviation among the names, best first: the `limit`
// best, then the lesser ones of the admitted bands. A long list is scored in
// parallel, with the same result.
QList<const SearchCandidate *> searchNames(const SearchCandidateList &list, const QString &abbreviation, quint64 limit,
                                          QVSearchThreads &threads)
{
    const auto candidates
        = list.candidates() | std::views::transform([](const SearchCandidate &candidate) { return &candidate; });
    // No more can be kept than there are lines: a limit beyond that (a caller's
    // "all of them") sizes nothing by itself.
    auto options = searchCandidateOptions(std::min(limit, quint64(list.candidates().size())));
    options.threads = &threads;
    return *objectsForAbbreviation(candidates, abbreviation, options);
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    quint64 limit = 64;
    bool scores = false;
    const char *abbreviationArgument = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--limit") == 0) {
            if (i + 1 == argc) {
                fputs("zinnor-filter: --limit needs a number\n", stderr);
                return usage();
            }
            const std::optional<quint64> value = parseLimit(argv[++i]);
            if (!value) {
                fprintf(stderr, "zinnor-filter: --limit \"%s\" is not a whole number from 0 to %llu\n", argv[i],
                        static_cast<unsigned long long>(std::numeric_limits<quint64>::max()));
                return usage();
            }
            limit = *value;
        } else if (strcmp(argv[i], "--scores") == 0) {
            scores = true;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            return usage();
        } else if (!abbreviationArgument) {
            abbreviationArgument = argv[i];
        } else {
            return usage();
        }
    }
    if (!abbreviationArgument)
        return usage();

    const QString abbreviation = abbreviationString(QString::fromUtf8(abbreviationArgument));
    SearchCandidateList list;
    // Lines that cannot match are not kept at all.
    list.keepOnlyPossibleMatches(QVPreparedAbbreviation::prepare(abbreviation, false));
    QVSearchThreads &threads = scoringThreads();
    const Input input([&list, &threads](const char *begin, const char *end) {
        // The first run of lines is all of a file, or the first read of a
        // pipe: room for as many lines as it holds if they average 16 bytes,
        // guessed rather than counted, which would take a pass over the whole
        // input just for this. Room not used is never touched.
        if (list.candidates().empty())
            list.reserve((end - begin) / 16 + 1);
        // The lines of a long run are prepared by the scoring threads.
        list.addLines(begin, end, &threads);
    });

    const QList<const SearchCandidate *> found = searchNames(list, abbreviation, limit, threads);

    // The weights are recomputed for the printed lines only: with base rating 1
    // and no habits a weight is the relevance of the score alone.
    const QVPreparedAbbreviation prepared = QVPreparedAbbreviation::prepare(abbreviation, false);
    QByteArray output;
    output.reserve(found.size() * 40);
    for (const SearchCandidate *candidate : found) {
        if (scores) {
            const float score = QVAbbreviationMatchScore(
                reinterpret_cast<const char16_t *>(prepared.characters.utf16()), prepared.characters.size(),
                candidate->characters, candidate->count, candidate->eightBit, prepared.scoreOptions);
            char weight[64];
            const int length
                = snprintf(weight, sizeof weight, "%.6f\t", double(QVAbbreviationRelevance(0, 0, -1, score, 1.0f)));
            output.append(weight, length);
        }
        output.append(candidate->text, candidate->textLength);
        output.append('\n');
    }
    if (fwrite(output.constData(), 1, size_t(output.size()), stdout) != size_t(output.size()) || fflush(stdout) != 0)
        return 1;
    return 0;
}
