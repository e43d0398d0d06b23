// Where the tests find the build's programs and resources and the fixtures
// kept beside them in the checkout. The paths are compiled into one small
// file that the build generates for the test support library (TestPaths.cpp
// in the build folder), not into every test's compile definitions: a clone
// at another path then changes that one file, and every other test object
// still comes from the compiler cache.
#pragma once

#include <QString>

namespace zinnor {

namespace QVTest {

// A path below the checkout, for fixtures and data files kept with the tests
// (sourcePath(u"tests/search/data/search-golden.txt")).
QString sourcePath(QStringView relativePath);

// The build's resource folder (share/zinnor), the one the built program reads.
QString resourceFolder();

// The built launcher (bin/zinnor).
QString zinnorProgram();

// The action editor (bin/orvelle).
QString orvelleProgram();

// The URL-scheme tool (bin/pindrel).
QString pindrelProgram();
// The text field that the paste and copy tests type into
// (tests/helpers/PasteTarget.cpp).
QString pasteTargetProgram();

// The desktop file indexer serving a test's files
// (tests/helpers/TrackerFixtureIndex.cpp).
QString trackerFixtureProgram();

// The tests' client of their Wayland session (tests/helpers).
QString waylandProbeProgram();

// zinnor-filter of bench/; empty in a build without the benchmarks.
QString filterProgram();

} // namespace QVTest

} // namespace zinnor
