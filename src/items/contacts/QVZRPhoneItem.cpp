/*
 * Describes a phone number and opens it, either with the action stored under "PhoneHandler" or in
 * large type. storedHandler() gives the raw setting, phoneHandlerPath() turns it into a file path,
 * and openInDisplayContext() passes this item to the action made for that path. The action maker
 * and the built-in folder are process-wide state in hooks(), guarded by its lock; the maker has to
 * be set before a ".zraction" handler can open.
 */
#include "QVZRPhoneItem.h"

#include "QVModalAlert.h"
#include "QVBundle.h"
#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVSpeechSynthesizer.h"
#include "QVUserDefaults.h"
#include "QVZRLargeType.h"

#include <QFileInfo>
#include <QMutex>

namespace zinnor {

namespace {

// The start of a handler stored as a path inside the application.
const QString builtInPrefix = QStringLiteral("%@/Contents/Resources/Actions");

struct Hooks
{
    // Guards both fields below; hold it for each read and write of them, but not while calling the
    // maker.
    QMutex lock;
    QVZRPhoneItem::ActionMaker maker;
    QString builtInFolder;
};

Hooks &hooks()
{
    // Created on first use, which C++ makes thread-safe, so it does not depend on the order in
    // which globals are built.
    static Hooks shared;
    return shared;
}

QString storedHandler()
{
    return QVUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("PhoneHandler"));
}

} // namespace

std::shared_ptr<QVZRPhoneItem> QVZRPhoneItem::phoneItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                  const QString &name, const QString &phoneNumber,
                                                                  qint64 type, const QString &label)
{
    return QVZRItem::create<QVZRPhoneItem>(parent, phoneNumber, name, label, type);
}

QStringList QVZRPhoneItem::categoryNames(qsizetype maxCount) const
{
    QStringList names = QVZRContactDetailItem::categoryNames(maxCount);
    if (isMobilePhoneNumber() && names.size() < maxCount)
        names.append(QStringLiteral("Mobile Phone Number"));
    return names;
}

QUrl QVZRPhoneItem::URL() const
{
    QString text = isFaxNumber() ? QStringLiteral("fax:") : QStringLiteral("tel:");
    for (const QChar c : phoneNumber()) {
        if (c == QChar(0))
            continue;
        // "555 01 23" becomes "tel:555-01-23"; a raw space would make StrictMode reject the URL.
        text += c == u' ' ? u'-' : c;
    }
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

void QVZRPhoneItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRContactDetailItem::mergeWithItem(item, registeredObjects);
    // The cast gives null for a null item or one of another kind, and then the item keeps its own
    // type.
    if (const auto *twin = dynamic_cast<const QVZRPhoneItem *>(item.get()); twin && twin != this)
        m_phoneNumberType = twin->m_phoneNumberType;
}

QString QVZRPhoneItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    if (isMobilePhoneNumber())
        return QStringLiteral("Contacts/MobilePhone");
    if (isFaxNumber())
        return QStringLiteral("Contacts/Fax");
    return QStringLiteral("Contacts/Phone");
}

QVariantMap QVZRPhoneItem::quickLookLargeTypeProperties() const
{
    return {{QVZRLargeType::stringKey(), formattedPhoneNumber()}, {QVZRLargeType::titleKey(), labeledRealName()}};
}

void QVZRPhoneItem::setHandlerActionMaker(ActionMaker maker)
{
    QMutexLocker locker(&hooks().lock);
    hooks().maker = std::move(maker);
}

void QVZRPhoneItem::setBuiltInActionsFolder(const QString &folder)
{
    QMutexLocker locker(&hooks().lock);
    hooks().builtInFolder = folder;
}

QString QVZRPhoneItem::builtInActionsFolder()
{
    {
        QMutexLocker locker(&hooks().lock);
        // Tests for null, not empty, so an empty but non-null folder still counts as set. The lock
        // is released before the bundle lookup.
        if (!hooks().builtInFolder.isNull())
            return hooks().builtInFolder;
    }
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    return bundle ? bundle->resourcePath() + QStringLiteral("/Actions") : QString();
}

QString QVZRPhoneItem::phoneHandlerPath()
{
    const QString handler = storedHandler();
    if (handler.isEmpty())
        return QString();
    // The stored value is a path, never a format: only its leading "%@"
    // means something, and it is replaced as it stands.
    if (handler.startsWith(builtInPrefix))
        return builtInActionsFolder() + handler.mid(builtInPrefix.size());
    if (handler.startsWith(QLatin1String("%@")))
        return builtInActionsFolder() + handler.mid(2);
    return handler;
}

QVZRActionResponse QVZRPhoneItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                       const std::shared_ptr<QVZRItem> &argument,
                                                       QVZRLaunchOptions options, QVZRItemList *items)
{
    if (argument)
        return QVZRActionResponseFailed;
    const QString handler = phoneHandlerPath();
    // Shift skips the handler and leads to large type, which is also what an empty setting does.
    if (!(options & QVZRLaunchOptionShift) && !handler.isEmpty()) {
        if (QFileInfo(handler).suffix() == QLatin1String("zraction")) {
            ActionMaker maker;
            {
                // Copies the maker and drops the lock before calling it, so a maker that calls
                // back into this class does not deadlock on the non-recursive mutex.
                QMutexLocker locker(&hooks().lock);
                maker = hooks().maker;
            }
            // A missing maker and a null action both end as a failure, without falling back to
            // large type.
            const std::shared_ptr<QVZRItem> action = maker ? maker(handler) : nullptr;
            if (!action)
                return QVZRActionResponseFailed;
            return action->openInDisplayContext(context, std::static_pointer_cast<QVZRItem>(shared_from_this()),
                                                options, items);
        }
        QVAlertRequest request;
        request.style = QVAlertRequest::Style::warning;
        request.messageText = QVLocalizedString(QStringLiteral("AppleScript is not available on this system"));
        request.informativeText = handler;
        request.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
        QVRunModalAlert(request);
        return QVZRActionResponseNone;
    }
    QVZRLargeType::sharedInstance().displayLargeTypeProperties(quickLookLargeTypeProperties());
    if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("SpeechSynthesisEnabled")))
        QVSpeechSynthesizer::sharedSpeechSynthesizer().startSpeakingString(formattedPhoneNumber());
    // The caller may pass null; a given list is emptied, so the response comes with no items to
    // show.
    if (items)
        items->clear();
    return QVZRActionResponseShowResultItems;
}

QString QVZRPhoneItem::openActionName() const
{
    const QString handler = storedHandler();
    if (handler.isEmpty())
        return QVLocalizedString(QStringLiteral("Display Phone Number in Large Type"));
    if (handler.startsWith(builtInPrefix + u'/')) {
        const qsizetype start = builtInPrefix.size() + 1;
        const qsizetype slash = handler.indexOf(u'/', start);
        if (slash > 0) {
            // For "%@/Contents/Resources/Actions/Dial.zraction/run" the slash found is the one
            // after "Dial.zraction", so the middle part is "/Dial.zraction" with its leading
            // slash. Without a second slash indexOf() gives -1 and the file name below is used.
            const QString bundlePath = builtInActionsFolder() + handler.mid(builtInPrefix.size(), slash - builtInPrefix.size());
            if (const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(bundlePath)) {
                const QString name = bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
                if (!name.isEmpty())
                    return name;
            }
        }
    }
    // Also reached when the bundle or its name is missing. Cuts at the last dot:
    // "Dial.v2.zraction" gives "Dial.v2".
    return QFileInfo(handler).completeBaseName();
}

QString QVZRPhoneItem::shiftOpenActionName() const
{
    // Without a handler a plain open already shows large type, so Shift has no action of its own
    // to name.
    if (storedHandler().isEmpty())
        return QString();
    return QVLocalizedString(QStringLiteral("Display Phone Number in Large Type"));
}

QString QVZRPhoneItem::copyActionSubject() const
{
    return QVLocalizedString(QStringLiteral("Phone Number"));
}

QString QVZRPhoneItem::alternativeCopyActionSubject() const
{
    return QVLocalizedString(QStringLiteral("Labeled Phone Number"));
}

bool QVZRPhoneItem::writeAlternateContentToPasteboard(QVPasteboard &pasteboard) const
{
    const QVPasteboardWriting writing(pasteboard);
    pasteboard.clearContents();
    // One arg() call takes both values, so a "%2" in the name stays as text.
    setString(pasteboard, QStringLiteral("%1: %2").arg(realName(), formattedPhoneNumber()));
    return true;
}

} // namespace zinnor
