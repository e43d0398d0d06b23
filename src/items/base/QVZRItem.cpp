#include "QVZRItem.h"

#include "QVApplicationUtilities.h"

#include "QVAssociatedObjects.h"
#include "QVLocalization.h"
#include "QVSearchCharacters.h"
#include "QVStringExtensions.h"
#include "QVUserDefaults.h"
#include "QVZRBaseRatings.h"
#include "QVZRHabits.h"
#include "QVZRItemRule.h"
#include "QVZRItemSorting.h"
#include "QVZRItemStore.h"
#include "QVZRItemsLogging.h"
#include "QVZRRegisteredObjects.h"

#include <QLocale>
#include <atomic>

namespace {

// Keys of the values kept beside items (QVAssociatedObjects).
const char recentUsageDateKey = 0;
const char storedDisplayNameKey = 0;

// Where removable and network volumes are mounted. Items on them that no rule
// indexes are not learnt unless the user asks for it.
bool isOnMountedVolume(const QString &path)
{
    static const QString volumeFolders[] = {
        QStringLiteral("/media/"),
        QStringLiteral("/run/media/"),
        QStringLiteral("/mnt/"),
    };
    return std::any_of(std::begin(volumeFolders), std::end(volumeFolders),
                       [&path](const QString &folder) { return path.startsWith(folder); });
}

// A part of the search characters in compatibility-precomposed form (NFKC) as
// far as the search scores it (precomposedPrefix); beyond that it stays as
// written, so that a name of megabytes costs no more to build than its
// beginning.
struct PrecomposedPart
{
    QString characters;
    // How much of the text was precomposed; the rest follows as written.
    qsizetype precomposedLength = 0;
};

// Text below U+00A0 (ASCII and the control characters) is its own form, which
// spares nearly every name the normalization.
PrecomposedPart precomposedPart(const QString &string)
{
    const bool plain = std::all_of(string.cbegin(), string.cend(), [](QChar c) { return c.unicode() < 0xA0; });
    if (plain)
        return {string, string.size()};
    QVPrecomposedPrefix prefix = precomposedPrefix(string);
    if (prefix.length < string.size())
        prefix.characters += QStringView(string).sliced(prefix.length);
    return {std::move(prefix.characters), prefix.length};
}

QString precomposed(const QString &string)
{
    return precomposedPart(string).characters;
}

// Whether the precomposed part is the string under the standard comparison, in
// which canonically equivalent forms are equal. Only the precomposed beginning
// can differ from the string; it is composed already.
bool isCanonicallyEqual(const QString &string, const PrecomposedPart &part)
{
    if (string == part.characters)
        return true;
    const qsizetype rest = string.size() - part.precomposedLength;
    return QStringView(part.characters).chopped(rest)
        == string.first(part.precomposedLength).normalized(QString::NormalizationForm_C);
}

bool isReplacedLineBreak(char16_t unit)
{
    return unit == 10 || unit == 13 || unit == 0x85;
}

// The platform's newline set: line feed, vertical tab, form feed, carriage
// return, next line, line and paragraph separators.
bool isNewlineCharacter(char16_t unit)
{
    return (unit >= 10 && unit <= 13) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}


} // namespace

QVZRItem::~QVZRItem()
{
    if (m_associatedValues & (HasStoredDisplayName | HasRecentUsageDate))
        QVAssociatedObjects::removeAll(this);
}

void QVZRItem::initWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &resourceLocator)
{
    setParentObject(parent);
    m_identifier = createItemIdentifierForResourceLocator(resourceLocator);
}

void QVZRItem::initWithParent(const std::shared_ptr<QVZRObject> &parent, QVZRItemIdentifier identifier)
{
    setParentObject(parent);
    m_identifier = std::move(identifier);
}

// ---------------------------------------------------------------------------
// Identity.

void QVZRItem::bumpRecentUsageDate()
{
    QVAssociatedObjects::set(this, &recentUsageDateKey, QDateTime::currentDateTimeUtc());
    m_associatedValues |= HasRecentUsageDate;
}

QDateTime QVZRItem::recentUsageDate() const
{
    if (!(m_associatedValues & HasRecentUsageDate))
        return QDateTime();
    return QVAssociatedObjects::get<QDateTime>(this, &recentUsageDateKey);
}

float QVZRItem::baseRatingAdjustment() const
{
    return QVZRBaseRating::item;
}

QVComparisonResult QVZRItem::compareBaseRatingAdjustment(const QVZRItem &other) const
{
    const float rating = baseRatingAdjustment();
    const float otherRating = other.baseRatingAdjustment();
    if (rating != otherRating)
        return rating > otherRating ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
    return compareNameAscending(other);
}

bool QVZRItem::isRuleItem() const
{
    return false;
}

QString QVZRItem::featureKey() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    return rule ? rule->featureKey() : QString();
}

bool QVZRItem::shouldIncludeZeroCountInStatistics() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    return rule && rule->shouldIncludeZeroCountInStatistics();
}

bool QVZRItem::isInvisible() const
{
    return m_flags & InvisibleFlag;
}

void QVZRItem::setInvisible(bool invisible)
{
    m_flags = invisible ? (m_flags | InvisibleFlag) : (m_flags & ~quint32(InvisibleFlag));
}

QString QVZRItem::itemIdentifierPrefix() const
{
    return className();
}

QVZRItemIdentifier QVZRItem::createItemIdentifierForResourceLocator(const QString &resourceLocator) const
{
    return QVZRItemIdentifier(itemIdentifierPrefix(), resourceLocator);
}

QString QVZRItem::description() const
{
    return QStringLiteral("<%1:%2> id:<%3>")
        .arg(className(), QStringLiteral("0x%1").arg(quintptr(this), 0, 16), m_identifier.toString());
}

QString QVZRItem::resourceLocator() const
{
    // Computed from the prefix the class gives now, as the identifier was.
    const qsizetype start = itemIdentifierPrefix().size() + 1;
    const QString &identifier = m_identifier.toString();
    if (identifier.size() <= start)
        return QStringLiteral("");
    return identifier.sliced(start);
}

void QVZRItem::setResourceLocator(const QString &resourceLocator)
{
    m_identifier = createItemIdentifierForResourceLocator(resourceLocator);
    noteSearchedPropertiesChanged();
}

bool QVZRItem::isValid() const
{
    return true;
}

QString QVZRItem::habitsRegistrationKey() const
{
    return m_identifier.toString();
}

bool QVZRItem::shouldRegisterHabits() const
{
    if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("RegisterHabitsForNonIndexedVolumes")))
        return true;
    if (indexingRule())
        return true;
    return !isOnMountedVolume(path());
}

bool QVZRItem::shouldAddToRecentItems() const
{
    return true;
}

std::atomic<quint16> QVZRItem::s_enabledStateGeneration{0};

bool QVZRItem::readEnabledState() const
{
    const quint16 generation = s_enabledStateGeneration.load(std::memory_order_relaxed);
    const bool enabled = configuration()->isItemEnabled(*this);
    m_flags = (m_flags & ~quint32(EnabledFlag)) | EnabledFlagIsValidFlag | (enabled ? EnabledFlag : 0u);
    m_enabledGeneration = generation;
    return enabled;
}

void QVZRItem::setEnabled(bool enabled)
{
    const std::shared_ptr<QVZRItemStore> store = configuration();
    if (enabled)
        store->enableItem(*this);
    else
        store->disableItem(*this);
    m_flags = (m_flags & ~quint32(EnabledFlag)) | EnabledFlagIsValidFlag | (enabled ? EnabledFlag : 0u);
    m_enabledGeneration = s_enabledStateGeneration.load(std::memory_order_relaxed);    QVZRItemStore::noteIndexContentChanged();
}

void QVZRItem::invalidateAllEnabledStates()
{
    s_enabledStateGeneration.fetch_add(1, std::memory_order_relaxed);    QVZRItemStore::noteIndexContentChanged();
}

std::shared_ptr<QVZRItemStore> QVZRItem::configuration() const
{
    if (const std::shared_ptr<QVZRObject> parent = parentObject()) {
        if (std::shared_ptr<QVZRItemStore> store = parent->configuration())
            return store;
    }
    return QVZRItemStore::sharedStore();
}

std::shared_ptr<QVZRItemStore> QVZRItem::modelObjectStore() const
{
    const std::shared_ptr<QVZRObject> parent = parentObject();
    return parent ? parent->modelObjectStore() : nullptr;
}

std::shared_ptr<QVZRItemRule> QVZRItem::indexingRule() const
{
    const std::shared_ptr<QVZRObject> parent = parentObject();
    return parent ? parent->indexingRule() : nullptr;
}

bool QVZRItem::isEqual(const QVZRItem &other) const
{
    if (this == &other)
        return true;
    if (m_identifier.toString() != other.m_identifier.toString())
        return false;
    const std::shared_ptr<QVZRObject> parent = parentObject();
    const std::shared_ptr<QVZRObject> otherParent = other.parentObject();
    if (parent && otherParent && parent->isItem() && otherParent->isItem()) {
        if (parent.get() == this && otherParent.get() == &other) {
            qCWarning(lcItems).noquote() << QStringLiteral("Warning: parent == self (%1)").arg(m_identifier.toString());
            return true;
        }
        return static_cast<const QVZRItem &>(*parent).isEqual(static_cast<const QVZRItem &>(*otherParent));
    }
    return true;
}

void QVZRItem::addToRegisteredObjects(QVZRRegisteredObjects &registeredObjects)
{
    registeredObjects.addItem(std::static_pointer_cast<QVZRItem>(shared_from_this()));
}

void QVZRItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    std::shared_ptr<QVZRObject> parent = item ? item->parentObject() : parentObject();
    if (parent && parent->isItem())
        parent = registeredObjects.enforcedMember(std::static_pointer_cast<QVZRItem>(parent));
    setParentObject(parent);
}

void QVZRItem::setPath(const QString &path)
{
    Q_UNUSED(path)
}

bool QVZRItem::notePathsDidMove(const QString &oldPath, const QString &newPath)
{
    Q_UNUSED(oldPath)
    Q_UNUSED(newPath)
    return false;
}

void QVZRItem::setParentObject(const std::shared_ptr<QVZRObject> &parent)
{
    if (parentObject() != parent)
        m_parent = parent;
}

void QVZRItem::invalidateParentObject()
{
    m_parent.reset();
    invalidateSearchCharacters();
}

bool QVZRItem::isPotentialSendToTargetItem() const
{
    return false;
}

QString QVZRItem::undoActionSubject(qsizetype count) const
{
    return count == 1 ? QVLocalizedString(QStringLiteral("Item")) : QVZRLocalizedItemCountString(quint64(count));
}

QVariant QVZRItem::valueForKey(const QString &key) const
{
    if (key == QLatin1String("enabled"))
        return isEnabled();
    if (key == QLatin1String("aliasName")) {
        const QString alias = aliasName();
        return alias.isNull() ? QVariant() : QVariant(alias);
    }
    return QVZRObject::valueForKey(key);
}

void QVZRItem::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == QLatin1String("enabled"))
        setEnabled(value.toBool());
    else if (key == QLatin1String("aliasName"))
        setAliasName(value.toString());
    else
        QVZRObject::setValueForKey(value, key);
}

// ---------------------------------------------------------------------------
// Names and search characters.

QString QVZRItem::categoryName() const
{
    return QStringLiteral("Item");
}

QString QVZRItem::URLDomain() const
{
    return QString();
}

QString QVZRItem::emailDomain() const
{
    return QString();
}

QString QVZRItem::localizedCategoryName() const
{
    return stringByTrimmingWhitespaceCharacters(QVLocalizedString(categoryName()));
}

QString QVZRItem::subcategoryName() const
{
    return QString();
}

QString QVZRItem::localizedSubcategoryName() const
{
    const QString name = subcategoryName();
    return name.isNull() ? QString() : stringByTrimmingWhitespaceCharacters(QVLocalizedString(name));
}

QStringList QVZRItem::categoryNames(qsizetype maxCount) const
{
    QStringList names;
    if (maxCount < 1)
        return names;
    const QString category = categoryName();
    names.append(category);
    const QString subcategory = subcategoryName();
    if (!subcategory.isNull() && subcategory != category && names.size() < maxCount)
        names.append(subcategory);
    return names;
}

QString QVZRItem::primaryDetail() const
{
    const QString subcategory = localizedSubcategoryName();
    return subcategory.isNull() ? localizedCategoryName() : subcategory;
}

QString QVZRItem::originalName() const
{
    return QStringLiteral("");
}

QString QVZRItem::aliasName() const
{
    return configuration()->aliasNameForItem(*this);
}

void QVZRItem::setAliasName(const QString &aliasName)
{
    const QString trimmed = stringByTrimmingWhitespaceCharacters(aliasName);
    QString alias;
    if (!trimmed.isEmpty() && precomposed(trimmed) != precomposed(originalName()))
        alias = trimmed;
    invalidateSearchCharacters();
    configuration()->setAliasNameForItem(alias, *this);
}

QString QVZRItem::searchPrefix() const
{
    return QString();
}

QString QVZRItem::searchSuffix() const
{
    return QString();
}

void QVZRItem::initSearchCharacters() const
{
    if (m_associatedValues & SearchCharactersBuilt)
        return;

    QString name = aliasName();
    if (name.isEmpty())
        name = originalName();
    const QString prefix = searchPrefix();
    const QHash<QString, QString> shortcuts = QVZRHabits::defaultHabits().customShortcuts();
    const QString shortcut = shortcuts.isEmpty() ? QString() : shortcuts.value(m_identifier.toString());
    QString prefixPart;
    if (!shortcut.isEmpty() && !prefix.isEmpty())
        prefixPart = shortcut + u' ' + prefix;
    else if (!shortcut.isEmpty())
        prefixPart = shortcut;
    else
        prefixPart = prefix;

    const QString prefixCharacters = precomposed(prefixPart);
    const PrecomposedPart namePart = precomposedPart(name);
    const QString &nameCharacters = namePart.characters;
    const QString suffixCharacters = precomposed(searchSuffix());
    const qsizetype p = prefixCharacters.size();
    const qsizetype n = nameCharacters.size();
    const qsizetype s = suffixCharacters.size();
    const int parts = int(p > 0) + int(n > 0) + int(s > 0);
    const qsizetype total = parts == 0 ? 0 : p + n + s + parts - 1;

    if (m_associatedValues & HasStoredDisplayName)
        setStoredDisplayName(QString());
    if (total == 0) {
        setSearchCharacters(QByteArray(), true);
        setDisplayNameRange(0, 0);
        return;
    }

    QString buffer;
    buffer.reserve(total);
    buffer += prefixCharacters;
    qsizetype nameStart = 0;
    if (n > 0) {
        if (!buffer.isEmpty())
            buffer += u' ';
        nameStart = buffer.size();
        buffer += nameCharacters;
    }
    if (s > 0) {
        if (!buffer.isEmpty())
            buffer += u' ';
        buffer += suffixCharacters;
    }

    bool eightBit = true;
    bool lineBreakInName = false;
    char16_t *units = reinterpret_cast<char16_t *>(buffer.data());
    for (qsizetype i = 0; i < total; ++i) {
        if (isReplacedLineBreak(units[i])) {
            units[i] = u' ';
            lineBreakInName = lineBreakInName || (i >= nameStart && i < nameStart + n);
        } else if (units[i] >= 256) {
            eightBit = false;
        }
    }

    QByteArray data;
    if (eightBit) {
        data.resize(total);
        for (qsizetype i = 0; i < total; ++i)
            data[i] = char(units[i]);
    } else {
        data = QByteArray(reinterpret_cast<const char *>(units), total * 2);
    }
    setSearchCharacters(data, eightBit);

    const qsizetype location = p > 0 ? p + 1 : 0;
    if (!isCanonicallyEqual(name, namePart)) {
        // A compatibility form (a ligature, a full-width letter) is searched
        // in its plain letters but shown as the user wrote it.
        QString shown = name;
        if (lineBreakInName) {
            for (QChar &c : shown) {
                if (isNewlineCharacter(c.unicode()))
                    c = u' ';
            }
        }
        setStoredDisplayName(shown);
    } else if (location + n > qsizetype(RangeFieldMask)) {
        // The range does not fit its fields: keep the name itself instead.
        setStoredDisplayName(buffer.sliced(nameStart, n));
    }
    if (location + n > qsizetype(RangeFieldMask))
        setDisplayNameRange(0, 0);
    else
        setDisplayNameRange(location, n);
}

void QVZRItem::setSearchCharacters(const QByteArray &data, bool eightBit) const
{
    m_searchCharacterData = data;
    m_flags = eightBit ? (m_flags | EightBitFlag) : (m_flags & ~quint32(EightBitFlag));
    const qsizetype count = eightBit ? data.size() : data.size() / 2;
    m_aasHash = count == 0 ? 0 : QVSearchCharacterMask(data.constData(), count, eightBit);
    m_associatedValues |= SearchCharactersBuilt;
}

void QVZRItem::noteSearchedPropertiesChanged() const
{
    // An item whose characters nobody has read yet is in no search's keeping:
    // items being made change their properties all the time.
    if (m_associatedValues & SearchCharactersBuilt)
        QVZRItemStore::noteIndexContentChanged();
}

void QVZRItem::invalidateSearchCharacters()
{
    noteSearchedPropertiesChanged();
    m_searchCharacterData = QByteArray();
    m_aasHash = 0;
    m_flags &= ~quint32(EightBitFlag);
    m_associatedValues &= ~quint8(SearchCharactersBuilt);
    if (m_associatedValues & HasStoredDisplayName)
        setStoredDisplayName(QString());
}

void QVZRItem::setDisplayNameRange(qsizetype location, qsizetype length) const
{
    m_flags = (m_flags & ((1u << LocationShift) - 1)) | ((quint32(location) & RangeFieldMask) << LocationShift)
        | ((quint32(length) & RangeFieldMask) << LengthShift);
}

bool QVZRItem::searchCharactersAreEightBit() const
{
    initSearchCharacters();
    return m_flags & EightBitFlag;
}

QVRange QVZRItem::displayNameRange() const
{
    initSearchCharacters();
    return {qsizetype((m_flags >> LocationShift) & RangeFieldMask),
            qsizetype((m_flags >> LengthShift) & RangeFieldMask)};
}

void QVZRItem::setStoredDisplayName(const QString &displayName) const
{
    if (displayName.isNull()) {
        QVAssociatedObjects::remove(this, &storedDisplayNameKey);
        m_associatedValues &= ~quint8(HasStoredDisplayName);
    } else {
        QVAssociatedObjects::set(this, &storedDisplayNameKey, displayName);
        m_associatedValues |= HasStoredDisplayName;
    }
}

QString QVZRItem::displayName() const
{
    initSearchCharacters();
    if (m_associatedValues & HasStoredDisplayName)
        return QVAssociatedObjects::get<QString>(this, &storedDisplayNameKey);
    const QVRange range = displayNameRange();
    if (range.length == 0)
        return QStringLiteral("");
    return displayNameWithCharactersInRange(m_searchCharacterData, range.location, range.length,
                                            m_flags & EightBitFlag);
}

QString QVZRItem::searchString() const
{
    const QVSearchCharacterRun run = getSearchCharacters();
    if (run.count == 0)
        return QStringLiteral("");
    return displayNameWithCharactersInRange(m_searchCharacterData, 0, run.count, run.eightBit);
}

QString QVZRItem::kindSortTerm() const
{
    return primaryDetail();
}

// ---------------------------------------------------------------------------
// Sorting.

qint64 QVZRItem::sortPrecedence() const
{
    return 0;
}

QVComparisonResult QVZRItem::compareNameAscending(const QVZRItem &other) const
{
    return QVZRItemCompareByName(*this, other);
}

QVComparisonResult QVZRItem::compareNameDescending(const QVZRItem &other) const
{
    return QVNegatedComparisonResult(QVZRItemCompareByName(*this, other));
}

QVComparisonResult QVZRItem::compareKindAscending(const QVZRItem &other) const
{
    return QVZRItemCompareByKind(*this, other);
}

QVComparisonResult QVZRItem::compareKindDescending(const QVZRItem &other) const
{
    return QVNegatedComparisonResult(QVZRItemCompareByKind(*this, other));
}

QVComparisonResult QVZRItem::compareEnabledStateAscending(const QVZRItem &other) const
{
    return QVZRItemCompareByEnabledState(*this, other);
}

QVComparisonResult QVZRItem::compareEnabledStateDescending(const QVZRItem &other) const
{
    return QVNegatedComparisonResult(QVZRItemCompareByEnabledState(*this, other));
}

QVComparisonResult QVZRItem::compareItemPreferContainer(const QVZRItem &other) const
{
    return QVZRItemCompareByPrecedence(*this, other);
}

QVComparisonResult QVZRItem::compareCategoryMember(const QVZRItem &other) const
{
    return QVZRItemCompareByPrecedence(*this, other);
}
