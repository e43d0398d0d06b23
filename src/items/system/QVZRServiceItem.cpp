/*
 * Turns stored service dictionaries into items, and runs a service with the files of whatever is
 * sent to it. The locator doubles as storage: the service's own name and the bundle identifier are
 * parsed back out of it, so the code that joins them and the code that splits them must agree on
 * the separator. Opening and text input both end in the virtual performServiceWithItem(), which a
 * subclass can replace while keeping the checks before it.
 */
#include "QVZRServiceItem.h"

#include "QVClassRegistry.h"
#include "QVFileManagerServices.h"
#include "QVFileSystemNames.h"
#include "QVIconProvider.h"
#include "QVLocalization.h"
#include "QVKeySynthesizer.h"
#include "QVZRItemFactories.h"
#include "QVZRItemsLogging.h"
#include "QVZRStoredClassNames.h"
#include "QVZRTextInputHandler.h"

#include <QFileInfo>

namespace zinnor {

namespace {

const QString LocatorSeparator = QStringLiteral(" - ");
// Written in place of an empty identifier and turned back into a null string by
// bundleIdentifier(); the two uses must stay the same.
const QString MissingIdentifier = QStringLiteral("(null)");

} // namespace

std::shared_ptr<QVZRServiceItem> QVZRServiceItem::serviceItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                        const QVariantMap &properties)
{
    Service service;
    service.bundlePath = properties.value(BundlePathKey).toString();
    service.nonLocalizedServiceName = properties.value(NonLocalizedServiceNameKey).toString();
    service.localizedServiceName = properties.value(LocalizedServiceNameKey).toString();
    service.bundleIdentifier = properties.value(BundleIdentifierKey).toString();
    service.acceptsStrings = properties.value(AcceptsStringsKey).toBool();
    service.acceptsFiles = properties.value(AcceptsFilesKey).toBool();
    if (service.bundlePath.endsWith(QStringLiteral(".workflow"))) {
        // The cast gives null when the registry has no such class or makes something that is not a
        // service item; the plain service item below is then used.
        if (auto workflow = std::dynamic_pointer_cast<QVZRServiceItem>(
                QVClassRegistry<QVZRItem>::create(QVZRStoredClassNames::WorkflowServiceItem))) {
            // The same set-up runs for both kinds, so a workflow item's locator has the same form
            // as a plain one's.
            workflow->initWithParent(parent, service);
            return workflow;
        }
    }
    return serviceItem(parent, service);
}

std::shared_ptr<QVZRServiceItem> QVZRServiceItem::serviceItem(const std::shared_ptr<QVZRObject> &parent,
                                                              const Service &service)
{
    auto item = std::make_shared<QVZRServiceItem>();
    item->initWithParent(parent, service);
    return item;
}

void QVZRServiceItem::initWithParent(const std::shared_ptr<QVZRObject> &parent, const Service &service)
{
    const QString identifier = service.bundleIdentifier.isEmpty() ? MissingIdentifier : service.bundleIdentifier;
    QVZRItem::initWithParent(parent, identifier + LocatorSeparator + service.nonLocalizedServiceName);
    // Only the last part of a submenu path is kept: "Convert/To PNG" becomes "To PNG", and a name
    // without a slash stays whole.
    setName(service.localizedServiceName.section(u'/', -1));
    m_acceptsStrings = service.acceptsStrings;
    m_acceptsFiles = service.acceptsFiles;
    m_bundlePath = service.bundlePath;
    // The bundle name is derived from the path and identifier just set, so a name computed earlier
    // must go.
    m_bundleName.reset();
}

QString QVZRServiceItem::nonLocalizedServiceName() const
{
    const QString locator = resourceLocator();
    const qsizetype separator = locator.indexOf(LocatorSeparator);
    // The first separator counts, so the service name may hold one too: "viewer - Rotate - Left"
    // splits at 6, and the text from 9 on is "Rotate - Left". A locator without a separator is
    // taken as the name.
    return separator < 0 ? locator : locator.mid(separator + LocatorSeparator.size());
}

QString QVZRServiceItem::bundleIdentifier() const
{
    const QString locator = resourceLocator();
    const qsizetype separator = locator.indexOf(LocatorSeparator);
    if (separator < 0)
        return QString();
    const QString identifier = locator.left(separator);
    return identifier == MissingIdentifier ? QString() : identifier;
}

QString QVZRServiceItem::bundleName() const
{
    // Filled on first use, even from a const method; whatever changes the bundle path has to reset
    // it.
    if (!m_bundleName) {
        if (m_bundlePath.isEmpty()) {
            m_bundleName = bundleIdentifier();
        } else {
            QString name = QVDisplayFileName(QFileInfo(m_bundlePath).fileName());
            for (const QString &extension :
                 {QStringLiteral(".app"), QStringLiteral(".service"), QStringLiteral(".desktop")}) {
                // The size check keeps a file called just ".app" from ending up with an empty
                // name. One extension at most is removed: "Tool.service.app" becomes
                // "Tool.service".
                if (name.endsWith(extension) && name.size() > extension.size()) {
                    name.chop(extension.size());
                    break;
                }
            }
            m_bundleName = name;
        }
    }
    return *m_bundleName;
}

QString QVZRServiceItem::subcategoryName() const
{
    if (m_bundlePath.endsWith(QStringLiteral(".workflow")))
        return QString();
    QString name = bundleName();
    // Cutting the word first avoids saying it twice: "PrintService" and "Print Service" both end
    // as "Print" plus the localized suffix. A bundle called only "Service" leaves nothing, and the
    // result is null.
    if (name.endsWith(QStringLiteral("Service")))
        name.chop(7);
    name = name.trimmed();
    if (name.isEmpty())
        return QString();
    return name + QVLocalizedString(QStringLiteral(" Service"));
}

QString QVZRServiceItem::inspectorDetailsLabel() const
{
    return QVLocalizedString(QStringLiteral("Where"));
}

QString QVZRServiceItem::inspectorDetailsString() const
{
    return m_bundlePath;
}

QVImage QVZRServiceItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    Q_UNUSED(size)
    Q_UNUSED(highlighted)
    return QVIconProvider::sharedInstance().iconForFile(m_bundlePath).toImage();
}

void QVZRServiceItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRNamedItem::mergeWithItem(item, registeredObjects);
    const auto twin = std::dynamic_pointer_cast<QVZRServiceItem>(item);
    if (!twin)
        return;
    // The twin's flags and path replace the ones held here, so a repeated scan can update an
    // existing item. The cached name is dropped only if the path changed.
    m_acceptsStrings = twin->m_acceptsStrings;
    m_acceptsFiles = twin->m_acceptsFiles;
    if (twin->m_bundlePath != m_bundlePath) {
        m_bundlePath = twin->m_bundlePath;
        m_bundleName.reset();
    }
}

QString QVZRServiceItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Perform Service"));
}

QString QVZRServiceItem::defaultTextInputHandlerClass() const
{
    // A null class name means no text entry, so a service for files alone offers none.
    return m_acceptsStrings ? QVZRItemTextInputHandler::staticClassName() : QString();
}

QVZRActionResponse QVZRServiceItem::performServiceWithItem(const std::shared_ptr<QVZRItem> &item, QVZRItemList *items)
{
    // The programs run detached: nothing comes back to show.
    if (items)
        items->clear();
    // Both a null item and an item without paths end up as an empty list, and the service is not
    // started.
    const QStringList files = item ? item->paths() : QStringList();
    if (files.isEmpty()) {
        // No program here offers services for text.
        qCInfo(lcItems).noquote() << "The service" << nonLocalizedServiceName() << "takes files, and got none";
        return QVZRActionResponseFailed;
    }
    QVError error;
    if (!QVFileManagerServices::performService(m_bundlePath, nonLocalizedServiceName(), files, &error)) {
        qCWarning(lcItems).noquote() << error.localizedDescription();
        return QVZRActionResponseFailed;
    }
    return QVZRActionResponseDone;
}

QVZRActionResponse QVZRServiceItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                         const std::shared_ptr<QVZRItem> &argument,
                                                         QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    if (!argument) {
        // Files come before text when the service accepts both. One that accepts neither is
        // performed with no item, which the implementation here answers with a failure.
        if (m_acceptsFiles)
            return QVZRActionResponseRunOpenPanel;
        if (m_acceptsStrings)
            return QVZRActionResponseEnterText;
        return performServiceWithItem(nullptr, items);
    }
    // Text is recorded in the input history only for services that take nothing but strings, and
    // before performing, so it is kept even if the service fails.
    if (m_acceptsStrings && !m_acceptsFiles) {
        if (const auto handler = defaultTextInputHandler())
            handler->registerTextInputHistoryString(argument->pasteboardString());
    }
    return performServiceWithItem(argument, items);
}

quint64 QVZRServiceItem::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                   QVZRItemList *items)
{
    Q_UNUSED(options)
    QVZRItemList results;
    // The typed string is made into an item first, so it takes the same path as an item sent to
    // the service and fails here if that item has no paths.
    const QVZRActionResponse response
        = performServiceWithItem(QVZRItemFactories::itemFromStringOrURLString(string), &results);
    if (response == QVZRActionResponseFailed)
        QVBeep();
    if (items)
        *items = results;
    // The return value depends on the results alone: a failure without results beeps but still
    // returns the done value, and 1 means there are items to show.
    return results.isEmpty() ? quint64(QVZRTextInputCommitDone) : quint64(1);
}

} // namespace zinnor
