/*
 * Goes through one list of themes twice: the first pass gathers the identifiers of the dark
 * themes, the second adds an item for each of the others, so a dark variant is found wherever it
 * stands in the list.
 */
#include "QVZRThemesScanner.h"

#include "QVZRTheme.h"
#include "QVZRThemeItem.h"

#include <QSet>

namespace zinnor {

void QVZRThemesScanner::install()
{
    QVZRRegisterIndexScannerClass<QVZRThemesScanner>();
}

bool QVZRThemesScanner::scanItems(QVZREngineIndexingCenter *, bool, std::atomic<bool> *, const std::atomic<bool> *stop)
{
    const QList<std::shared_ptr<QVZRTheme>> themes = QVZRTheme::compatibleThemes();
    QSet<QString> darkIdentifiers;
    for (const std::shared_ptr<QVZRTheme> &theme : themes)
        if (theme->isDark())
            darkIdentifiers.insert(theme->identifier());
    for (const std::shared_ptr<QVZRTheme> &theme : themes) {
        // The flag may be null; when set, the scan ends early with false.
        if (stop && stop->load())
            return false;
        if (theme->isDark())
            continue;
        // For "plain" this looks for "plain.dark", which counts only if that theme is itself dark.
        const bool hasDarkVariant = darkIdentifiers.contains(theme->identifier() + QStringLiteral(".dark"));
        addItem(QVZRThemeItem::themeItem(indexingRule(), theme, hasDarkVariant));
    }
    return true;
}

} // namespace zinnor
