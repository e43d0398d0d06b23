// While it lives, the program's plugins (QVPlugin.h) are looked up in an
// empty folder of its own: each feature that needs one goes without it, as
// in an installation that lacks the plugin. For programs that link the
// platform library.
#pragma once

#include "QVPlugin.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace zinnor {

namespace QVTest {

class WithoutPlugins
{
public:
    WithoutPlugins() { QVPlugins::setDirectoryForTests(m_folder.path()); }
    ~WithoutPlugins() { QVPlugins::setDirectoryForTests(QString()); }
    WithoutPlugins(const WithoutPlugins &) = delete;
    WithoutPlugins &operator=(const WithoutPlugins &) = delete;

    // Where the plugin of that name is looked for now.
    QString path(const char *plugin) const { return QVPlugins::path(plugin); }

    // How many of the messages name the plugin's file.
    int mentions(const QStringList &messages, const char *plugin) const
    {
        const QString file = path(plugin);
        return int(std::count_if(messages.cbegin(), messages.cend(),
                                 [&file](const QString &message) { return message.contains(file); }));
    }

private:
    QTemporaryDir m_folder;
};

} // namespace QVTest

} // namespace zinnor
