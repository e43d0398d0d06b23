// Unpacks a downloaded update archive into a folder of its own beside it,
// for the update driver. unarchiverWithPackagePath() chooses by the file
// name; the driver starts the unarchiver and hears the end through its
// delegate. Main thread only.
#pragma once

#include "QVError.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace zinnor {

class QVSUUnarchiver;

class QVSUUnarchiverDelegate
{
public:
    virtual ~QVSUUnarchiverDelegate() = default;
    virtual void unarchiverProgress(QVSUUnarchiver *unarchiver, double fraction) { Q_UNUSED(unarchiver) Q_UNUSED(fraction) }
    // A null error: the content is in unarchivedContentPath().
    virtual void unarchiverFinished(QVSUUnarchiver *unarchiver, const QVError &error) = 0;
};

class QVSUUnarchiver : public QObject
{
    Q_OBJECT
public:
    // The unarchiver of the archive's kind, or null for a name it does not
    // know (the suffix counts as written: ".DMG" is not ".dmg").
    static std::unique_ptr<QVSUUnarchiver> unarchiverWithPackagePath(const QString &path,
                                                                     QVSUUnarchiverDelegate *delegate);

    QVSUUnarchiver(const QString &packagePath, QVSUUnarchiverDelegate *delegate);
    ~QVSUUnarchiver() override;

    const QString &packagePath() const { return m_packagePath; }
    QVSUUnarchiverDelegate *delegate() const { return m_delegate; }

    // Begins unpacking; the delegate hears the end (the base class: at once, without error).
    virtual void start();
    // Stops the work; the delegate hears nothing more.
    virtual void invalidate();
    // The folder with the content once unpacked, else null.
    virtual QString unarchivedContentPath() const { return QString(); }

private:
    QString m_packagePath;
    QVSUUnarchiverDelegate *m_delegate;
};

// Unpacks tar.gz, tgz, tar.bz2 and zip archives on a thread of its own into
// the folder "unpacked" beside the archive (QVSUArchive: checked whole
// before anything is written).
class QVSUArchiveUnarchiver : public QVSUUnarchiver
{
    Q_OBJECT
public:
    QVSUArchiveUnarchiver(const QString &packagePath, QVSUUnarchiverDelegate *delegate);
    // Stops the thread and waits for it.
    ~QVSUArchiveUnarchiver() override;

    void start() override;
    void invalidate() override;
    QString unarchivedContentPath() const override { return m_finished ? m_destination : QString(); }

private:
    struct Work;
    std::shared_ptr<Work> m_work;
    QString m_destination;
    bool m_finished = false;
    bool m_invalid = false;
};

} // namespace zinnor
