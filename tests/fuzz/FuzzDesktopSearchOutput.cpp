// The answers of the desktop's index programs (Baloo's search, the name
// database): read without fault in both forms, and only absolute paths
// without NUL characters come out, each once.
#include "FuzzSupport.h"
#include "QVDesktopSearch.h"

#include <QSet>

namespace zinnor {

int fuzzDesktopSearchOutput(const uint8_t *data, size_t size)
{
    const QByteArray output = QVFuzz::bytes(data, size);
    for (const bool nulSeparated : {false, true}) {
        const QStringList paths = QVDesktopSearch::pathsFromOutput(output, nulSeparated);
        QVFuzz::check(QSet<QString>(paths.cbegin(), paths.cend()).size() == paths.size(), "each path comes once");
        for (const QString &path : paths)
            QVFuzz::check(path.startsWith(u'/') && !path.contains(QChar(0)), "a path is absolute and has no NUL");
    }
    const QString text = QVFuzz::text(data, size);
    QVDesktopSearch::nameMatches(text, text.left(3));
    return 0;
}

} // namespace zinnor
