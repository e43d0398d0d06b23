// What the editor model's tests share: a fresh Actions folder for each test,
// bundles written from property lists, and the file and defaults helpers.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace zinnor {

namespace EditorTest {

// Empties and makes the user's Actions folder, resets the editor's defaults
// and remembered locations; returns the folder.
QString freshActionsFolder();
// Writes "<folder>/<name>.zraction/Contents/Info.plist" as XML; returns the
// bundle's path.
QString writeBundle(const QString &folder, const QString &name, const QVariantMap &info);
// A minimal action's Info.plist: name, identifier and a default script.
QVariantMap minimalActionInfo(const QString &name = QStringLiteral("Test"),
                              const QString &identifier = QStringLiteral("org.example.Test"));
QVariantMap readPlist(const QString &path);
QByteArray fileBytes(const QString &path);
bool writeBytes(const QString &path, const QByteArray &bytes);
QString templatePath(const QString &fileName);

} // namespace EditorTest

// "<domain> <code>" so a failed expectation names the error.
inline std::ostream &operator<<(std::ostream &stream, const QVError &error)
{
    return stream << error.toString().toStdString();
}

} // namespace zinnor
