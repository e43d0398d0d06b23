// What a path item says about the cloud folder that holds its file: its
// subtitle and inspector show "Nextcloud ▸ Photos" for a photo that a sync
// client keeps, in place of the parent folder's path; and a synced folder
// shown outside the index is named by its client ("Nextcloud (Work)"). The
// cloud documents rule of the index configuration knows the sync clients'
// folders and installs the describer and the namer; without them (a program
// that has no index configuration) no path has a cloud description or name.
#pragma once

#include <QString>
#include <functional>

namespace zinnor {

class QVZRCloudFolderDescriptions
{
public:
    // The description of the cloud folder that holds the path: null when it
    // lies in none, empty for a cloud folder itself.
    using Describer = std::function<QString(const QString &path)>;

    static void setDescriber(Describer describer);
    // The installed describer's answer; null without one. Main thread.
    static QString descriptionForPath(const QString &path);

    // The name of the synced folder at the path: null when it is none.
    using Namer = std::function<QString(const QString &path)>;

    static void setNamer(Namer namer);
    // The installed namer's answer; null without one. Main thread.
    static QString folderNameForPath(const QString &path);

    QVZRCloudFolderDescriptions() = delete;
};

} // namespace zinnor
