/*
 * Walks the AT-SPI tree from the registry's root down to web documents and turns the windows that
 * yield an address into page records. pages() finds the accessibility bus, then makes one
 * TreeSearch whose deadline covers the whole walk: the registry's children are applications, their
 * children windows, and TreeSearch::page() looks for a document in a window. A failed or late call
 * gives an empty result, not an error, so a search that runs out of time still returns the pages
 * found so far. The two test overrides are shared static state without a lock.
 */
#include "QVAccessibleBrowserPages.h"

#include "QVSystemLogging.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QQueue>

namespace zinnor {

namespace {

const QString kRegistryService = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString kDocumentInterface = QStringLiteral("org.a11y.atspi.Document");

// AT-SPI's numbers: the "active" state, the "embeds" relation, the "document
// web" role.
constexpr uint kStateActive = 1;
constexpr uint kRelationEmbeds = 13;
constexpr uint kRoleDocumentWeb = 95;

// The windows looked at in one application, the targets of one relation.
constexpr qsizetype kMaximumWindowsPerApplication = 64;

// Empty means the real session bus. The value matters only while AT_SPI_BUS_ADDRESS is unset or
// empty, because accessibilityBus() otherwise asks no session bus.
std::optional<QDBusConnection> &testSessionBus()
{
    static std::optional<QDBusConnection> bus;
    return bus;
}

// Empty means this application's own process id. pages() skips the process named here, so a test
// serving the tree from its own process has to set another number.
std::optional<qint64> &testOwnProcess()
{
    static std::optional<qint64> process;
    return process;
}

// An element of the tree: the application's bus name and its object path.
struct Reference
{
    QString service;
    QString path;
};

// Reads one "(so)" structure at the argument's cursor and moves past it. The structure is closed
// before the emptiness check, so a reference that is left out still leaves the cursor on the next
// one.
void readReference(const QDBusArgument &argument, QList<Reference> *references)
{
    argument.beginStructure();
    QString service;
    QDBusObjectPath path;
    argument >> service >> path;
    argument.endStructure();
    if (!service.isEmpty() && !path.path().isEmpty())
        references->append({service, path.path()});
}

// The elements of an "a(so)" reply.
QList<Reference> referencesOfReply(const QDBusMessage &reply)
{
    QList<Reference> references;
    // The matching signature promises one argument of exactly this shape, which constFirst() and
    // the reads below rely on; any other reply counts as no elements.
    if (reply.signature() != QLatin1String("a(so)"))
        return references;
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd())
        readReference(argument, &references);
    argument.endArray();
    return references;
}

// The targets of the "embeds" relations of an "a(ua(so))" reply.
QList<Reference> embeddedOfReply(const QDBusMessage &reply)
{
    QList<Reference> embedded;
    if (reply.signature() != QLatin1String("a(ua(so))"))
        return embedded;
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        argument.beginStructure();
        uint type = 0;
        argument >> type;
        // The targets are read for every relation, wanted or not: the cursor has to pass them to
        // reach the next relation.
        QList<Reference> targets;
        argument.beginArray();
        while (!argument.atEnd())
            readReference(argument, &targets);
        argument.endArray();
        argument.endStructure();
        if (type == kRelationEmbeds)
            embedded += targets;
    }
    argument.endArray();
    return embedded;
}

// One search of the tree: every call shares its deadline.
class TreeSearch
{
public:
    // The deadline starts to run here, so an object serves one search and is not kept for a later
    // one.
    explicit TreeSearch(QDBusConnection bus)
        : m_bus(std::move(bus))
        , m_deadline(QVAccessibleBrowserPages::searchDeadlineMilliseconds)
    { }

    // Makes one blocking call and gives the reply only when it succeeded and has at least one
    // argument, which lets the callers use constFirst() unchecked. The timeout is the smaller of
    // the time left and the limit for one call: with 2000 ms left a call may take 500, with 120 ms
    // left only 120. Once the deadline has passed nothing is sent, so the loops above it run out
    // quickly.
    std::optional<QDBusMessage> call(const QString &service, const QString &path, const QString &interface,
                                     const QString &member, const QVariantList &arguments = {})
    {
        const qint64 remaining = m_deadline.remainingTime();
        if (remaining <= 0)
            return std::nullopt;
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
        message.setArguments(arguments);
        const QDBusMessage reply = m_bus.call(
            message, QDBus::Block, int(std::min<qint64>(remaining, QVAccessibleBrowserPages::callTimeoutMilliseconds)));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        return reply;
    }

    QList<Reference> children(const Reference &element)
    {
        const auto reply = call(element.service, element.path, kAccessibleInterface, QStringLiteral("GetChildren"));
        return reply ? referencesOfReply(*reply) : QList<Reference>();
    }

    // The question goes to the bus itself, not to the application. A failed call gives 0, which is
    // no real application's process, so the application is still searched.
    qint64 processIdentifier(const QString &service)
    {
        const auto reply = call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"),
                                {service});
        return reply ? qint64(reply->arguments().constFirst().toUInt()) : 0;
    }

    // The states come as 32-bit words, the lowest numbers in the first. State 1 is therefore bit 1
    // of the first word: 0x2 and 0x3 count as active, 0x1 does not.
    bool isActive(const Reference &window)
    {
        const auto reply = call(window.service, window.path, kAccessibleInterface, QStringLiteral("GetState"));
        if (!reply || reply->signature() != QLatin1String("au"))
            return false;
        QList<uint> states;
        const QVariant value = reply->arguments().constFirst();
        // The array may still be marshalled or already be a list; both forms are read.
        if (value.canConvert<QDBusArgument>())
            value.value<QDBusArgument>() >> states;
        else
            states = value.value<QList<uint>>();
        return !states.isEmpty() && (states.constFirst() & (1u << kStateActive));
    }

    // The window's page, when one of its documents tells its address.
    std::optional<QVAccessibleBrowserPage> page(const Reference &window)
    {
        // The relation names the document directly, while the walk below needs up to two calls per
        // element.
        if (const auto reply = call(window.service, window.path, kAccessibleInterface, QStringLiteral("GetRelationSet"))) {
            for (const Reference &target : embeddedOfReply(*reply).mid(0, kMaximumWindowsPerApplication)) {
                if (auto found = document(target))
                    return found;
            }
        }
        // Breadth first, so that the page comes before the frames inside it.
        QQueue<Reference> queue;
        queue.append(children(window));
        // Counts the elements taken from the queue, not those put into it. One that does not tell
        // its role counts too, and its children are not visited.
        for (int looked = 0; !queue.isEmpty() && looked < QVAccessibleBrowserPages::maximumElementsPerWindow;
             ++looked) {
            const Reference element = queue.dequeue();
            const auto role = call(element.service, element.path, kAccessibleInterface, QStringLiteral("GetRole"));
            if (!role)
                continue;
            // The first web document ends the walk even when it tells no address; the window then
            // has no page.
            if (role->arguments().constFirst().toUInt() == kRoleDocumentWeb)
                return document(element);
            queue.append(children(element));
        }
        return std::nullopt;
    }

private:
    // An address is required, a title is not: without a name the page is returned with an empty
    // title.
    std::optional<QVAccessibleBrowserPage> document(const Reference &element)
    {
        QString urlString;
        // The second attribute is asked only when the first gave no text.
        for (const QString &attribute : {QStringLiteral("DocURL"), QStringLiteral("URI")}) {
            const auto reply = call(element.service, element.path, kDocumentInterface,
                                    QStringLiteral("GetAttributeValue"), {attribute});
            if (reply && reply->signature() == QLatin1String("s"))
                urlString = reply->arguments().constFirst().toString();
            if (!urlString.isEmpty())
                break;
        }
        if (urlString.isEmpty())
            return std::nullopt;
        QString title;
        const auto name = call(element.service, element.path, QStringLiteral("org.freedesktop.DBus.Properties"),
                               QStringLiteral("Get"), {kAccessibleInterface, QStringLiteral("Name")});
        // Properties.Get wraps its value in a variant, hence the second unwrapping.
        if (name)
            title = name->arguments().constFirst().value<QDBusVariant>().variant().toString();
        return QVAccessibleBrowserPage{urlString, title};
    }

    QDBusConnection m_bus;
    QDeadlineTimer m_deadline;
};

// The accessibility bus, or nothing when the desktop runs none.
std::optional<QDBusConnection> accessibilityBus()
{
    QString address = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (address.isEmpty()) {
        const QDBusConnection session = testSessionBus() ? *testSessionBus() : QDBusConnection::sessionBus();
        if (!session.isConnected())
            return std::nullopt;
        const QDBusMessage reply = session.call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
            QDBus::Block, QVAccessibleBrowserPages::callTimeoutMilliseconds);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("s"))
            return std::nullopt;
        address = reply.arguments().constFirst().toString();
    }
    if (address.isEmpty())
        return std::nullopt;
    // One connection per address, kept for later searches.
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("zinnor-accessibility ") + address);
    // connectToBus() returns an object even when connecting failed, so the state has to be asked.
    if (!bus.isConnected()) {
        qCInfo(lcSystem, "The accessibility bus does not answer: %s", qUtf8Printable(bus.lastError().message()));
        return std::nullopt;
    }
    return bus;
}

} // namespace

namespace QVAccessibleBrowserPages {

QList<QVAccessibleBrowserPage> pages()
{
    QList<QVAccessibleBrowserPage> pages;
    const std::optional<QDBusConnection> bus = accessibilityBus();
    if (!bus)
        return pages;
    // Asking for the bus address comes before this point, so its time, up to 500 ms, is not part
    // of the search's deadline.
    TreeSearch search(*bus);
    const qint64 ownProcess = testOwnProcess() ? *testOwnProcess() : QCoreApplication::applicationPid();
    const auto root = search.call(kRegistryService, kRootPath, kAccessibleInterface, QStringLiteral("GetChildren"));
    if (!root)
        return pages;
    for (const Reference &application : referencesOfReply(*root)) {
        const qint64 process = search.processIdentifier(application.service);
        // Compared before the first call to the application itself; the question above went to the
        // bus.
        if (process == ownProcess)
            continue;
        for (const Reference &window : search.children(application).mid(0, kMaximumWindowsPerApplication)) {
            if (std::optional<QVAccessibleBrowserPage> page = search.page(window)) {
                page->processIdentifier = process;
                // Asked only for windows with a page, which saves a call for the others. Past the
                // deadline the answer is false.
                page->isActiveWindow = search.isActive(window);
                pages.append(*page);
            }
        }
    }
    return pages;
}

// Passing nothing restores the real session bus.
void setSessionBusForTesting(std::optional<QDBusConnection> bus)
{
    testSessionBus() = std::move(bus);
}

void setOwnProcessIdentifierForTesting(std::optional<qint64> processIdentifier)
{
    testOwnProcess() = processIdentifier;
}

} // namespace QVAccessibleBrowserPages

} // namespace zinnor
