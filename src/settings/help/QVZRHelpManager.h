// Opens the online help: the pages of the running build, optionally at an
// anchor inside them, in the user's web browser, and gets the main window out
// of the way. The application's Help command passes no anchor (the build's
// start page); the Index window passes "index/configuration" for its help
// button and each rule's help anchor; the settings window passes anchors of
// its own.
//
// The address is the help site's base address, "#/", the bundle's
// "CFBundleVersion" and, with an anchor, "/" and the anchor. The base address
// is the resource bundle's Info.plist entry "ZRHelpBaseURL", which the build
// fills in; it must be an https address that ends in "/" (so that "#/"
// follows directly) and has no query or fragment of its own. A build without
// a usable one logs "Online help is not available" and opens nothing.
//
// Main thread only; the class has no instances.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace zinnor {

class QVZRHelpManager
{
public:
    QVZRHelpManager() = delete;

    // The Info.plist key of the help site's base address.
    static QString baseURLInfoKey() { return QStringLiteral("ZRHelpBaseURL"); }

    // Opens the help page at the anchor (null or empty: the start page) and
    // hides the main window; logs and does nothing without online help.
    static void showHelpWithAnchor(const QString &anchor = QString());

    // The help address of the running build at the anchor; an invalid URL
    // without a usable base address.
    static QUrl helpURLWithAnchor(const QString &anchor);
    // The help address from the given base address and bundle version; an
    // invalid URL when the base address is not usable.
    static QUrl helpURL(const QString &baseURL, const QString &bundleVersion, const QString &anchor);
    // Whether the base address is usable (see above).
    static bool isUsableBaseURL(const QString &baseURL);

    // Opens the address; the workspace (the user's web browser) by default.
    // Tests install their own (null: back to the workspace).
    using URLOpener = std::function<bool(const QUrl &url)>;
    static void setURLOpener(URLOpener opener);
};

} // namespace zinnor
