// Showing a contact or a group of contacts in the user's contacts
// application: the contacts items and the contacts scanner's actions call it.
// The application is the one that opens "addressbook" URLs; it is sent
// the URL of the user default "ShowInAddressBookURLPrefix" ("addressbook://"
// when absent) followed by the identifier, through the workspace, which tells
// the user when no application opens it.
#pragma once

#include <QString>

void QVZRRevealInContacts(const QString &identifier, bool hideOtherApplications);
