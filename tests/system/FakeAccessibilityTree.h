// The desktop's accessibility service as the tests play it on a private bus
// (PrivateBus.h): the registry "org.a11y.atspi.Registry", whose root lists
// the applications, and the elements of those applications, all served under
// "/org/a11y/atspi/accessible" by one connection. A test describes the tree
// by path (role, children, name, the "embeds" relation, document attributes,
// whether a window is active); the fake answers GetChildren, GetRole,
// GetState, GetRelationSet, the Document interface's GetAttributeValue and
// the "Name" property as an application would, and records every call as
// "<member> <path>". FakeAccessibilityBus plays the session's "org.a11y.Bus",
// which tells where the accessibility bus is.
#pragma once

#include "FakeBusService.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>

namespace zinnor {

struct FakeAccessibleReference
{
    QString service;
    QDBusObjectPath path;
};

inline QDBusArgument &operator<<(QDBusArgument &argument, const FakeAccessibleReference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, FakeAccessibleReference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

struct FakeAccessibleRelation
{
    uint type = 0;
    QList<FakeAccessibleReference> targets;
};

inline QDBusArgument &operator<<(QDBusArgument &argument, const FakeAccessibleRelation &relation)
{
    argument.beginStructure();
    argument << relation.type << relation.targets;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, FakeAccessibleRelation &relation)
{
    argument.beginStructure();
    argument >> relation.type >> relation.targets;
    argument.endStructure();
    return argument;
}

class FakeAccessibilityTree : public FakeBusService
{
public:
    static inline const QString kBasePath = QStringLiteral("/org/a11y/atspi/accessible");
    static inline const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
    // AT-SPI's numbers of the roles the tests use.
    static constexpr uint kRoleApplication = 75;
    static constexpr uint kRoleFrame = 23;
    static constexpr uint kRolePanel = 39;
    static constexpr uint kRoleDocumentWeb = 95;

    struct Element
    {
        uint role = kRolePanel;
        // Paths below kBasePath: D-Bus path elements (letters, digits, "_").
        QStringList children;
        QString name;
        QStringList embeds; // targets of the "embeds" relation
        QMap<QString, QString> documentAttributes;
        bool active = false;
    };

    explicit FakeAccessibilityTree(PrivateBus &bus, const QString &connectionName = QStringLiteral("fake-a11y"))
        : FakeBusService(bus, connectionName)
    {
        qDBusRegisterMetaType<FakeAccessibleReference>();
        qDBusRegisterMetaType<QList<FakeAccessibleReference>>();
        qDBusRegisterMetaType<FakeAccessibleRelation>();
        qDBusRegisterMetaType<QList<FakeAccessibleRelation>>();
        qDBusRegisterMetaType<QList<uint>>();
        serve(QStringLiteral("org.a11y.atspi.Registry"), kBasePath, QDBusConnection::SubPath);
    }
    ~FakeAccessibilityTree() override { stopServing(); }

    // Describes the element at the path ("root" is the registry's root,
    // whose children are the applications).
    void setElement(const QString &path, const Element &element)
    {
        QMutexLocker lock(&m_mutex);
        m_elements.insert(path, element);
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusConnection bus = connection;
        const QString member = message.member();
        const QString path = message.path().mid(kBasePath.size() + 1);
        QMutexLocker lock(&m_mutex);
        m_calls.append(member + u' ' + path);
        const auto element = m_elements.constFind(path);
        if (element == m_elements.cend()) {
            bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), path));
            return true;
        }
        const auto references = [this](const QStringList &paths) {
            QList<FakeAccessibleReference> list;
            for (const QString &child : paths)
                list.append({m_connection.baseService(), QDBusObjectPath(kBasePath + u'/' + child)});
            return list;
        };
        QVariant reply;
        if (member == u"GetChildren") {
            reply = QVariant::fromValue(references(element->children));
        } else if (member == u"GetRole") {
            reply = QVariant::fromValue(element->role);
        } else if (member == u"GetState") {
            // The first word holds the "active" state (1).
            reply = QVariant::fromValue(QList<uint>{element->active ? 2u : 0u, 0u});
        } else if (member == u"GetRelationSet") {
            QList<FakeAccessibleRelation> relations;
            if (!element->embeds.isEmpty())
                relations.append({13, references(element->embeds)});
            reply = QVariant::fromValue(relations);
        } else if (member == u"GetAttributeValue"
                   && message.interface() == QLatin1String("org.a11y.atspi.Document")
                   && element->role == kRoleDocumentWeb) {
            reply = element->documentAttributes.value(message.arguments().value(0).toString(), QStringLiteral(""));
        } else if (member == u"Get" && message.arguments().value(1).toString() == QLatin1String("Name")) {
            reply = QVariant::fromValue(QDBusVariant(element->name));
        }
        if (reply.isValid())
            bus.send(message.createReply(reply));
        else
            bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
        return true;
    }

private:
    QMap<QString, Element> m_elements;
};

// The session's "org.a11y.Bus": GetAddress names the accessibility bus.
class FakeAccessibilityBus : public FakeBusService
{
public:
    FakeAccessibilityBus(PrivateBus &bus, const QString &address)
        : FakeBusService(bus, QStringLiteral("fake-a11y-bus"))
        , m_address(address)
    {
        serve(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"));
    }
    ~FakeAccessibilityBus() override { stopServing(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusConnection bus = connection;
        if (message.member() == u"GetAddress")
            bus.send(message.createReply(m_address));
        else
            bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                              message.member()));
        return true;
    }

private:
    QString m_address;
};

} // namespace zinnor

Q_DECLARE_METATYPE(zinnor::FakeAccessibleReference)
Q_DECLARE_METATYPE(zinnor::FakeAccessibleRelation)
