// Snippet texts of the user's snippet files: separators, "+++" sections,
// fences and indentation.
#include "FuzzSupport.h"
#include "QVZRSnippetFiles.h"

namespace zinnor {

// Gives the same decoded text separately to the snippet reader and the "+++" splitter, and bounds
// the size of what each returns.
int fuzzSnippetText(const uint8_t *data, size_t size)
{
    const QString input = QVFuzz::text(data, size);
    const QString text = QVZRSnippetTextOfString(input);
    // One character more than the input is allowed, so an empty input may give at most one
    // character.
    QVFuzz::check(text.size() <= input.size() + 1, "the text comes from the string");
    const QStringList sections = QVZRSnippetSectionsSeparatedByPlusLines(input);
    QVFuzz::check(!sections.isEmpty(), "there is always a last section");
    qsizetype total = 0;
    for (const QString &section : sections)
        total += section.size();
    QVFuzz::check(total <= input.size(), "sections are parts of the text");
    return 0;
}

} // namespace zinnor
