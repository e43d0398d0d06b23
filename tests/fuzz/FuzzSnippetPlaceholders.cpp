// Snippet placeholders: the snippet's text, then after a NUL the text sent
// to it (and so also clipboard text, which later phases read).
#include "FuzzSupport.h"
#include "QVZRSnippetExpansion.h"

namespace zinnor {

int fuzzSnippetPlaceholders(const uint8_t *data, size_t size)
{
    const QString input = QVFuzz::text(data, size);
    const qsizetype nul = input.indexOf(QChar(0));
    const QString text = nul < 0 ? input : input.left(nul);
    const QString sent = nul < 0 ? QString() : input.mid(nul + 1);
    QVZRSnippetExpansionSources sources;
    sources.clipboardString = [sent] { return sent; };
    sources.historyEntryString = [sent](qint64 number) { return number == 1 ? sent : QStringLiteral(""); };
    sources.now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    sources.me = [] { return QVZRSnippetUserNameFromFullName(QStringLiteral("Ann Lee")); };
    sources.uuid = [] { return QStringLiteral("11111111-2222-3333-4444-555555555555"); };
    // The reported replacements, made in turn, give the result: what a
    // rich-text snippet does to its document.
    QString replayed = text;
    bool inRange = true;
    const QVZRSnippetExpansion expansion
        = QVZRExpandSnippetPlaceholders(text, sent, sources, [&](qsizetype from, qsizetype to, const QString &value) {
              inRange = inRange && from >= 0 && from < to && to <= replayed.size();
              if (inRange)
                  replayed.replace(from, to - from, value);
          });
    QVFuzz::check(inRange, "replacements lie in the text");
    QVFuzz::check(replayed == expansion.string, "the replacements give the result");
    if (expansion.selectionLocation >= 0) {
        QVFuzz::check(expansion.selectionLength >= 0
                          && expansion.selectionLocation + expansion.selectionLength <= expansion.string.size(),
                      "the selection lies in the text");
    }
    // A snippet that is only a clipboard placeholder gives clipboard text
    // without placeholders as it stands (later phases read the rest).
    if (!sent.contains(QChar(0)) && !sent.contains(u'<')) {
        QVZRSnippetExpansionSources none = sources;
        const QString pasted = QVZRExpandSnippetPlaceholders(QStringLiteral("<clipboard>"), QString(), none).string;
        QVFuzz::check(pasted == sent, "clipboard text is pasted verbatim");
    }
    QVFuzz::check(QVZRGraphemeCount(expansion.string) <= expansion.string.size(), "characters as seen");
    return 0;
}

} // namespace zinnor
