// The scripting interface as the items see it: command URLs ("x-zinnor:…")
// that a URL item, a bookmark or a search template opens are handed to it
// instead of the workspace. Such a URL can ask the program to do anything a
// script can, so whoever calls says whether the URL comes from the program's
// own resources (local) or from anywhere else (bookmarks, history, pasted or
// dropped text, scripts' output, custom templates): the scripting subsystem
// grants a non-local URL only what is safe for outside data.
//
// The actions subsystem implements it and installs its own with
// setSharedInstance() at start-up. Until then the default refuses every
// command URL (and logs it), so nothing is ever run. Main thread only.
#pragma once

#include <QDebug>
#include <QLoggingCategory>
#include <QString>
#include <memory>

namespace zinnor {

class QVZRScripting
{
public:
    virtual ~QVZRScripting() = default;

    // The scheme of command URLs, without its colon.
    static QString commandURLScheme() { return QStringLiteral("x-zinnor"); }
    // Whether the text is a command URL ("x-zinnor:" in any letter case).
    static bool isCommandURLString(const QString &string)
    {
        return string.startsWith(commandURLScheme() + QLatin1Char(':'), Qt::CaseInsensitive);
    }

    // The installed interface, or the default one.
    static QVZRScripting &sharedInstance()
    {
        std::shared_ptr<QVZRScripting> &scripting = installed();
        static QVZRScripting fallback;
        return scripting ? *scripting : fallback;
    }

    // Installs the program's interface (null: back to the default one).
    static void setSharedInstance(std::shared_ptr<QVZRScripting> scripting) { installed() = std::move(scripting); }

    // Performs the command URL; local only for the program's own resources.
    // Whether it was performed; the default refuses.
    virtual bool openZinnorCommandURLString(const QString &string, bool local)
    {
        qCInfo(logging()).noquote() << "Command URLs are not available; refused:" << string << "local:" << local;
        return false;
    }

protected:
    QVZRScripting() = default;

private:
    static std::shared_ptr<QVZRScripting> &installed()
    {
        static std::shared_ptr<QVZRScripting> scripting;
        return scripting;
    }
    static const QLoggingCategory &logging()
    {
        static const QLoggingCategory category("zinnor.actions.scripting");
        return category;
    }
};

} // namespace zinnor
