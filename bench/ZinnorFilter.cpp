// zinnor-filter [--limit N] [--scores] ABBREVIATION < names.txt
//
// Reads one name per line from standard input, searches them as the launcher
// searches its items (each line is an item's search characters, diacritics
// folded as the abbreviation decides, base rating 1, no habits), and prints the
// matches best first: the N best (64 by default) by weight, then the lesser
// matches of the admitted bands. With --scores each line is the weight with six
// decimals, a tab, and the name. For timing the search as a whole process
// against other filters on the same list.
#include "QVAbbreviationMatcher.h"
#include "SearchCandidates.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int usage()
{
    fputs("usage: zinnor-filter [--limit N] [--scores] ABBREVIATION < names.txt\n", stderr);
    return 2;
}

QByteArray readStandardInput()
{
    // A file is read in one piece; a pipe in growing steps.
    struct stat status;
    const qsizetype expected
        = fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) ? qsizetype(status.st_size) + 1 : 1 << 20;
    QByteArray data;
    qsizetype used = 0;
    data.resize(expected);
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        const ssize_t got = read(STDIN_FILENO, data.data() + used, size_t(data.size() - used));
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
    data.resize(used);
    return data;
}

} // namespace

int main(int argc, char **argv)
{
    quint64 limit = 64;
    bool scores = false;
    const char *abbreviationArgument = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--limit") == 0 && i + 1 < argc) {
            char *end = nullptr;
            const long long value = strtoll(argv[++i], &end, 10);
            if (*end != '\0' || value < 0)
                return usage();
            limit = quint64(value);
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

    const QByteArray input = readStandardInput();
    SearchCandidateList list;
    list.reserve(input.count('\n') + 1);
    for (qsizetype start = 0; start < input.size();) {
        const char *newline
            = static_cast<const char *>(memchr(input.constData() + start, '\n', size_t(input.size() - start)));
        const qsizetype end = newline ? newline - input.constData() : input.size();
        list.add(input.constData() + start, end - start);
        start = end + 1;
    }

    const QString abbreviation = abbreviationString(QString::fromUtf8(abbreviationArgument));
    const auto pointers = list.pointers();
    const auto found = objectsForAbbreviation(pointers, abbreviation, searchCandidateOptions(limit));

    // The weights are recomputed for the printed lines only: with base rating 1
    // and no habits a weight is the relevance of the score alone.
    const QVPreparedAbbreviation prepared = QVPreparedAbbreviation::prepare(abbreviation, false);
    QByteArray output;
    output.reserve(found->size() * 40);
    for (const SearchCandidate *candidate : *found) {
        if (scores) {
            const float score = QVAbbreviationMatchScore(
                reinterpret_cast<const char16_t *>(prepared.characters.utf16()), prepared.characters.size(),
                candidate->characters.characters, candidate->characters.count, candidate->characters.eightBit,
                prepared.scoreOptions);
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
