// The script globals "Action" (the running action's bundle and the kind of
// run, and its preferences: a property list in its support folder that the
// script changes as an ordinary object and the helper writes back when the
// connection ends) and "Plist" (property-list text parsed into values).
#pragma once

#include "QVZRQuenmarkHandler.h"

#include <QJSValue>
#include <QVariant>

namespace zinnor {

class QVZRJavaScriptAction : public QVZRJavaScriptExportedObject
{
    Q_OBJECT
    Q_PROPERTY(QString path READ path)
    Q_PROPERTY(QString scriptType READ scriptType)
    Q_PROPERTY(QJSValue version READ version)
    Q_PROPERTY(QJSValue shortVersion READ shortVersion)
    Q_PROPERTY(QJSValue bundleIdentifier READ bundleIdentifier)
    Q_PROPERTY(QJSValue bundleName READ bundleName)
    Q_PROPERTY(QString cachePath READ cachePath)
    Q_PROPERTY(QString supportPath READ supportPath)
    Q_PROPERTY(bool debugLogEnabled READ debugLogEnabled)
    Q_PROPERTY(QJSValue preferences READ preferences WRITE setPreferences)
public:
    using QVZRJavaScriptExportedObject::QVZRJavaScriptExportedObject;

    QString path() const;
    QString scriptType() const;
    QJSValue version() const;
    QJSValue shortVersion() const;
    QJSValue bundleIdentifier() const;
    QJSValue bundleName() const;
    QString cachePath() const;
    QString supportPath() const;
    bool debugLogEnabled() const;
    QJSValue preferences();
    void setPreferences(const QJSValue &value);

    // Saves the preferences when the script read or assigned them.
    void cleanUp() override;

    // The preferences as they are written: what a property list cannot
    // hold is left out (null when nothing of the value can be written).
    static QVariant writablePropertyListValue(const QVariant &value);

private:
    QString preferencesPath() const;
    QJSValue infoValue(const QString &key) const;
    void savePreferences();

    QJSValue m_preferences;
    bool m_hasPreferences = false;
};

class QVZRJavaScriptPlist : public QVZRJavaScriptExportedObject
{
    Q_OBJECT
public:
    using QVZRJavaScriptExportedObject::QVZRJavaScriptExportedObject;

    Q_INVOKABLE QJSValue parse(const QJSValue &arguments);

    // The property list in the text (XML, binary or the old-style text
    // form); null and the parser's description when it is none.
    static QVariant parsePropertyList(const QByteArray &bytes, QString *error);
};

} // namespace zinnor
