/*
 * Gathers the pages that the accessibility tree and Firefox's session store report, picks one, and
 * offers it as a URL item. Opening, sending and copying go through answer(), which asks both
 * sources on first use and keeps the outcome in m_answer. A zero timer empties m_answer once
 * control is back in the event loop, so a reference taken from answer() must not be used after the
 * loop has run.
 */
#include "QVZRCurrentBrowserPageAction.h"

#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVRunningApplication.h"
#include "QVZRActionsLogging.h"
#include "QVZRItemFactories.h"

#include <QCoreApplication>
#include <QTimer>

namespace zinnor {

namespace {

// The static lives inside the function, so it is built on first use and starts empty. Returning a
// reference lets the setter below assign to the same object that the lookup reads.
std::function<qint64()> &frontProcessProvider()
{
    static std::function<qint64()> provider;
    return provider;
}

// The front application other than Zinnor: the one behind Zinnor's window
// while Zinnor is in front.
qint64 frontProcessOtherThanZinnor()
{
    // An installed provider replaces the whole lookup, including the comparison with Zinnor's own
    // process, so its result is taken as it is.
    if (frontProcessProvider())
        return frontProcessProvider()();
    const std::shared_ptr<QVRunningApplicationSource> source = QVRunningApplicationSource::systemSource();
    const qint64 front = source->frontProcessIdentifier();
    // With Zinnor running as process 400, a front process of 400 gives way to the next one in the
    // stack, while a front process of 523 is returned unchanged.
    return front == QCoreApplication::applicationPid() ? source->nextToFrontProcessIdentifier() : front;
}

QString failureText(QVZRSessionStoreFailure failure)
{
    switch (failure) {
    case QVZRSessionStoreFailure::Damaged:
        return QVZRAction::localizeString(QStringLiteral("CurrentBrowserPageDamagedSessionStore %1"))
            .arg(QVZRFirefoxSessionStorePath());
    case QVZRSessionStoreFailure::Unreadable:
        return QVZRAction::localizeString(QStringLiteral("CurrentBrowserPageUnreadableSessionStore %1"))
            .arg(QVZRFirefoxSessionStorePath());
    case QVZRSessionStoreFailure::NoPage:
        return QVZRAction::localizeString(QStringLiteral("CurrentBrowserPageFirefoxShowsNoPage"));
    // Without a profile or a store file there is no path worth naming, so both fall through to the
    // general text after the switch.
    case QVZRSessionStoreFailure::NoProfile:
    case QVZRSessionStoreFailure::NoFile:
        break;
    }
    return QVZRAction::localizeString(QStringLiteral("CurrentBrowserPageNoBrowser"));
}

} // namespace

// Passing an empty function brings back the desktop lookup. An answer that an action already holds
// is not dropped by this call.
void QVZRCurrentBrowserPageAction::setFrontProcessProviderForTesting(std::function<qint64()> provider)
{
    frontProcessProvider() = std::move(provider);
}

// Works from its argument alone and asks no browser itself. For windows of processes 10 and 20
// with frontProcess 10, the page of process 20 still wins if its window is the active one; with no
// active window, process 10 wins.
std::optional<QVZRBrowserPage> QVZRCurrentBrowserPageAction::chosenPage(const Sources &sources)
{
    const auto page = [](const QVAccessibleBrowserPage &accessible) {
        return QVZRBrowserPage{accessible.urlString, accessible.title};
    };
    const QList<QVAccessibleBrowserPage> &accessible = sources.accessiblePages;
    for (const QVAccessibleBrowserPage &candidate : accessible) {
        if (candidate.isActiveWindow)
            return page(candidate);
    }
    // Zero stands for an unknown front process and must not be matched against the windows'
    // process identifiers.
    if (sources.frontProcess > 0) {
        for (const QVAccessibleBrowserPage &candidate : accessible) {
            if (candidate.processIdentifier == sources.frontProcess)
                return page(candidate);
        }
    }
    if (sources.firefoxPage)
        return sources.firefoxPage;
    if (!accessible.isEmpty())
        return page(accessible.constFirst());
    return std::nullopt;
}

const QVZRCurrentBrowserPageAction::Answer &QVZRCurrentBrowserPageAction::answer() const
{
    if (m_answer)
        return *m_answer;
    // Has a defined value before the call below gets its address, so failureText() can use it
    // whatever that call leaves there.
    QVZRSessionStoreFailure failure = QVZRSessionStoreFailure::NoProfile;
    Sources sources;
    sources.accessiblePages = QVAccessibleBrowserPages::pages();
    sources.firefoxPage = QVZRFirefoxCurrentPage(&failure);
    // The front process serves only to choose among accessible pages, so it is not looked up when
    // there are none.
    if (!sources.accessiblePages.isEmpty())
        sources.frontProcess = frontProcessOtherThanZinnor();
    Answer answer;
    if (const std::optional<QVZRBrowserPage> page = chosenPage(sources)) {
        // Trimming is only for the test: a title of blanks gives way to the address, while " News
        // " keeps its spaces.
        const QString name = page->title.trimmed().isEmpty() ? page->urlString : page->title;
        answer.item = QVZRItemFactories::itemWithURLString(page->urlString, name);
    }
    // Tests the item, not the page, so a page for which the factory gives no item also ends with a
    // reason.
    if (!answer.item) {
        answer.failureReason = failureText(failure);
        qCInfo(lcActions).noquote() << "No current browser page:" << answer.failureReason;
    }
    // Failures are kept as well, so currentPageItem() and failureReason() called in a row speak of
    // the same attempt.
    m_answer = answer;
    // One command shares the answer; the next asks again.
    const std::weak_ptr<const QVZRCurrentBrowserPageAction> weakSelf
        = std::static_pointer_cast<const QVZRCurrentBrowserPageAction>(shared_from_this());
    // The timer holds only a weak pointer, so it neither keeps the action alive nor touches one
    // that is gone. The action itself must be owned by a shared_ptr, or shared_from_this() above
    // throws.
    QTimer::singleShot(0, QCoreApplication::instance(), [weakSelf] {
        if (const auto self = weakSelf.lock())
            self->m_answer.reset();
    });
    return *m_answer;
}

std::shared_ptr<QVZRItem> QVZRCurrentBrowserPageAction::currentPageItem()
{
    return answer().item;
}

QString QVZRCurrentBrowserPageAction::failureReason()
{
    return answer().failureReason;
}

QString QVZRCurrentBrowserPageAction::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Web/URL");
}

QString QVZRCurrentBrowserPageAction::copyActionSubject() const
{
    return QVLocalizedString(QStringLiteral("Link"));
}

std::shared_ptr<QVZRItem> QVZRCurrentBrowserPageAction::sendToArgumentForTargetApplication(const QString &) const
{
    return answer().item;
}

QVZRActionResponse QVZRCurrentBrowserPageAction::openInDisplayContext(const QVZRDisplayContext *context,
                                                                      const std::shared_ptr<QVZRItem> &argument,
                                                                      QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    if (argument)
        return QVZRActionResponseFailed;
    const Answer &found = answer();
    if (!found.item) {
        QVAlertRequest alert;
        alert.style = QVAlertRequest::Style::warning;
        alert.messageText = localizeString(QStringLiteral("CurrentBrowserPageNotFound"));
        // Copied before the alert runs: its event loop may fire the timer that clears the answer,
        // so found is not read afterwards.
        alert.informativeText = found.failureReason;
        alert.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
        QVRunModalAlert(alert);
        return QVZRActionResponseFailed;
    }
    if (items)
        *items = {found.item};
    return QVZRActionResponseShowResultItems;
}

QString QVZRCurrentBrowserPageAction::pasteboardString() const
{
    const std::shared_ptr<QVZRItem> &item = answer().item;
    return item ? item->pasteboardString() : QString();
}

QUrl QVZRCurrentBrowserPageAction::pasteboardURL() const
{
    const std::shared_ptr<QVZRItem> &item = answer().item;
    return item ? item->pasteboardURL() : QUrl();
}

QStringList QVZRCurrentBrowserPageAction::availableTypesForPasteboard(const QVPasteboard *pasteboard,
                                                                      const std::optional<QStringList> &types) const
{
    const std::shared_ptr<QVZRItem> &item = answer().item;
    return item ? item->availableTypesForPasteboard(pasteboard, types) : QStringList();
}

bool QVZRCurrentBrowserPageAction::writeToPasteboard(QVPasteboard &pasteboard, const QStringList &types) const
{
    // Without a page this is false and the pasteboard is not touched.
    const std::shared_ptr<QVZRItem> &item = answer().item;
    return item && item->writeToPasteboard(pasteboard, types);
}

} // namespace zinnor
