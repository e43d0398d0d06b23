// The reader of vCard files (versions 2.1, 3.0 and 4.0), the address-book
// format of the vCard folders and of the desktop's address-book service.
//
// readCards() splits a text into its cards and their properties: folded
// lines are unfolded, "QUOTED-PRINTABLE" and base64 values decoded, the
// parameters read in both the 2.1 form ("TEL;WORK;FAX:") and the later one
// ("TEL;TYPE=work,fax:"), groups ("item1.EMAIL") kept apart from the name.
// cardFromVCard() then reads what the contacts need from one card into a
// QVAddressBookCard. A line that cannot be read is skipped and reported with
// its file and line; nothing of a bad file stops the others.
//
// Limits (no real address book comes near them): a file is read up to
// maximumFileSize, a card longer than maximumCardSize is skipped, a picture
// larger than QVAddressBook::maximumPhotoBytes is dropped. Pictures given by
// URL are never fetched.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace zinnor {

struct QVVCardProperty
{
    QString group;
    // Upper case ("EMAIL", "X-SOCIALPROFILE").
    QString name;
    // Parameter names in upper case; "TYPE" values in lower case, one entry
    // per value (also those of the 2.1 form).
    QList<std::pair<QString, QString>> parameters;
    // The value as written, escapes still in place (quoted-printable
    // decoded).
    QString rawValue;
    // The bytes of a base64 value ("ENCODING=b"), empty otherwise.
    QByteArray binary;
    int line = 0;

    QStringList parameterValues(const QString &parameter) const;
    QStringList types() const { return parameterValues(QStringLiteral("TYPE")); }
    bool hasType(const QString &type) const { return types().contains(type); }
    // The value with its escapes resolved ("\n", "\,", "\;", "\\").
    QString text() const;
    // The components of a structured value (split at ";"), each unescaped.
    QStringList components() const;
    // The values of a list (split at ","), each unescaped, blanks dropped.
    QStringList listValues() const;
};

struct QVVCard
{
    QList<QVVCardProperty> properties;
    int line = 0;

    const QVVCardProperty *property(const QString &name) const;
    QList<const QVVCardProperty *> propertiesNamed(const QString &name) const;
    QString text(const QString &name) const;
};

// What the contacts read of one card.
struct QVAddressBookCard
{
    struct Detail
    {
        QString value;
        // The card's own label (the type words, "work", "home"), localized
        // by the scanner.
        QString label;
        bool isWork = false;
        qint64 phoneType = 3;
    };
    struct Chat
    {
        QString protocol;
        QString screenName;
    };
    struct Address
    {
        QVariantMap dictionary;
        QString label;
        bool isWork = false;
    };
    struct Profile
    {
        QString service;
        QString userName;
        QString URL;
    };

    QString uid;
    QString formattedName;
    QString title, firstName, middleName, lastName, suffix;
    QString nickname, maidenName, phoneticFirstName, phoneticLastName;
    QString organization, department, jobTitle;
    // Shown as a company; a group card; the name read last name first.
    bool isCompany = false;
    bool isGroup = false;
    bool lastNameFirst = false;
    QList<Detail> emails, phones, urls;
    QList<Chat> chats;
    QList<Address> addresses;
    QList<Profile> profiles;
    QString note;
    // 1604 for a birthday without year; invalid for none.
    QDate birthday;
    QStringList categories;
    // The UIDs of a group card's members.
    QStringList memberUids;
    // The decoded picture data (empty when none, given by URL, or too large).
    QByteArray photo;
};

class QVVCardReader
{
public:
    static constexpr qint64 maximumFileSize = qint64(16) << 20;
    static constexpr qint64 maximumCardSize = qint64(1) << 20;

    // The cards of the text; the lines it could not read go to the log with
    // the file name (and to problems when given, "file:line: what").
    static QList<QVVCard> readCards(const QByteArray &data, const QString &fileName,
                                    QStringList *problems = nullptr);
    static QVAddressBookCard cardFromVCard(const QVVCard &card);
    // Both steps for one text of one card (the address-book service's
    // records); an empty card when the text holds none.
    static QVAddressBookCard cardFromText(const QByteArray &data, const QString &fileName);
    // "1980-06-02", "19800602", "--0602", "--06-02", with a time or not; the
    // year 1604 stands for a missing one. Invalid for anything else.
    static QDate dateFromText(const QString &text);
};

} // namespace zinnor
