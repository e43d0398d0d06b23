// The indexing centre's crash guard: "IndexingProgressLog.plist" in the
// application's cache folder names the rule being scanned, from the moment
// its scan is prepared until its result is handled. A file still there at the
// next launch names the rule whose scan brought the program down.
//
// The file is a property-list dictionary {"version": 1, "properties": the
// rule's stored properties without "scheduleProperties" and "enabled"}; a rule
// matches the file when the same dictionary built from it is equal, so two
// rules match only when all their other stored properties are equal. Written
// and deleted without error reporting: a failure only weakens the check.
// The centre builds the dictionary on the main thread and writes it on the
// scan's thread before the scan begins (write()).
//
// "IndexingCrashLog.plist" beside it keeps the same dictionary of the rule
// whose scan a crash of the program's own ended, from one launch's check
// to the next, so that the check asks only when a rule was named by two
// runs in a row.
#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

namespace zinnor {

class QVZRIndexingRule;

namespace QVZRIndexingProgressLog {

QString path();
// The dictionary that names the rule.
QVariantMap dictionaryForRule(const QVZRIndexingRule &rule);
void writeForRule(const QVZRIndexingRule &rule);
// Writes a dictionary made by dictionaryForRule() at the path (path());
// any thread. Put in place whole, but not synced to the disk: the guard
// only has to outlive the program.
void write(const QString &path, const QVariantMap &dictionary);
// The file's dictionary; empty when there is none or it is no dictionary.
QVariantMap read();
void remove();
// The rule named by the run before the last, when it too ended in a crash
// during that rule's scan: read, written (any dictionary of
// dictionaryForRule()) and removed like the log.
QString crashLogPath();
QVariantMap readCrashLog();
void writeCrashLog(const QVariantMap &dictionary);
void removeCrashLog();
// Whether the file's dictionary names the rule.
bool matches(const QVariantMap &log, const QVZRIndexingRule &rule);

} // namespace QVZRIndexingProgressLog

} // namespace zinnor
