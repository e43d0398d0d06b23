// The User-Agent string of the application's own HTTP requests (the update
// check and download, and the requests of its JavaScript actions, whose
// helper Zinnor hands it to): "app/version framework/version system/release (architecture)
// (model)", each part percent-encoded so that only letters, digits, "." and
// "_" stand as they are.
#pragma once

#include <QString>

namespace zinnor {

// Built once per process and returned unchanged afterwards.
QString defaultUserAgentStringIncludingModelIdentifier();

} // namespace zinnor
