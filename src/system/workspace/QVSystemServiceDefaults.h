// The user defaults that the workspace, the inter-application services, the
// file browser and the terminal services read, registered with the values
// they rely on until the settings subsystem registers its whole table:
// "DefaultApplication" "" (the file manager), "EmailHandler" "",
// "DictionaryLookUpDelay" 0.5 seconds, "PreferredFileBrowser" 0 and
// "PreferredTerminal" 0. Each of those services calls this before it reads
// a default; the registration happens once per process.
#pragma once

void QVRegisterSystemServiceDefaults();
