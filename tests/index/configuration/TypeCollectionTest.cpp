#include "ConfigurationTestSupport.h"
#include "QVFileTypeSets.h"
#include "QVZRTypeCollection.h"

namespace zinnor {

using TypeCollections = ConfigurationTest;

TEST_F(TypeCollections, DefinitionsAreNormalisedAndExpanded)
{
    struct Case
    {
        QString definition;
        QString normalised;
    } cases[] = {
        {QStringLiteral(".TXT, rtf 'TEXT' <folder> rtf"), QStringLiteral("'TEXT', <folder>, rtf, txt")},
        {QStringLiteral("\t.TXT,,rtf\n'TEXT'  <folder>,rtf\r"), QStringLiteral("'TEXT', <folder>, rtf, txt")},
        // Only a four-character code in quotes is a type code.
        {QStringLiteral("'ab' pdf"), QStringLiteral("pdf")},
        {QStringLiteral("it's pdf"), QStringLiteral("pdf")},
        {QStringLiteral("'8BPS'"), QStringLiteral("'8BPS'")},
        {QString(), QString()},
    };
    for (const Case &test : cases) {
        const auto collection = QVZRModelObject::create<QVZRTypeCollection>(configuration);
        collection->setDefinition(test.definition);
        EXPECT_EQ(collection->definition(), test.normalised) << qPrintable(test.definition);
    }

    const auto collection = QVZRModelObject::create<QVZRTypeCollection>(configuration);
    collection->setDefinition(QStringLiteral(".TXT, rtf 'TEXT' <folder> rtf"));
    EXPECT_EQ(collection->types(),
              (QSet<QString>{QStringLiteral("'TEXT'"), QStringLiteral("<folder>"), QStringLiteral("<framework>"),
                             QStringLiteral("<volume>"), QStringLiteral("<removable-volume>"), QStringLiteral("rtf"),
                             QStringLiteral("txt")}));
    collection->setDefinition(QStringLiteral("<text-filetypes>, <document>"));
    EXPECT_TRUE(collection->types().contains(QStringLiteral("QVZRDocumentFileType")));
    EXPECT_TRUE(collection->types().contains(QVTextFileTypes()));
}

TEST_F(TypeCollections, NamesAreTrimmedAndMadeUnique)
{
    const auto first = QVZRModelObject::create<QVZRTypeCollection>(
        configuration,
        {{QStringLiteral("identifier"), QStringLiteral("1")}, {QStringLiteral("name"), QStringLiteral("Notes")}});
    configuration->addTypeCollections({first});
    const auto second = QVZRModelObject::create<QVZRTypeCollection>(configuration);
    second->setName(QStringLiteral("  Notes "));
    EXPECT_EQ(second->name(), QStringLiteral("Notes 2"));
    second->setName(QStringLiteral("   "));
    EXPECT_EQ(second->name(), QStringLiteral("Notes 2"));
    // Its own name is no conflict.
    first->setName(QStringLiteral("Notes"));
    EXPECT_EQ(first->name(), QStringLiteral("Notes"));
}

TEST_F(TypeCollections, DuplicateNamesReadFromTheFileGetANumber)
{
    ASSERT_TRUE(QVPropertyList::writeFile(
        QVZRConfiguration::configurationPath(),
        QVariantMap{{QStringLiteral("version"), 20},
                    {QStringLiteral("itemIdentifierVersion"), qint64(4294967303)},
                    {QStringLiteral("typeCollections"),
                     QVariantList{QVariantMap{{QStringLiteral("identifier"), QStringLiteral("1")},
                                              {QStringLiteral("name"), QStringLiteral("Mine")}},
                                  QVariantMap{{QStringLiteral("identifier"), QStringLiteral("2")},
                                              {QStringLiteral("name"), QStringLiteral("Mine")}}}}},
        QVPropertyList::Format::XML));
    const auto loaded = QVZRConfiguration::create();
    QStringList names;
    for (const auto &collection : loaded->typeCollections()) {
        if (collection->isEditable())
            names.append(collection->name());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Mine"), QStringLiteral("Mine 2")}));
    // Built-in collections are there too, and cannot be deleted.
    const QList<std::shared_ptr<QVZRTypeCollection>> all = loaded->typeCollections();
    const auto builtIn = std::ranges::find_if(all, [](const auto &c) { return !c->isEditable(); });
    ASSERT_NE(builtIn, all.end());
    EXPECT_FALSE((*builtIn)->isDeletable());
}

} // namespace zinnor
