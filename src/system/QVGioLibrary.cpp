// The plugin "gio": other programs' settings and the desktop's mounts
// through GLib's GIO.
#include "QVGioLibrary.h"

#include "QVPlugin.h"

// GLib's headers use a name that Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace zinnor {

namespace {

// Takes ownership of text: the bytes are copied into the QString before g_free(). A null pointer
// gives a null string, and g_free() accepts null, so an absent name needs no test at the call.
QString takeUtf8(gchar *text)
{
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

class Library final : public QVGioLibrary1
{
public:
    std::optional<QVariantMap> settings(const QByteArray &schemaName, const QList<QByteArray> &keys) const override
    {
        // Looked up first: opening a schema that is not installed aborts.
        GSettingsSchemaSource *source = g_settings_schema_source_get_default();
        if (!source)
            return std::nullopt;
        // TRUE also searches the parent sources, so a schema installed for the whole system is
        // found when the default source is the user's own. The result is a reference that has to
        // be released on each way out below.
        GSettingsSchema *schema = g_settings_schema_source_lookup(source, schemaName.constData(), TRUE);
        if (!schema)
            return std::nullopt;
        // g_settings_get_value() aborts the program on a key the schema lacks, so all keys are
        // checked before the settings are opened. One missing key drops the whole answer: the
        // caller gets every key checked or nothing.
        bool complete = true;
        for (const QByteArray &key : keys)
            complete = complete && g_settings_schema_has_key(schema, key.constData());
        g_settings_schema_unref(schema);
        if (!complete)
            return std::nullopt;
        GSettings *settings = g_settings_new(schemaName.constData());
        QVariantMap values;
        for (const QByteArray &key : keys) {
            GVariant *value = g_settings_get_value(settings, key.constData());
            const QString name = QString::fromUtf8(key);
            // GLib's typed getters demand the exact type, so the type is tested first. Integers of
            // three widths all become qint64, which also holds the whole range of an unsigned
            // 32-bit value. A value of another type leaves its key out of the map.
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
                values.insert(name, bool(g_variant_get_boolean(value)));
            else if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32))
                values.insert(name, qint64(g_variant_get_int32(value)));
            else if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT64))
                values.insert(name, qint64(g_variant_get_int64(value)));
            else if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32))
                values.insert(name, qint64(g_variant_get_uint32(value)));
            else if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
                values.insert(name, QString::fromUtf8(g_variant_get_string(value, nullptr)));
            // The string getter lends a pointer into the value, so the release comes only after
            // fromUtf8() has copied the text.
            g_variant_unref(value);
        }
        g_object_unref(settings);
        return values;
    }

    QList<Mount> mounts() const override
    {
        QList<Mount> list;
        GVolumeMonitor *monitor = g_volume_monitor_get();
        if (!monitor)
            return list;
        GList *mounts = g_volume_monitor_get_mounts(monitor);
        for (GList *each = mounts; each; each = each->next) {
            GMount *mount = G_MOUNT(each->data);
            // The root is a new reference and the path a new allocation, both released at the end
            // of the pass. A mount without a local path, such as one reached only by its URI,
            // gives a null path and an empty QByteArray.
            GFile *root = g_mount_get_root(mount);
            gchar *path = g_file_get_path(root);
            list.append({takeUtf8(g_mount_get_name(mount)), takeUtf8(g_file_get_uri(root)),
                         path ? QByteArray(path) : QByteArray()});
            g_free(path);
            g_object_unref(root);
        }
        // The list comes with a reference on each mount, so both the links and the mounts are
        // released here.
        g_list_free_full(mounts, g_object_unref);
        g_object_unref(monitor);
        return list;
    }
};

} // namespace

ZINNOR_PLUGIN_EXPORT QVGioLibrary1 *QVGioLibrary1Instance()
{
    // Built on the first call and kept until the program ends. Callers must not delete the
    // pointer; the interface's protected destructor stops them from doing so.
    static Library library;
    return &library;
}

} // namespace zinnor
