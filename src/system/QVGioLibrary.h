// GLib's desktop services that the system layer reads: the settings of other
// programs (GSettings) and the mounts of the desktop's volume monitor. Their
// library, and the object system and libraries it needs, are loaded when
// first asked, through the plugin "gio" (QVGioLibrary.cpp), so that the
// program starts without them. Without the plugin there are no such settings
// and no mounts, as on a desktop without GLib's services.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace zinnor {

// What the plugin implements.
class QVGioLibrary1
{
public:
    struct Mount
    {
        QString name; // as the file manager shows it
        QString uri; // the mount's root
        QByteArray path; // the root's local path; empty without one
    };

    // The values of the keys of an installed schema, as booleans, integers
    // and strings (other types are left out); nothing when the schema or one
    // of the keys is not installed.
    virtual std::optional<QVariantMap> settings(const QByteArray &schema, const QList<QByteArray> &keys) const = 0;
    // The mounts the volume monitor lists. Asks over the session bus.
    virtual QList<Mount> mounts() const = 0;

protected:
    ~QVGioLibrary1() = default;
};

} // namespace zinnor
