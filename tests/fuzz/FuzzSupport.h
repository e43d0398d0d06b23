// What every fuzz target needs besides its parser: the input as bytes or
// text, a scratch folder for the parsers that read files, comparisons that
// treat two NaNs as the same value, and the check that turns a broken
// property (a value that does not read back, a file changed by a read) into
// a reported fault. The fuzz targets (Fuzz*.cpp) call it; the libFuzzer driver
// (FuzzerMain.cpp) and the corpus replay test (FuzzReplayTest.cpp) set up the
// process and say how a failed check is reported.
//
// Nothing here depends on libFuzzer or GoogleTest: the same targets build into
// the sanitized fuzzers and into the normal test suite.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <memory>

class QTemporaryDir;

namespace zinnor {

namespace QVFuzz {

// The form of libFuzzer's entry point, which every target function has.
using TargetFunction = int (*)(const uint8_t *data, size_t size);

// The input as an array of its own (copied, so the parser may keep it).
QByteArray bytes(const uint8_t *data, size_t size);
// The input decoded as UTF-8 (invalid sequences become U+FFFD).
QString text(const uint8_t *data, size_t size);

// Points HOME and the XDG folders of this process at a fresh temporary folder
// (removed with the returned object), so that no target reads or writes the
// user's files. The libFuzzer driver calls it before making the application
// object; the replay test runs in the temporary home of every test program.
std::unique_ptr<QTemporaryDir> makeTemporaryHome();

// Turns off Qt's log output: parsers log what they reject, and a fuzzer feeds
// them little else. Fatal messages still abort.
void silenceLogging();

// A path in a folder of the temporary home that only the fuzz targets use;
// the folder exists.
QString scratchPath(const QString &name);
// Replaces the file's content (a plain write; the parsers' own writers are
// not under test here). False when it cannot be written.
bool writeFile(const QString &path, const QByteArray &content);
// The file's content; a null array when it cannot be read.
QByteArray readFile(const QString &path);
// The names in a folder, sorted.
QStringList entries(const QString &folder);

// Reports a fault when the condition does not hold: by default on standard
// error followed by abort(), which libFuzzer records as a crash with its input.
void check(bool condition, const char *what);
using FailureHandler = void (*)(const char *what);
// The replay test reports failed checks as test failures instead.
void setFailureHandler(FailureHandler handler);

// Equality of property-list values (QVariant trees): of the same type and
// value, where a NaN equals a NaN (QVariant's own equality says it does not).
bool sameValue(const QVariant &a, const QVariant &b);

} // namespace QVFuzz

} // namespace zinnor
