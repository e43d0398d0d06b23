// One file of a component bundle as the editor's file tables show it: the
// resources of "Contents/Resources" and an action's further scripts. Editing
// the name renames the file. Also the small file tests of the editor's model:
// usable file names, Unix executables and images.
#pragma once

#include "QVError.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace zinnor {

// A name may name a file in a bundle: it neither begins with "." nor holds
// "/" or ":" (the empty name passes: callers refuse it themselves).
bool QVZRIsValidFileName(const QString &name);
// The file's type is the executable type (a file with the executable
// permission and no document extension).
bool QVZRIsUnixExecutableAtPath(const QString &path);
// A file that the image reader reads, by its content.
bool QVZRIsImageFileAtPath(const QString &path);

class QVZRComponentEditorFileItem : public QObject
{
    Q_OBJECT
public:
    explicit QVZRComponentEditorFileItem(const QString &path, QObject *parent = nullptr);

    const QString &path() const { return m_path; }
    QString fileName() const;
    // Renames the file within its folder; an empty name changes nothing. A
    // move that fails (another file has the name) keeps the old name and
    // gives the file error, which the window shows.
    bool setFileName(const QString &name, QVError *error = nullptr);
    // A typed name the file may take: an unusable one is error 11 with the
    // current name to restore.
    bool validateFileName(const QString &name, QVError *error) const;

    bool isUnixExecutable() const { return QVZRIsUnixExecutableAtPath(m_path); }
    // The name of the editor's image for the row: "executable" or "ScriptIcon".
    QString scriptTypeIconName() const;
    // "512 × 256 pixels, 3 KB" for an image, the size alone otherwise, and an
    // empty string when the file cannot be examined.
    QString fileDetails() const;

    bool isEqualToFileItem(const QVZRComponentEditorFileItem &other) const { return m_path == other.m_path; }

signals:
    void fileNameChanged();

private:
    QString m_path;
};

} // namespace zinnor
