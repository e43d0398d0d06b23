#include "QVPathExtensions.h"

#include <QFile>

#include <climits>
#include <cstdlib>

QString lastPathComponent(const QString &path)
{
    if (path.isEmpty())
        return path;
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    if (end == 1 && path.at(0) == u'/')
        return QStringLiteral("/");
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    return path.sliced(slash + 1, end - slash - 1);
}

QString stringByDeletingLastPathComponent(const QString &path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    const qsizetype slash = end > 0 ? path.lastIndexOf(u'/', end - 1) : -1;
    if (slash < 0)
        return QStringLiteral("");
    if (slash == 0)
        return QStringLiteral("/");
    return path.first(slash);
}

QString pathExtension(const QString &path)
{
    const QString name = lastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return QStringLiteral("");
    return name.sliced(dot + 1);
}

QString stringByDeletingPathExtension(const QString &path)
{
    const QString extension = pathExtension(path);
    if (extension.isEmpty())
        return path;
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    return path.first(end - extension.size() - 1);
}

QString stringByResolvingSymlinksInPathUsingRealpath(const QString &path)
{
    if (path.isEmpty())
        return path;
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), resolved))
        return path;
    const QString result = QFile::decodeName(resolved);
    return result == path ? path : result;
}
