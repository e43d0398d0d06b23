// "Current Browser Page": the page shown in the front browser window, as an
// action. Opening it lists the page as a URL item; sending it to an
// application hands that application the page's address; copying it copies
// the page's link. The action scanner lists one.
//
// Two sources tell the page. The desktop's accessibility tree
// (QVAccessibleBrowserPages.h) tells the page of every browser window that
// answers: Chromium, Chrome and the others of their family, also Firefox
// while its accessibility support is on. Firefox's session store
// (QVZRFirefoxSessionStore.h) tells the page of its most recently used window
// while Firefox runs. The page is, in this order: that of the window with the
// desktop's focus; that of the front application (the one behind Zinnor's
// window when Zinnor is in front); Firefox's; the first window's. With none,
// opening the action says why in an alert and fails.
//
// Asking takes a moment, and one command asks several times (listing,
// copying, sending): the answer is kept until the next turn of the event
// loop, so one command shares one question while the next sees the browser
// anew. For the same reason the item's own URL() stays empty: the item list
// asks it while it draws.
//
// The class keeps the stored name of the action on the other system. Main
// thread.
#pragma once

#include "QVAccessibleBrowserPages.h"
#include "QVZRAction.h"
#include "QVZRActionStoredClassNames.h"
#include "QVZRFirefoxSessionStore.h"

#include <functional>
#include <optional>

namespace zinnor {

class QVZRCurrentBrowserPageAction : public QVZRAction
{
public:
    static QString staticClassName() { return QVZRStoredClassNames::CurrentSafariPageAction; }
    QString className() const override { return staticClassName(); }
    // The stored and scripted name; "Current Browser Page" is its shown form.
    QString nonLocalizedActionName() const override { return QStringLiteral("Current Safari Page"); }
    QString iconName(bool highlighted) const override;
    QString copyActionSubject() const override;

    // What the page is chosen from.
    struct Sources
    {
        QList<QVAccessibleBrowserPage> accessiblePages;
        std::optional<QVZRBrowserPage> firefoxPage;
        // The front application other than Zinnor (0 when unknown).
        qint64 frontProcess = 0;
    };
    // The page of the front browser window by the order above; nothing when
    // no source has one.
    static std::optional<QVZRBrowserPage> chosenPage(const Sources &sources);

    // The page's URL item (named by its title, else its address); null when
    // no browser shows a page.
    std::shared_ptr<QVZRItem> currentPageItem();
    // Why there is none (the alert's informative text); null when there is one.
    QString failureReason();

    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;

    QString pasteboardString() const override;
    QUrl pasteboardURL() const override;
    QStringList availableTypesForPasteboard(const QVPasteboard *pasteboard,
                                            const std::optional<QStringList> &types) const override;
    bool writeToPasteboard(QVPasteboard &pasteboard, const QStringList &types) const override;

    // Replaces how the front application other than Zinnor is found (null:
    // the desktop's window stack). Tests.
    static void setFrontProcessProviderForTesting(std::function<qint64()> provider);

private:
    struct Answer
    {
        std::shared_ptr<QVZRItem> item;
        QString failureReason;
    };
    const Answer &answer() const;

    // Empty while nobody asked since the last turn of the event loop.
    mutable std::optional<Answer> m_answer;
};

} // namespace zinnor
