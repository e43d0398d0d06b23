// Stand-ins for the configuration, a rule and the habits, as the item model
// sees them, so the items can be tested without the index configuration.
#pragma once

#include "QVZRHabits.h"
#include "QVZRItem.h"
#include "QVZRItemRule.h"
#include "QVZRItemStore.h"
#include "QVZRNamedItem.h"
#include "QVZRPathItem.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

namespace zinnor {

// Keeps enabled states and alias names in memory under the text of the item's identifier. Items
// with the same identifier text therefore share them, even when they are separate objects.
class FakeItemStore : public QVZRItemStore
{
public:
    QString className() const override { return QStringLiteral("FakeItemStore"); }

    bool isItemEnabled(const QVZRItem &item) const override
    {
        // Lets a test see how often the state was asked for. The counter is mutable because the
        // question is a const method.
        ++enabledQuestions;
        // Only disabled items are recorded, so an item the store has never seen counts as enabled.
        return !disabled.contains(item.itemIdentifier().toString());
    }
    void enableItem(const QVZRItem &item) override { disabled.remove(item.itemIdentifier().toString()); }
    void disableItem(const QVZRItem &item) override { disabled.insert(item.itemIdentifier().toString()); }
    QString aliasNameForItem(const QVZRItem &item) const override
    {
        // An item without an alias yields a null string, the default of a hash lookup.
        return aliases.value(item.itemIdentifier().toString());
    }
    void setAliasNameForItem(const QString &name, const QVZRItem &item) override
    {
        // A null name removes the alias, so the next lookup gives null again. An empty name that
        // is not null is stored like any other.
        if (name.isNull())
            aliases.remove(item.itemIdentifier().toString());
        else
            aliases.insert(item.itemIdentifier().toString(), name);
    }

    // Nothing is created on demand: a name that a test has not put into the table gives a null
    // pointer.
    std::shared_ptr<QVZRItem> categoryWithName(const QString &name) override { return categories.value(name); }

    QSet<QString> disabled;
    QHash<QString, QString> aliases;
    QHash<QString, std::shared_ptr<QVZRItem>> categories;
    mutable int enabledQuestions = 0;
};

// Class, name and the answer about multiple instances are fixed when the rule is made. Only the
// store can be set later.
class FakeRule : public QVZRItemRule
{
public:
    explicit FakeRule(QString ruleClass = QStringLiteral("FakeRule"), QString ruleName = QStringLiteral("Fake"),
                      bool multipleInstances = false)
        : m_class(std::move(ruleClass))
        , m_name(std::move(ruleName))
        , m_multiple(multipleInstances)
    { }
    QString className() const override { return m_class; }
    QString name() const override { return m_name; }
    bool allowsMultipleInstances() const override { return m_multiple; }
    // Null until a test assigns a store; the shared one that the ItemTest fixture installs is not
    // used as a fallback.
    std::shared_ptr<QVZRItemStore> configuration() const override { return store; }

    std::shared_ptr<QVZRItemStore> store;

private:
    QString m_class;
    QString m_name;
    bool m_multiple;
};

// Answers with what a test has put into the two tables, which start empty. Each call returns the
// hash by value, so entries added later are seen only by asking again.
class FakeHabits : public QVZRHabits
{
public:
    QHash<QString, QString> customShortcuts() const override { return shortcuts; }
    QHash<QString, qint64> lastAccessTimestamps() const override { return lastAccess; }

    QHash<QString, QString> shortcuts;
    QHash<QString, qint64> lastAccess;
};

// A named item whose prefix, suffix, subcategory and precedence a test sets.
class TestItem : public QVZRNamedItem
{
public:
    using QVZRNamedItem::QVZRNamedItem;
    QString className() const override { return QStringLiteral("TestItem"); }
    QString searchPrefix() const override { return prefix; }
    QString searchSuffix() const override { return suffix; }
    QString subcategoryName() const override { return subcategory; }
    // Null until a test sets it, unless a subclass overrides this with another source.
    QString path() const override { return filePath; }
    qint64 sortPrecedence() const override { return precedence; }
    float baseRatingAdjustment() const override { return rating; }
    // A null kind falls back to the base class's term. The prefix, suffix and subcategory above
    // have no such fallback and are returned as they are, null included.
    QString kindSortTerm() const override { return kind.isNull() ? QVZRNamedItem::kindSortTerm() : kind; }

    QString prefix;
    QString suffix;
    QString subcategory;
    QString filePath;
    QString kind;
    qint64 precedence = 0;
    float rating = 0.5f;
};

// Installs a fresh fake store as the shared configuration for each test, and
// empty habits.
class ItemTest : public ::testing::Test
{
protected:
    // The fixture keeps its own pointers to both objects, so a test can fill or inspect the very
    // ones that are installed as shared.
    void SetUp() override
    {
        store = std::make_shared<FakeItemStore>();
        QVZRItemStore::setSharedStore(store);
        habits = std::make_shared<FakeHabits>();
        QVZRHabits::setDefaultHabits(habits);
    }
    void TearDown() override
    {
        // The shared pointers outlive the fixture object. Left in place, they would carry this
        // test's disabled items, aliases and access times into whatever runs next.
        QVZRItemStore::setSharedStore(nullptr);
        QVZRHabits::setDefaultHabits(nullptr);
    }

    std::shared_ptr<TestItem> makeItem(const QString &name, const QString &locator = QString(),
                                       const std::shared_ptr<QVZRObject> &parent = nullptr)
    {
        // Only a null locator is replaced by the name. The locator goes before the name here, the
        // reverse of this method's own parameters, and since both are strings the compiler would
        // not notice a swap.
        return QVZRItem::create<TestItem>(parent, locator.isNull() ? name : locator, name);
    }

    std::shared_ptr<FakeItemStore> store;
    std::shared_ptr<FakeHabits> habits;
};

// The stored characters as text, read the way the matcher reads them.
inline QString storedCharacters(const QVZRItem &item)
{
    // The count is in characters of the run's own width: a count of 5 covers 5 bytes read as
    // Latin-1 but 10 bytes read as UTF-16. Testing the flag first is what keeps the read within
    // the run. Both branches copy the characters into the string returned.
    const QVSearchCharacterRun run = item.getSearchCharacters();
    if (run.eightBit)
        return QString::fromLatin1(static_cast<const char *>(run.characters), run.count);
    return QString::fromUtf16(static_cast<const char16_t *>(run.characters), run.count);
}

// The display names of the items, in their order.
inline QStringList namesOf(const QVZRItemList &items)
{
    QStringList names;
    for (const auto &item : items)
        names.append(item->displayName());
    // The position of each name matches that of its item, so a test can compare a sorted list by
    // names alone.
    return names;
}

// The path item of the path, of the type given or the one found, with no parent.
inline std::shared_ptr<QVZRPathItem> item(const QString &path, const QString &type = QString())
{
    return QVZRPathItem::pathItem(nullptr, path, type, nullptr);
}

} // namespace zinnor
