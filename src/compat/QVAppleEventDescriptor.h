// Apple event descriptors as plain values, and their conversion to and from
// property-list values. Script arguments (QVAppleScriptObject,
// QVRemoteAppleScript) are built with them and script results would be read
// with them; AppleScript itself is not available on this system, so what is
// left is the data conversion that those interfaces keep for their callers.
//
// A descriptor is a four-character type and its bytes, or a list of
// descriptors ('list'), a record of keyword → descriptor ('reco'), or an
// Apple event ('aevt': event class, event id and parameters by keyword).
// Numbers are stored in the machine's byte order, text ('utxt') as UTF-16,
// file URLs ('furl', and 'alis' for files that exist) as the URL's UTF-8
// bytes.
//
// propertyList() by type: 'list' array (items giving nothing left out);
// 'reco' only with exactly one item that converts to an array of even length,
// read as key, value, … (pairs with a missing part left out); 'utxt' string;
// 'long', 'shor', 'magn', 'comp' integers; 'sing', 'doub' reals; 'bool' the
// integer 1 or 0; 'true', 'fals' booleans; 'alis', 'bmrk', 'fsrf', 'furl' the
// file URL's path (bytes that are not UTF-8 are logged as "failed to coerce to
// string: '%1' (%2)"); 'evnt' the event class and id as eight characters
// ("aevtodoc"); 'null', and 'type' holding 'null' or 'msng', nothing; any
// other type is logged ("unsupported descriptor type: '%1' (%2)") and gives
// its string value.
//
// Pure values; safe on any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace zinnor {

// A four-character code from its text ("list" → 'list').
constexpr quint32 QVFourCharCode(const char (&code)[5])
{
    return quint32(quint8(code[0])) << 24 | quint32(quint8(code[1])) << 16 | quint32(quint8(code[2])) << 8
        | quint32(quint8(code[3]));
}

class QVAppleEventDescriptor
{
public:
    // The null descriptor: no descriptor at all.
    QVAppleEventDescriptor() = default;
    QVAppleEventDescriptor(quint32 descriptorType, QByteArray data);

    static QVAppleEventDescriptor listDescriptor();
    static QVAppleEventDescriptor recordDescriptor();
    static QVAppleEventDescriptor nullDescriptor(); // type 'null', a value that stands for "nothing"
    // An Apple event addressed to the current process, return id -1 (auto),
    // transaction id 0.
    static QVAppleEventDescriptor appleEvent(quint32 eventClass, quint32 eventID);
    // An event record ('evnt') naming an event, as handler lists report them.
    static QVAppleEventDescriptor eventDescriptor(quint32 eventClass, quint32 eventID);

    bool isNull() const { return m_type == 0; }
    quint32 descriptorType() const { return m_type; }
    const QByteArray &data() const { return m_data; }

    // Items of a list or record; keywords of a record or parameters of an event.
    qsizetype numberOfItems() const { return qsizetype(m_items.size()); }
    QVAppleEventDescriptor descriptorAtIndex(qsizetype index) const; // 0-based; null outside
    void appendDescriptor(const QVAppleEventDescriptor &descriptor); // list
    void setDescriptor(const QVAppleEventDescriptor &descriptor, quint32 keyword); // record or event
    QVAppleEventDescriptor descriptorForKeyword(quint32 keyword) const;
    quint32 keywordAtIndex(qsizetype index) const;

    quint32 eventClass() const { return m_eventClass; }
    quint32 eventID() const { return m_eventID; }

    // The text of a text descriptor and the decimal text of a number; a null
    // string for anything else.
    QString stringValue() const;
    // "<QVAppleEventDescriptor 'type' …>", for log lines.
    QString description() const;

    // See the head of this file.
    QVariant propertyList() const;

    // Property-list values to descriptors: string → text; number →
    // descriptorWithNumber; data → 'scpt' holding the data; array → list
    // (elements giving nothing left out); dictionary → record whose 'usrf'
    // item lists key text, value, … (pairs giving nothing left out); anything
    // else nothing, logged "Unsupported object class encountered while
    // converting a plist to an Apple event descriptor: %1".
    static QVAppleEventDescriptor descriptorWithPlist(const QVariant &value);
    static QVAppleEventDescriptor descriptorWithString(const QString &string);
    static QVAppleEventDescriptor descriptorWithArray(const QVariantList &array);
    static QVAppleEventDescriptor descriptorWithDictionary(const QVariantMap &dictionary);
    static QVAppleEventDescriptor descriptorWithData(const QByteArray &data);
    // bool → 'bool' (1 byte); integers → 'long' (4 bytes) when they fit in 32
    // bits, else 'comp' (8 bytes); float → 'sing'; double → 'doub'. Anything
    // else is logged "Unable to convert number to an Apple event descriptor: %1".
    static QVAppleEventDescriptor descriptorWithNumber(const QVariant &number);
    // A list of the elements' texts, in order.
    static QVAppleEventDescriptor descriptorWithStrings(const QVariantList &strings);
    static QVAppleEventDescriptor descriptorWithStrings(const QStringList &strings);
    // A list of 'furl' descriptors of the paths' file URLs; nothing for no paths.
    static QVAppleEventDescriptor descriptorWithPaths(const QStringList &paths);
    // The same as 'alis' descriptors, leaving out paths of files that do not
    // exist; nothing for no paths.
    static QVAppleEventDescriptor descriptorWithAliasesForPaths(const QStringList &paths);

    bool operator==(const QVAppleEventDescriptor &other) const = default;

private:
    static QVAppleEventDescriptor descriptorWithPaths(const QStringList &paths, bool alias);

    quint32 m_type = 0;
    QByteArray m_data;
    std::vector<std::pair<quint32, QVAppleEventDescriptor>> m_items; // keyword 0 for list items
    quint32 m_eventClass = 0;
    quint32 m_eventID = 0;
};

} // namespace zinnor
