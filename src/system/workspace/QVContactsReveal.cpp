#include "QVContactsReveal.h"

#include "QVAppleScript.h"
#include "QVApplicationLists.h"
#include "QVSystemFacts.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"

void QVZRRevealInContacts(const QString &identifier, bool hideOtherApplications)
{
    const QString application = QVDefaultApplicationPathForURLScheme(QStringLiteral("addressbook"));
    if (!application.isEmpty()
        && QVBundleIdentifierOfBundleAtPath(application) == QLatin1String("com.apple.AddressBook")
        && identifier.endsWith(QLatin1String("Group"))) {
        // Groups were revealed by a script of that application.
        QVAppleScript::backgroundScriptNamed(QStringLiteral("RevealContactGroup"))->runWithString(identifier);
        return;
    }
    QString prefix = QVUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("ShowInAddressBookURLPrefix"));
    if (prefix.isNull())
        prefix = QStringLiteral("addressbook://");
    QVWorkspace::sharedWorkspace().openURLString(prefix + identifier, QString(), hideOtherApplications);
}
