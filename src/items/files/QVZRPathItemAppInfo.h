// The facts about an application that its path item keeps as flags and that
// the applications scanner caches between launches: whether it is essential
// (installed system-wide), from a store, scriptable, a wrapped mobile
// application or a web application. Path items make one when they are given
// an application without cached facts.
//
// On this system no application comes from a store, is scriptable, wrapped
// or a web application: those facts are read only from a cached number. An
// application is essential when it lies in a system application folder (the
// XDG data folders' "applications", not the user's own).
#pragma once

#include <QString>
#include <QVariant>

namespace zinnor {

class QVZRPathItemAppInfo
{
public:
    // The facts of the application at the path; the cached number (null: none)
    // gives store 1, scriptable 2, mobile 4, web application 8.
    QVZRPathItemAppInfo(const QString &applicationPath, const QVariant &cache);

    // Whether an application path lies in a system application folder.
    static bool isEssentialApplicationPath(const QString &applicationPath);

    bool isEssentialApplication() const { return m_isEssentialApplication; }
    bool isAppStoreApplication() const { return m_isAppStoreApplication; }
    bool isScriptableApplication() const { return m_isScriptableApplication; }
    bool isIOSApplication() const { return m_isIOSApplication; }
    bool isSafariWebApplication() const { return m_isSafariWebApplication; }
    // The cached form: the bits above; the essential flag follows from the path.
    qint64 cache() const;

private:
    bool m_isEssentialApplication = false;
    bool m_isAppStoreApplication = false;
    bool m_isScriptableApplication = false;
    bool m_isIOSApplication = false;
    bool m_isSafariWebApplication = false;
};

} // namespace zinnor
