// Items handed to the program as text: the output of executable script
// actions, the results of JavaScript actions and the main window's scripting
// property that sets the selection. The text is a list of item property
// dictionaries in one of four syntaxes, tried in order: a property list
// (XML, binary or old-style text), an XML document of <item> elements, JSON,
// else plain lines (one title each). The list is validated with exact error
// texts (QVPOSIXErrorDomain, code 22), and each dictionary becomes a custom
// path item ("path"), an attributed URL item ("url") or an attributed text
// item ("title").
//
// The script-action result item narrows the accepted keys and values by
// overriding allowedTypesForProperty() and validateValue() of a subclass; the
// shared instance is the plain rules. Every item made is a script's: command
// URLs in it are never run as local commands.
#pragma once

#include "QVError.h"
#include "QVZRItem.h"

#include <QVariant>

namespace zinnor {

class QVZRItemProperties
{
public:
    virtual ~QVZRItemProperties() = default;
    static QVZRItemProperties &plain();

    // The property dictionaries of the text, or a null value and the error.
    std::optional<QVariantList> itemsPropertiesFromSerializationString(const QString &text, QVError *error) const;
    // The items of that list without parent; nullopt when parsing failed.
    std::optional<QVZRItemList> itemsFromSerializationString(const QString &text, QVError *error) const;
    // The same without the plain-lines syntax: nullopt for plain text too
    // (for callers that have their own reading of plain text).
    std::optional<QVZRItemList> itemsFromStructuredSerializationString(const QString &text, QVError *error) const;
    // One item per dictionary element; other elements and dictionaries that
    // make no item are skipped.
    static QVZRItemList itemsWithParent(const std::shared_ptr<QVZRObject> &parent, const QVariantList &properties);
    // The item of one dictionary: path, else url, else title; null for none.
    static std::shared_ptr<QVZRItem> itemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                    const QVariantMap &properties);

    bool validateItemsProperties(const QVariant &value, QVError *error) const;
    bool validateItemProperties(const QVariantMap &properties, QVError *error) const;
    // The type names ("String", "Number", "Array", "Dictionary") a value of
    // the key may have.
    virtual QStringList allowedTypesForProperty(const QString &key) const;
    // Further checks of a value; the base accepts every value.
    virtual bool validateValue(const QVariant &value, const QString &key, QVError *error) const;

    // The name of the value's type in error texts: "String", "Number",
    // "Array", "Dictionary", else the name of its type.
    static QString typeName(const QVariant &value);
    // The error of a validation message (already filled in).
    static QVError propertiesError(const QString &message);

    // The deepest nesting of <item> elements and of JSON values read: script
    // output nests a few levels; the bound keeps hostile text from
    // exhausting the stack.
    static constexpr int MaximumNestingDepth = 256;

private:
    std::optional<QVariantList> itemsProperties(const QString &text, bool plainText, QVError *error) const;
};

} // namespace zinnor
