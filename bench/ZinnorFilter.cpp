// zinnor-filter [--limit N] [--scores] ABBREVIATION < names.txt
//
// Reads one name per line from standard input, searches them as the launcher
// searches its items (each line is an item's search characters, diacritics
// folded as the abbreviation decides, base rating 1, no habits), and prints the
// matches best first: the N best (64 by default) by weight, then the lesser
// matches of the admitted bands. With --scores each line is the weight with six
// decimals, a tab, and the name. For timing the search as a whole process
// against other filters on the same list. A long list is scored on a thread
// per processor; ZINNOR_FILTER_THREADS sets how many threads (1: one).
#include "QVAbbreviationMatcher.h"
#include "SearchCandidates.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <ranges>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Standard input: a file is mapped, a pipe read in growing steps.
class Input
{
public:
    Input()
    {
        struct stat status;
        if (fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            void *mapped
                = mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, STDIN_FILENO, 0);
            if (mapped != MAP_FAILED) {
                m_mapped = static_cast<const char *>(mapped);
                m_size = qsizetype(status.st_size);
                return;
            }
        }
        qsizetype used = 0;
        m_read.resize(1 << 20);
        for (;;) {
            if (used == m_read.size())
                m_read.resize(m_read.size() * 2);
            const ssize_t got = read(STDIN_FILENO, m_read.data() + used, size_t(m_read.size() - used));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                perror("zinnor-filter: standard input");
                exit(1);
            }
            if (got == 0)
                break;
            used += got;
        }
        m_read.resize(used);
        m_size = used;
    }
    ~Input()
    {
        if (m_mapped)
            munmap(const_cast<char *>(m_mapped), size_t(m_size));
    }
    Input(const Input &) = delete;
    Input &operator=(const Input &) = delete;

    const char *data() const { return m_mapped ? m_mapped : m_read.constData(); }
    qsizetype size() const { return m_size; }

private:
    const char *m_mapped = nullptr;
    QByteArray m_read;
    qsizetype m_size = 0;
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
QList<const SearchCandidate *> searchNames(const SearchCandidateList &list, const QString &abbreviation, quint64 limit)
{
    const auto candidates
        = list.candidates() | std::views::transform([](const SearchCandidate &candidate) { return &candidate; });
    // No more can be kept than there are lines: a limit beyond that (a caller's
    // "all of them") sizes nothing by itself.
    auto options = searchCandidateOptions(std::min(limit, quint64(list.candidates().size())));
    options.threads = &scoringThreads();
    return *objectsForAbbreviation(candidates, abbreviation, options);
}

} // namespace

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

    const Input input;
    const char *const begin = input.data();
    const char *const end = begin + input.size();
    SearchCandidateList list;
    list.reserve(std::count(begin, end, '\n') + 1);
    for (const char *line = begin; line < end;) {
        const char *newline = static_cast<const char *>(memchr(line, '\n', size_t(end - line)));
        const char *lineEnd = newline ? newline : end;
        list.add(line, lineEnd - line);
        line = lineEnd + 1;
    }

    const QString abbreviation = abbreviationString(QString::fromUtf8(abbreviationArgument));
    const QList<const SearchCandidate *> found = searchNames(list, abbreviation, limit);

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
