// Showing a contact or a group of contacts in the user's contacts
// application: the contacts items and the contacts scanner's actions call it.
// A record of the address book (QVAddressBook, "?edit" appended or not)
// opens its card's file, or a private copy of a card of the address-book
// service, in the default application of "text/vcard"; a group starts that
// application. Any other identifier goes to the application that opens
// "addressbook" URLs: it is sent the URL of the user default
// "ShowInAddressBookURLPrefix" ("addressbook://" when absent) followed by
// the identifier, through the workspace, which tells the user when no
// application opens it.
#pragma once

#include <QString>

namespace zinnor {

void QVZRRevealInContacts(const QString &identifier, bool hideOtherApplications);

} // namespace zinnor
