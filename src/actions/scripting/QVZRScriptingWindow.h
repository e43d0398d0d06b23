// The main window as the scripting commands see it: command URLs, the
// session-bus commands and the script callbacks select, browse, show lists
// and open actions in it. The application's window controller implements
// it and installs itself with setSharedInstance() at start-up. Until then
// the default does nothing and answers that nothing was shown, which is what
// a program without a window (and the tests) needs. Main thread only.
#pragma once

#include "QVZRItem.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace zinnor {

class QVZRScriptingWindow
{
public:
    virtual ~QVZRScriptingWindow() = default;

    static QVZRScriptingWindow &sharedInstance()
    {
        std::shared_ptr<QVZRScriptingWindow> &window = installed();
        static QVZRScriptingWindow fallback;
        return window ? *window : fallback;
    }
    static void setSharedInstance(std::shared_ptr<QVZRScriptingWindow> window) { installed() = std::move(window); }

    // Brackets a selection made by a script.
    virtual void willSetSelectionViaScripting() { }
    virtual void didSetSelectionViaScripting() { }
    // The ways a script sets the selection.
    virtual void performAbbreviationSearch(const QString &abbreviation) { Q_UNUSED(abbreviation) }
    virtual void pastePaths(const QStringList &paths) { Q_UNUSED(paths) }
    virtual void pasteURLString(const QString &URLString, const QString &name)
    {
        Q_UNUSED(URLString)
        Q_UNUSED(name)
    }
    virtual void pasteString(const QString &string) { Q_UNUSED(string) }

    // The list shows the item's children; whether it could.
    virtual bool showChildrenOfItem(const std::shared_ptr<QVZRItem> &item, bool subsearch)
    {
        Q_UNUSED(item)
        Q_UNUSED(subsearch)
        return false;
    }
    // The list shows the items with the row selected, opened when asked.
    virtual void setItemListContent(const QVZRItemList &items, qsizetype selectedIndex, bool openItemList)
    {
        Q_UNUSED(items)
        Q_UNUSED(selectedIndex)
        Q_UNUSED(openItemList)
    }
    // Opens the item as the user's Return does.
    virtual void openItem(const std::shared_ptr<QVZRItem> &item, const std::shared_ptr<QVZRItem> &argument)
    {
        Q_UNUSED(item)
        Q_UNUSED(argument)
    }
    // The window stays open after the action that is running.
    virtual void preventHidingZinnorForCurrentAction() { }

    // The window's width and background.
    virtual void setZinnorWindowWidth(double width) { Q_UNUSED(width) }
    virtual void setZinnorWindowBackgroundMaterial(qint64 material) { Q_UNUSED(material) }
    virtual void setZinnorWindowBackgroundAlphaValue(double alpha) { Q_UNUSED(alpha) }
    // "light", "dark", "vibrantLight" or "vibrantDark".
    virtual void setZinnorWindowBackgroundAppearance(const QString &appearance) { Q_UNUSED(appearance) }
    // Nothing: no background colour.
    virtual void setZinnorWindowBackgroundColor(const std::optional<QColor> &color) { Q_UNUSED(color) }
    virtual void setZinnorWindowBackgroundBlurRadius(double radius) { Q_UNUSED(radius) }

    // The online help.
    virtual void showZinnorHelp() { }

protected:
    QVZRScriptingWindow() = default;

private:
    static std::shared_ptr<QVZRScriptingWindow> &installed()
    {
        static std::shared_ptr<QVZRScriptingWindow> window;
        return window;
    }
};

} // namespace zinnor
