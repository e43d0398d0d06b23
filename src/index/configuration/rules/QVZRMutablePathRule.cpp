/*
 * Keeps a rule's stored path string, the real path made from it and the flag for whether that path
 * exists in step. Paths enter through setAbbreviatedPath(), directly or by way of setPath() and
 * the key-value methods, and are expanded either as a "~" path or through the table of path
 * operations. The existence check runs separately in updateValidity(), which the overridden
 * life-cycle methods call around their base versions. The rest names the rule, compares it with
 * others and makes its rule item.
 */
#include "QVZRMutablePathRule.h"

#include "QVBundle.h"
#include "QVClassRegistry.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVZRItem.h"
#include "QVZRItemFactories.h"
#include "QVZRPathRuleItem.h"
#include "QVZRRuleItem.h"

#include <QDir>
#include <QFileInfo>

namespace zinnor {

namespace {

// The bundle's table of display names of stored paths, read once.
const QVariantMap &humanReadableNames()
{
    // A missing bundle or file gives an empty map, which is then kept for the life of the process;
    // lookups simply find no name.
    static const QVariantMap names = [] {
        const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
        const QString file = bundle
            ? bundle->pathForResource(QStringLiteral("HumanReadableNames"), QStringLiteral("plist"))
            : QString();
        return file.isEmpty() ? QVariantMap() : QVPropertyList::readFile(file).toMap();
    }();
    return names;
}

} // namespace

QString QVZRStringByExpandingTildeInPath(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    // mid(1) drops only the "~" and keeps the slash, so with the home folder /home/u, "~/Music"
    // becomes "/home/u/Music". A form such as "~other/x" matches neither test and is returned as
    // it is.
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QVariant QVZRMutablePathRule::valueForKey(const QString &key) const
{
    // A null string is answered with an invalid variant, so "no path" can be told apart from an
    // empty but non-null string.
    if (key == AbbreviatedPathKey)
        return m_abbreviatedPath.isNull() ? QVariant() : QVariant(m_abbreviatedPath);
    if (key == QLatin1String("path"))
        return m_path.isNull() ? QVariant() : QVariant(m_path);
    if (key == ValidKey)
        return m_valid;
    if (key == QLatin1String("acceptsFolders"))
        return acceptsFolders();
    if (key == QLatin1String("acceptsFiles"))
        return acceptsFiles();
    return QVZRPathRule::valueForKey(key);
}

void QVZRMutablePathRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == AbbreviatedPathKey)
        setAbbreviatedPath(value.toString());
    else if (key == QLatin1String("path"))
        setPath(value.toString());
    else if (key == ValidKey)
        setValid(value.toBool());
    else
        QVZRPathRule::setValueForKey(value, key);
}

// The path is expanded first so that the steps after it, including the renewal of the observers,
// already see the new one. Until the next updateValidity(), m_valid still describes the previous
// path.
void QVZRMutablePathRule::setAbbreviatedPath(const QString &abbreviatedPath)
{
    m_path = expandAbbreviatedPath(abbreviatedPath);
    changeValue(m_abbreviatedPath, abbreviatedPath, AbbreviatedPathKey);
    // The rule item is made once per path: its identifier holds the path.
    dropRuleItem();
    updateIndexObservers();
}

void QVZRMutablePathRule::setPath(const QString &path)
{
    setAbbreviatedPath(stringByAbbreviatingWithTildeInPath(path));
}

const QHash<QString, QVZRMutablePathRule::PathOperation> &QVZRMutablePathRule::pathOperations() const
{
    // Returned by reference, so the table has to outlive the call; an override needs a table that
    // lives just as long.
    static const QHash<QString, PathOperation> none;
    return none;
}

QString QVZRMutablePathRule::expandAbbreviatedPath(const QString &abbreviatedPath) const
{
    if (abbreviatedPath.isEmpty())
        return QString();
    // The whole string is the lookup name, not just its beginning. For an unknown name value()
    // returns an empty function, which tests false and so leads to a null path.
    if (abbreviatedPath.startsWith(u'_')) {
        // Only the kind's own table is consulted: a stored name never runs
        // anything else.
        const PathOperation operation = pathOperations().value(abbreviatedPath);
        return operation ? operation() : QString();
    }
    return QVZRStringByExpandingTildeInPath(abbreviatedPath);
}

void QVZRMutablePathRule::setValid(bool valid)
{
    changeValue(m_valid, valid, ValidKey);
}

void QVZRMutablePathRule::updateValidity()
{
    // Files and folders both count. A symbolic link whose target is gone counts as not existing.
    const bool valid = !m_path.isEmpty() && QFileInfo::exists(m_path);
    if (valid != m_valid)
        setValid(valid);
}

void QVZRMutablePathRule::initWithConfiguration(const std::shared_ptr<QVZRConfiguration> &configuration,
                                                const QVariantMap &properties)
{
    // The base must run first: on a newly made rule m_path is still empty before it, and the check
    // would find the rule invalid.
    QVZRPathRule::initWithConfiguration(configuration, properties);
    updateValidity();
}

void QVZRMutablePathRule::updateIndexForReason(const QString &reason)
{
    QVZRPathRule::updateIndexForReason(reason);
    updateValidity();
}

void QVZRMutablePathRule::takeItemsFromScanner(const QVZRIndexScanner *scanner)
{
    QVZRPathRule::takeItemsFromScanner(scanner);
    updateValidity();
}

std::unique_ptr<QVZRIndexingRule::SteppedMerge>
QVZRMutablePathRule::takeItemsFromScannerInSteps(const QVZRIndexScanner *scanner)
{
    // What takeItemsFromScanner() does, with the merge in steps.
    class ValidityCheckingMerge final : public SteppedMerge
    {
    public:
        // Shares ownership of the rule, so the rule stays alive until the merge object is
        // destroyed, however far apart the steps are.
        ValidityCheckingMerge(std::shared_ptr<QVZRMutablePathRule> rule, std::unique_ptr<SteppedMerge> merge)
            : m_rule(std::move(rule))
            , m_merge(std::move(merge))
        { }
        bool step(const QDeadlineTimer &deadline) override
        {
            // False means the wrapped merge has work left, so the check waits for the step that
            // completes it.
            if (!m_merge->step(deadline))
                return false;
            m_rule->updateValidity();
            return true;
        }

    private:
        std::shared_ptr<QVZRMutablePathRule> m_rule;
        std::unique_ptr<SteppedMerge> m_merge;
    };
    // When the base has no stepped merge, null is passed on and no validity check takes place
    // here.
    std::unique_ptr<SteppedMerge> merge = QVZRPathRule::takeItemsFromScannerInSteps(scanner);
    if (!merge)
        return nullptr;
    return std::make_unique<ValidityCheckingMerge>(
        std::dynamic_pointer_cast<QVZRMutablePathRule>(shared_from_this()), std::move(merge));
}

void QVZRMutablePathRule::setEnabled(bool enabled)
{
    // Done before the base call so that code run by enabling reads a current isValid(). Disabling
    // leaves the flag as it was.
    if (enabled)
        updateValidity();
    QVZRPathRule::setEnabled(enabled);
}

QString QVZRMutablePathRule::originalRuleName() const
{
    // Looked up by the stored form, not the expanded path, so one table entry fits any home
    // folder.
    const QString humanReadable = humanReadableNames().value(m_abbreviatedPath).toString();
    if (!humanReadable.isEmpty())
        return QVLocalizedStringFromTable(humanReadable, QStringLiteral("HumanReadableNames"));
    if (m_path.isEmpty())
        return QVZRPathRule::originalRuleName();
    return localizedFileName(m_path);
}

// Comparing class names first keeps a derived kind from matching on the path alone. Two rules of
// one kind that both have no path are similar.
bool QVZRMutablePathRule::isSimilarToRule(const QVZRIndexingRule &rule) const
{
    if (rule.className() != className())
        return false;
    const auto *pathRule = dynamic_cast<const QVZRMutablePathRule *>(&rule);
    return pathRule && pathRule->path() == path();
}

QString QVZRMutablePathRule::description() const
{
    return QStringLiteral("%1 path=%2").arg(className(), m_path);
}

std::shared_ptr<QVZRItem> QVZRMutablePathRule::pathRuleItem(const std::shared_ptr<QVZRObject> &rule,
                                                            const QString &path, const QString &type)
{
    using PathRuleItemRegistry = QVClassRegistry<QVZRItem, std::shared_ptr<QVZRObject>, QString, QString>;
    // The item model registers its factories when its factory file is linked
    // in; asking for it here makes sure it is.
    static const bool installed = [] {
        // Installs the factories only if the class isn't registered yet; the static makes this
        // check happen once per process.
        if (!PathRuleItemRegistry::contains<QVZRPathRuleItem>())
            QVZRItemFactories::install();
        return true;
    }();
    Q_UNUSED(installed)
    if (std::shared_ptr<QVZRItem> item = PathRuleItemRegistry::create<QVZRPathRuleItem>(rule, path, type))
        return item;
    return QVZRItem::create<QVZRRuleItem>(rule, path);
}

} // namespace zinnor
