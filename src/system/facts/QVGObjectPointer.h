// Ownership of GLib objects and errors for the plugins that call GLib-based
// libraries (the file indexer's bus connection and SPARQL client): a
// unique_ptr that unrefs, and an error that is cleared when it goes. Only
// plugins include it: the programs start without GLib's object system.
#pragma once

#include <QString>
#include <memory>

// GLib's headers use a name that Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace zinnor {

template<typename T> struct GObjectDeleter
{
    void operator()(T *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template<typename T> using GObjectPointer = std::unique_ptr<T, GObjectDeleter<T>>;

struct GErrorHolder
{
    GError *error = nullptr;
    ~GErrorHolder() { g_clear_error(&error); }
    QString message() const { return error ? QString::fromUtf8(error->message) : QString(); }
    bool cancelled() const { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }
};

} // namespace zinnor
