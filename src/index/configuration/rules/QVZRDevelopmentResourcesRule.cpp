/*
 * Holds the settings of the development resources rule and turns them into folders to read and
 * categories to browse. The scope gates both folder lists: when it leaves out this system they are
 * empty, whatever the switches say. The inspector and stored configurations reach the settings by
 * key, and keyed writes go through the same setters as direct calls, which hand the change to the
 * base class. Browsing does not read folders; it asks the configuration's categories rule for
 * categories that already have items.
 */
#include "QVZRDevelopmentResourcesRule.h"

#include "QVBundle.h"
#include "QVFile.h"
#include "QVLocalization.h"
#include "QVPkgConfigModules.h"
#include "QVPropertyList.h"
#include "QVUserDefaults.h"
#include "QVZRCategoriesRule.h"
#include "QVZRConfiguration.h"
#include "QVZRDisplayContext.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zinnor {

namespace {

// These strings are the names under which the properties are persisted and which the inspector
// binds to, so changing one would lose the stored value.
const QString ResourcesScopeKey = QStringLiteral("scope");
const QString IncludeFrameworkFoldersKey = QStringLiteral("includeFrameworkFolders");
const QString IncludeHeaderFilesKey = QStringLiteral("includeHeaderFiles");
const QString IncludeReferenceKey = QStringLiteral("includeReference");
const QString IncludeGuidesKey = QStringLiteral("includeGuides");
const QString IncludeReleaseNotesKey = QStringLiteral("includeReleaseNotes");
// A key of the user defaults, not of the rule: valueForKey and setValueForKey do not handle it
// here.
const QString DocumentationSetsDefaultKey = QStringLiteral("DocumentationSets");

} // namespace

QString QVZRDevelopmentResourcesRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("HammerTemplate");
}

// The paths are not checked for existence; both callers in this file test them with isDir. Two
// depend on the user's data folder, so the list is built anew at each call.
QStringList QVZRDevelopmentResourcesRule::developerManualFolders()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return {
        QStringLiteral("/usr/share/gtk-doc/html"),
        data + QStringLiteral("/devhelp/books"),
        QStringLiteral("/usr/share/devhelp/books"),
        data + QStringLiteral("/Zeal/Zeal/docsets"),
    };
}

// One existing folder is enough. "/usr/share/doc" is not in the list, so a machine that has just
// that folder does not get the rule.
bool QVZRDevelopmentResourcesRule::shouldBeIncludedInFactoryConfiguration() const
{
    for (const QString &folder : developerManualFolders()) {
        if (QFileInfo(folder).isDir())
            return true;
    }
    return false;
}

// Also the source of observedPaths, so with scopes 3 to 5 the rule has no folder to watch.
QStringList QVZRDevelopmentResourcesRule::frameworkFolders() const
{
    return scopeIncludesThisSystem() ? QVPkgConfigSearchPath() : QStringList();
}

QStringList QVZRDevelopmentResourcesRule::documentationSetFolders() const
{
    if (!scopeIncludesThisSystem())
        return {};
    const QStringList chosen
        = QVUserDefaults::standardUserDefaults().stringArrayForKey(DocumentationSetsDefaultKey);
    // The user's list replaces the default folders entirely and is returned as it stands, without
    // the existence test or the removal of duplicates applied below.
    if (!chosen.isEmpty())
        return chosen;
    QStringList folders;
    // The contains test matters when the user's data folder is itself "/usr/share": both Devhelp
    // entries are then "/usr/share/devhelp/books", and the folder must be listed once.
    for (const QString &folder : QStringList{QStringLiteral("/usr/share/doc")} + developerManualFolders()) {
        if (QFileInfo(folder).isDir() && !folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QSet<QString> QVZRDevelopmentResourcesRule::essentialFrameworks()
{
    // Read once per process, at the first call; a later change to the list is not seen until a
    // restart. If the bundle or the file is missing, the empty set is kept just as long.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
        const QString file = bundle
            ? bundle->pathForResource(QStringLiteral("EssentialFrameworks"), QStringLiteral("plist"))
            : QString();
        if (file.isEmpty())
            return set;
        // A property list whose root is not an array converts to an empty list, and entries that
        // are not strings are skipped, so an unexpected file gives fewer names rather than an
        // error.
        for (const QVariant &name : QVPropertyList::readFile(file).toList()) {
            if (name.typeId() == QMetaType::QString)
                set.insert(name.toString());
        }
        return set;
    }();
    return names;
}

// Asks for eleven categories by name: three platforms times three suffixes, then header files and
// libraries. A name is put together as "Developer Tools" + " Reference File", so it has to match
// the items' unlocalized subcategory exactly. The preferred item is passed on just where the base
// class answers; with categories it is left untouched.
QVZRItemList QVZRDevelopmentResourcesRule::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    if (browseOptions & QVZRBrowseOptionSubsearch)
        return QVZRIndexingRule::children(browseOptions, preferred);
    QVZRItemList list;
    const auto configuration = std::dynamic_pointer_cast<QVZRConfiguration>(QVZRIndexingRule::configuration());
    // Without a configuration or a categories rule the list stays empty, which leads to the base
    // children below.
    if (const std::shared_ptr<QVZRCategoriesRule> categories = configuration ? configuration->categoriesRule() : nullptr) {
        for (const QString &platform : {QStringLiteral("macOS"), QStringLiteral("iOS"), documentationPlatform()}) {
            for (const QString &suffix : {referenceSuffix(), guideSuffix(), releaseNotesSuffix()})
                categories->addNonEmptyCategoryWithName(platform + suffix, list);
        }
        categories->addNonEmptyCategoryWithName(QVFile::localizedTypeDescriptionForFileType(QStringLiteral("h")),
                                                list);
        categories->addNonEmptyCategoryWithName(QVFile::localizedTypeDescriptionForFileType(frameworkType()), list);
    }
    if (list.isEmpty())
        return QVZRIndexingRule::children(browseOptions, preferred);
    return list;
}

// Titles and key paths of the check boxes are parallel lists: the first title, "Reference Files",
// belongs to the first key, "includeReference", so reorder both together. Counted from 0 without
// the two empty titles, the pop-up's entries line up with the scope values: "macOS - Essential
// Frameworks" is 2, the iOS entries are 3 to 5 and the last one is 8.
QVariantList QVZRDevelopmentResourcesRule::inspectorUIConfiguration() const
{
    const auto titles = [this](std::initializer_list<const char *> texts) {
        QVariantList list;
        for (const char *text : texts)
            list.append(QVLocalizedStringFromTable(QString::fromUtf8(text), localizationTable()));
        return list;
    };
    return {
        QVariantMap{
            {QStringLiteral("QVZRInspector_SectionHeader"),
             QVLocalizedStringFromTable(QStringLiteral("Search Scope"), localizationTable())},
            {QStringLiteral("QVZRInspector_PopUpButtonTitles"),
             titles({"macOS - All Frameworks (Public & Private)", "macOS - Public Frameworks",
                     "macOS - Essential Frameworks", "", "iOS - All Frameworks (Public & Private)",
                     "iOS - Public Frameworks", "iOS - Essential Frameworks", "",
                     "All Platforms - All Frameworks (Public & Private)", "All Platforms - Public Frameworks",
                     "All Platforms - Essential Frameworks"})},
            {QStringLiteral("QVZRInspector_PopUpButtonKeyPath"), ResourcesScopeKey},
        },
        QVariantMap{
            {QStringLiteral("QVZRInspector_SectionHeader"),
             QVLocalizedStringFromTable(QStringLiteral("Search for"), localizationTable())},
            {QStringLiteral("QVZRInspector_CheckboxMatrixTitles"),
             titles({"Reference Files", "Developer Guides", "Release Notes", "Frameworks", "Header Files"})},
            {QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"),
             QVariantList{IncludeReferenceKey, IncludeGuidesKey, IncludeReleaseNotesKey, IncludeFrameworkFoldersKey,
                          IncludeHeaderFilesKey}},
        },
    };
}

QVariant QVZRDevelopmentResourcesRule::valueForKey(const QString &key) const
{
    if (key == ResourcesScopeKey)
        return m_scope;
    if (key == IncludeFrameworkFoldersKey)
        return m_includeFrameworkFolders;
    if (key == IncludeHeaderFilesKey)
        return m_includeHeaderFiles;
    if (key == IncludeReferenceKey)
        return m_includeReference;
    if (key == IncludeGuidesKey)
        return m_includeGuides;
    if (key == IncludeReleaseNotesKey)
        return m_includeReleaseNotes;
    return QVZRIndexingRule::valueForKey(key);
}

// Values are converted, not checked: one that cannot become a number sets scope 0, not the default
// 1, and an invalid variant turns a switch off.
void QVZRDevelopmentResourcesRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == ResourcesScopeKey)
        setScope(value.toLongLong());
    else if (key == IncludeFrameworkFoldersKey)
        setIncludeFrameworkFolders(value.toBool());
    else if (key == IncludeHeaderFilesKey)
        setIncludeHeaderFiles(value.toBool());
    else if (key == IncludeReferenceKey)
        setIncludeReference(value.toBool());
    else if (key == IncludeGuidesKey)
        setIncludeGuides(value.toBool());
    else if (key == IncludeReleaseNotesKey)
        setIncludeReleaseNotes(value.toBool());
    else
        QVZRIndexingRule::setValueForKey(value, key);
}

// There is no range check. A scope of 11 would count as including this system and, as 11 % 3 is 2,
// as essential only.
void QVZRDevelopmentResourcesRule::setScope(qint64 scope)
{
    changeValue(m_scope, scope, ResourcesScopeKey);
}

void QVZRDevelopmentResourcesRule::setIncludeFrameworkFolders(bool include)
{
    changeValue(m_includeFrameworkFolders, include, IncludeFrameworkFoldersKey);
}

void QVZRDevelopmentResourcesRule::setIncludeHeaderFiles(bool include)
{
    changeValue(m_includeHeaderFiles, include, IncludeHeaderFilesKey);
}

void QVZRDevelopmentResourcesRule::setIncludeReference(bool include)
{
    changeValue(m_includeReference, include, IncludeReferenceKey);
}

void QVZRDevelopmentResourcesRule::setIncludeGuides(bool include)
{
    changeValue(m_includeGuides, include, IncludeGuidesKey);
}

void QVZRDevelopmentResourcesRule::setIncludeReleaseNotes(bool include)
{
    changeValue(m_includeReleaseNotes, include, IncludeReleaseNotesKey);
}

} // namespace zinnor
