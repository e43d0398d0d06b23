/*
 * Builds the list of theme folders, the bundled one before the user's, for scanning and observing
 * alike.
 */
#include "QVZRThemesRule.h"

#include "QVBundle.h"
#include "QVZRApplicationSupport.h"

namespace zinnor {

QString QVZRThemesRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("ThemeTemplate");
}

QStringList QVZRThemesRule::themesFolders()
{
    QStringList folders;
    // A missing bundle or an empty support path drops just that entry, so the list may be empty.
    if (const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle())
        folders.append(bundle->resourcePath() + QStringLiteral("/Themes"));
    const QString userThemes = QVZRApplicationSupport::sharedInstance().themesFolder();
    if (!userThemes.isEmpty())
        folders.append(userThemes);
    return folders;
}

} // namespace zinnor
