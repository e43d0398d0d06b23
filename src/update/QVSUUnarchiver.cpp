#include "QVSUUnarchiver.h"

std::unique_ptr<QVSUUnarchiver> QVSUUnarchiver::unarchiverWithPackagePath(const QString &path,
                                                                          QVSUUnarchiverDelegate *delegate)
{
    Q_UNUSED(path)
    Q_UNUSED(delegate)
    return nullptr;
}

QVSUUnarchiver::QVSUUnarchiver(const QString &packagePath, QVSUUnarchiverDelegate *delegate)
    : m_packagePath(packagePath)
    , m_delegate(delegate)
{ }

QVSUUnarchiver::~QVSUUnarchiver() = default;

void QVSUUnarchiver::start()
{
    if (m_delegate)
        m_delegate->unarchiverFinished(this, QVError());
}

void QVSUUnarchiver::invalidate() { }
