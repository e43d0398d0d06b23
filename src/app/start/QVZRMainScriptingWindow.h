// The main window as the scripting commands see it (QVZRScriptingWindow of
// the actions library), over the main window's controller and manager. The
// start-up installs it once the window's controller exists; without a
// controller each call does nothing.
#pragma once

#include "QVZRScriptingWindow.h"

namespace zinnor {

class QVZRMainScriptingWindow : public QVZRScriptingWindow
{
public:
    static void install();

    void willSetSelectionViaScripting() override;
    void didSetSelectionViaScripting() override;
    void performAbbreviationSearch(const QString &abbreviation) override;
    void pastePaths(const QStringList &paths) override;
    void pasteURLString(const QString &URLString, const QString &name) override;
    void pasteString(const QString &string) override;
    bool showChildrenOfItem(const std::shared_ptr<QVZRItem> &item, bool subsearch) override;
    void setItemListContent(const QVZRItemList &items, qsizetype selectedIndex, bool openItemList) override;
    void openItem(const std::shared_ptr<QVZRItem> &item, const std::shared_ptr<QVZRItem> &argument) override;
    void preventHidingZinnorForCurrentAction() override;
    void setZinnorWindowWidth(double width) override;
    void setZinnorWindowBackgroundBlurRadius(double radius) override;
    void showZinnorHelp() override;
};

} // namespace zinnor
