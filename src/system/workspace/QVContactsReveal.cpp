/*
 * Offers an identifier to a chain of destinations and returns at the first that takes it: the
 * address book's groups, its card files, a script for one particular handler of "addressbook"
 * URLs, and at the end a URL. The address book is asked with a trimmed copy of the identifier,
 * while the script and the URL get it as it came.
 */
#include "QVContactsReveal.h"

#include "QVAddressBook.h"
#include "QVDesktopApplications.h"
#include "QVAppleScript.h"
#include "QVApplicationLists.h"
#include "QVSystemFacts.h"
#include "QVSystemLogging.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"

namespace zinnor {

void QVZRRevealInContacts(const QString &identifier, bool hideOtherApplications)
{
    // A card of the address book opens in the default application of vCards
    // (to edit it, alike); a group starts that application.
    QString record = identifier;
    // The suffix has 5 characters: "x?edit" is looked up as "x".
    if (record.endsWith(QLatin1String("?edit")))
        record.chop(5);
    const QVAddressBook &book = QVAddressBook::sharedAddressBook();
    const QString editor = QVDesktopApplications::defaultApplicationPathForMimeType(QStringLiteral("text/vcard"));
    if (book.isGroupRecord(record)) {
        // A group ends here even without an editor: it is logged, and the URL below is not tried.
        if (editor.isEmpty())
            qCWarning(lcSystem, "No application opens contact cards");
        else
            QVWorkspace::sharedWorkspace().launchApplication(editor, hideOtherApplications);
        return;
    }
    if (QVAddressBook::splitRecordIdentifier(record, nullptr, nullptr)) {
        const QString file = book.fileForRecord(record);
        // A well-formed record that has no file goes on to the URL below.
        if (!file.isEmpty()) {
            QVWorkspace::sharedWorkspace().openURL(QUrl::fromLocalFile(file), editor, hideOtherApplications);
            return;
        }
    }
    const QString application = QVDefaultApplicationPathForURLScheme(QStringLiteral("addressbook"));
    if (!application.isEmpty()
        && QVBundleIdentifierOfBundleAtPath(application) == QLatin1String("com.apple.AddressBook")
        && identifier.endsWith(QLatin1String("Group"))) {
        // Groups were revealed by a script of that application.
        QVAppleScript::backgroundScriptNamed(QStringLiteral("RevealContactGroup"))->runWithString(identifier);
        return;
    }
    QString prefix = QVUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("ShowInAddressBookURLPrefix"));
    // An empty prefix that is not null is used as it is.
    if (prefix.isNull())
        prefix = QStringLiteral("addressbook://");
    QVWorkspace::sharedWorkspace().openURLString(prefix + identifier, QString(), hideOtherApplications);
}

} // namespace zinnor
