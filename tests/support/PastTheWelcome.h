// Starting the built program in a test home as an earlier user who has seen
// the welcome: programs started on a display would otherwise stop at the
// first-run choices of a new user. Those tests that are not about the
// welcome call it before they start zinnor.
#pragma once

#include "QVPropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

namespace QVTest {

// Stores the seen welcome version in the home's settings (keeping what they
// hold) and, unless the home has an index configuration, one too old to be
// read: the program then builds the factory configuration in its place, as
// for a new user, without asking. Whether both were written.
inline bool startPastTheWelcome(const QString &home)
{
    const QString settings = home + QStringLiteral("/.config/org.zinnor.Zinnor.plist");
    QVariantMap values = QFileInfo::exists(settings) ? QVPropertyList::readFile(settings).toMap() : QVariantMap();
    values.insert(QStringLiteral("WelcomeWindowVersion"), 2);
    const QString configuration = home + QStringLiteral("/.local/share/Zinnor/Configuration.plist");
    if (!QDir().mkpath(QFileInfo(settings).path()) || !QDir().mkpath(QFileInfo(configuration).path())
        || !QVPropertyList::writeFile(settings, values, QVPropertyList::Format::XML))
        return false;
    return QFileInfo::exists(configuration)
        || QVPropertyList::writeFile(configuration, QVariantMap{{QStringLiteral("version"), 1}},
                                     QVPropertyList::Format::XML);
}

} // namespace QVTest
