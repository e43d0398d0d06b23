// The editor's model of one component bundle (an action, or a theme):
// "Contents/Info.plist" and the language folders' texts read into
// properties that the editor window binds to, and written back after each
// change. Writing updates the Info.plist in place, so keys the editor does
// not know survive. Also the bundle identifier rules: the proposal from the
// user's prefix, the template prefix that is refused, the normalising of a
// typed identifier and the check of a stored one.
#pragma once

#include "QVError.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace zinnor {

class QVZRComponentEditorFileItem;
class QVZREditableComponentLocalization;

// Stores one Info.plist value: no value (a null variant, a null string, a
// number or boolean equal to zero) removes the key; any other value is
// stored, an empty string too. A required key without a value is error 1
// naming the key, and the dictionary stays as it was.
bool QVZRSetInfoPlistValue(const QVariant &value, const QString &key, QVariantMap &dictionary, bool optional,
                           QVError *error);
// A string property as an Info.plist value: a null string is no value.
inline QVariant QVZRInfoPlistString(const QString &value)
{
    return value.isNull() ? QVariant() : QVariant(value);
}
// Copies the files into the folder (made with its parents when missing) under
// their own names, skipping those that already lie there. The first failure
// (a name that is taken) ends it; files copied before stay.
bool QVZRCopyItemsIntoFolder(const QStringList &paths, const QString &folder, QVError *error);
// Converts a name to the form used in identifiers: each word capitalised,
// anything but letters, marks and digits removed ("my new action" gives
// "MyNewAction").
QString QVZRNormalizedBundleName(const QString &name);

class QVZREditableComponent : public QObject
{
    Q_OBJECT
public:
    ~QVZREditableComponent() override;

    // The identifier prefix of the templates, which a user must replace.
    static QString defaultBundleIdentifierPrefix() { return QStringLiteral("com.yourcompany"); }
    static QString bundleIdentifierInfix() { return QStringLiteral(".Zinnor.action."); }
    // It equals the template prefix or begins with it and a ".".
    static bool hasDefaultBundleIdentifierPrefix(const QString &identifier);
    // The user's own prefix ("myBundleIdentifier"), empty when none.
    static QString userBundleIdentifierPrefix();

    // Key paths the window observes and saves on change, those of the selected
    // localization, and those the sidebar searches.
    virtual QStringList properties() const;
    virtual QStringList localizedProperties() const;
    virtual QStringList searchableProperties() const;
    static bool isSearchablePropertyOfTypeArray(const QString &keyPath);

    const QString &bundlePath() const { return m_bundlePath; }
    virtual void setBundlePath(const QString &path);
    QString resourcesRootPath() const;
    QString infoPlistPath() const;

    QString fileName() const;
    // Moves the bundle folder within its folder to the name with the bundle's
    // extension; a failure keeps the old path and gives the file error.
    bool setFileName(const QString &name, QVError *error = nullptr);

    QString bundleName() const;
    // Moves a folder named after the component to the new name, follows a
    // last identifier component that was the old normalised name, then
    // stores the name. A failed folder move is reported, the name is stored
    // all the same.
    bool setBundleName(const QString &name, QVError *error = nullptr);
    QString normalizedBundleName() const { return QVZRNormalizedBundleName(bundleName()); }

    const QString &bundleIdentifier() const { return m_bundleIdentifier; }
    void setBundleIdentifier(const QString &identifier);
    const QString &version() const { return m_version; }
    void setVersion(const QString &value) { setString(m_version, value, QStringLiteral("version")); }
    const QString &minimumSystemVersion() const { return m_minimumSystemVersion; }
    void setMinimumSystemVersion(const QString &value)
    {
        setString(m_minimumSystemVersion, value, QStringLiteral("minimumSystemVersion"));
    }
    const QString &maximumSystemVersion() const { return m_maximumSystemVersion; }
    void setMaximumSystemVersion(const QString &value)
    {
        setString(m_maximumSystemVersion, value, QStringLiteral("maximumSystemVersion"));
    }
    // A number, or the string as typed.
    const QVariant &minimumZinnorVersion() const { return m_minimumZinnorVersion; }
    void setMinimumZinnorVersion(const QVariant &value);
    const QString &author() const { return m_author; }
    void setAuthor(const QString &value) { setString(m_author, value, QStringLiteral("author")); }
    const QString &website() const { return m_website; }
    void setWebsite(const QString &value) { setString(m_website, value, QStringLiteral("website")); }
    const QString &email() const { return m_email; }
    void setEmail(const QString &value) { setString(m_email, value, QStringLiteral("email")); }
    const QString &twitter() const { return m_twitter; }
    void setTwitter(const QString &value) { setString(m_twitter, value, QStringLiteral("twitter")); }
    const QString &updateFeedURLString() const { return m_updateFeedURLString; }
    void setUpdateFeedURLString(const QString &value)
    {
        setString(m_updateFeedURLString, value, QStringLiteral("updateFeedURLString"));
    }
    const QString &downloadURLString() const { return m_downloadURLString; }
    void setDownloadURLString(const QString &value)
    {
        setString(m_downloadURLString, value, QStringLiteral("downloadURLString"));
    }
    const QString &changeLog() const { return m_changeLog; }
    void setChangeLog(const QString &value) { setString(m_changeLog, value, QStringLiteral("changeLog")); }

    // The base localization first, then the languages by name.
    const QList<QVZREditableComponentLocalization *> &localizations() const { return m_localizations; }
    QVZREditableComponentLocalization *baseLocalization() const { return m_baseLocalization; }
    QVZREditableComponentLocalization *localizationWithDesignation(const QString &designation) const;
    const QList<QVZRComponentEditorFileItem *> &resourceItems() const { return m_resourceItems; }
    // The image the editor shows for the component.
    virtual QImage icon() const = 0;

    // Inside Zinnor's own bundle: shown, never written.
    bool isBundledComponent() const;
    bool isEditable() const { return !isBundledComponent(); }
    bool isEqualToComponent(const QVZREditableComponent &other) const { return m_bundlePath == other.m_bundlePath; }

    // Reads the bundle into the properties; a missing, empty or unreadable
    // Info.plist is error 15 and the properties keep their values.
    virtual bool readInfo(QVError *error = nullptr);
    bool reload(QVError *error = nullptr) { return readInfo(error); }
    // Writes the Info.plist, the kind's files and the localizations. An
    // Info.plist that exists but does not read is error 15 and stays as it
    // is. A localization that cannot be written leaves the others written
    // and gives false with its error.
    virtual bool saveComponent(QVError *error = nullptr);
    // Stores the properties into the Info.plist dictionary; the first
    // required value missing ends it with error 1.
    virtual bool generateInfoPlist(QVariantMap &info, QVError *error);
    // The kind's own files: none for the base.
    virtual bool writeFiles(QVError *error);
    // A saved copy under the name and identifier, or null.
    virtual std::unique_ptr<QVZREditableComponent> duplicate(const QString &name, const QString &identifier, QVError *error) = 0;

    bool addResources(const QStringList &paths, QVError *error = nullptr);
    // Moves the files to the Trash one by one; the first failure ends it.
    bool removeResources(const QStringList &paths, QVError *error = nullptr);
    bool addLocalization(const QString &designation, QVError *error = nullptr);
    bool removeLocalization(const QString &designation, QVError *error = nullptr);

    // Typed values: a file name ("fileName") and a bundle name ("bundleName").
    bool validateFileName(const QString &name, QVError *error) const;
    bool validateBundleName(const QString &name, QVError *error) const;

    // The identifier field: empty while the identifier still has the
    // template prefix (on an editable component), else the identifier.
    QString displayBundleIdentifier() const;
    // Stores what was typed, trimmed; nothing left takes the placeholder.
    void setDisplayBundleIdentifier(const QString &identifier);
    // The template identifier itself, else the user's prefix (or the
    // template's), the infix and the normalised name.
    QString displayBundleIdentifierPlaceholder() const;
    // A typed identifier: the template prefix is error 6; empty takes the
    // placeholder; else blanks and dots are tidied. value is changed in place.
    bool validateDisplayBundleIdentifier(QString &value, QVError *error) const;
    // The stored identifier's first broken rule: 4 empty, 2 misplaced dots,
    // 5 template prefix, 3 a character other than ASCII letters, digits, "."
    // and "-".
    bool validateBundleIdentifier(QVError *error = nullptr) const;
    bool isValidBundleIdentifier() const { return validateBundleIdentifier(); }
    QString bundleIdentifierValidationMessage() const;

    // The value of a key path of properties() (for the window and tests).
    virtual QVariant valueForKeyPath(const QString &keyPath) const;

signals:
    // A property changed: its key path ("bundleIdentifier", "localizations",
    // "baseLocalization.bundleName", …).
    void valueChanged(const QString &keyPath);

protected:
    QVZREditableComponent();
    void setString(QString &member, const QString &value, const QString &keyPath);
    void loadLocalizations();
    void updateResourceItems();
    // The Info.plist as read last (for the kinds' own keys).
    const QVariantMap &readInfoDictionary() const { return m_readInfo; }

private:
    void sortLocalizations(QList<QVZREditableComponentLocalization *> &list) const;
    void watchLocalization(QVZREditableComponentLocalization *localization);

    QString m_bundlePath;
    QString m_bundleIdentifier;
    QString m_version;
    QString m_minimumSystemVersion;
    QString m_maximumSystemVersion;
    QVariant m_minimumZinnorVersion;
    QString m_author;
    QString m_website;
    QString m_email;
    QString m_twitter;
    QString m_updateFeedURLString;
    QString m_downloadURLString;
    QString m_changeLog;
    QVZREditableComponentLocalization *m_baseLocalization = nullptr;
    QList<QVZREditableComponentLocalization *> m_localizations;
    QList<QVZRComponentEditorFileItem *> m_resourceItems;
    QVariantMap m_readInfo;
};

// A theme bundle: no fields of its own; nothing lists it yet.
class QVZREditableTheme : public QVZREditableComponent
{
    Q_OBJECT
public:
    // Read from the bundle, or null (without an error) when it does not read.
    static std::unique_ptr<QVZREditableTheme> componentWithBundlePath(const QString &path);
    // Held in memory only, with the name and identifier, when both are given.
    static std::unique_ptr<QVZREditableTheme> componentWithName(const QString &name, const QString &identifier);
    QImage icon() const override;
    std::unique_ptr<QVZREditableComponent> duplicate(const QString &, const QString &, QVError *) override
    {
        return nullptr;
    }
};

} // namespace zinnor
