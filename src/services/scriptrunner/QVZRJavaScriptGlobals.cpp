/*
 * Gives QVZRQuenmarkHandler a list of named makers, one for each script global. A maker is a
 * lambda without captures that builds its global for the handler passed in, so installing the list
 * constructs no global yet.
 */
#include "QVZRJavaScriptGlobals.h"

#include "QVZRJavaScriptAction.h"
#include "QVZRJavaScriptFile.h"
#include "QVZRJavaScriptHTTP.h"
#include "QVZRJavaScriptZinnor.h"
#include "QVZRQuenmarkHandler.h"

namespace zinnor {

namespace {

template <typename Global>
std::pair<QString, QVZRQuenmarkHandler::GlobalMaker> maker(const char *name)
{
    return {QString::fromLatin1(name), [](QVZRQuenmarkHandler *handler) { return new Global(handler); }};
}

} // namespace

void QVZRInstallJavaScriptGlobals()
{
    QVZRQuenmarkHandler::setGlobalMakers({
        maker<QVZRJavaScriptAction>("Action"),
        maker<QVZRJavaScriptFile>("File"),
        maker<QVZRJavaScriptHTTP>("HTTP"),
        maker<QVZRJavaScriptZinnor>("Zinnor"),
        maker<QVZRJavaScriptPlist>("Plist"),
    });
}

} // namespace zinnor
