// Start-up of the indexing engine: makes the indexing centre and the indexing
// daemon and installs them behind the interfaces that the rules and the
// configuration call, and registers the scanner classes by name. The
// application calls it once at launch, before it loads the configuration
// (whose loader runs the centre's crash check and hands its rules to the
// daemon). Main thread.
#pragma once

#include <memory>

namespace zinnor {

class QVZREngineIndexingCenter;
class QVZREngineIndexingDaemon;

void QVZRInstallIndexingEngine();

// The installed engine objects; null before QVZRInstallIndexingEngine().
std::shared_ptr<QVZREngineIndexingCenter> QVZREngineCenter();
std::shared_ptr<QVZREngineIndexingDaemon> QVZREngineDaemon();

} // namespace zinnor
