// Facts about the machine and about files: the operating system's name,
// version and build, the processor family, a bundle's information dictionary
// and identifier, mounted volumes and the mount points of paths, renaming,
// file URL lists for previews and opening, file dates, contact record files,
// whether the internet is reachable, and an event store. The workspace, the
// inter-application services, the file browser and terminal services, the
// recent documents manager and most subsystems above call them. None keeps
// state.
#pragma once

#include "QVError.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>

// The information dictionary of a bundle, read from disk without caching: a
// directory bundle's Info.plist; for a desktop entry (the application form of
// this system) a dictionary made from it with "CFBundleIdentifier" (its desktop
// file id without ".desktop"), "CFBundleName" and "CFBundleExecutable".
// Nothing for an empty path or an unreadable bundle.
std::optional<QVariantMap> QVInfoDictionaryOfBundleAtPath(const QString &path);

// Its "CFBundleIdentifier" when that is a string, else a null string.
QString QVBundleIdentifierOfBundleAtPath(const QString &path);
