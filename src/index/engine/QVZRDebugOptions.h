// The process-wide debug value: diagnostics switched on at run time, without a
// special build. The debug controller reads the stored "DebugOptions" at launch
// (or takes the panel's choice when Alt is held) and writes the value once;
// the indexing engine and its scanners read it bit by bit for the rest of the
// run. Any thread may read it.
#pragma once

#include <QtGlobal>
#include <atomic>

namespace zinnor {

class QVZRDebugOptions
{
public:
    enum Bit : quint64 {
        // Set whenever the panel is confirmed, so that the value is non-zero:
        // the indexing centre and the application scanner log their work.
        Enabled = 1,
        // The file-system and action scanners log each folder they scan.
        LogFileIndexingProgress = 2,
        // The contacts scanner logs each contact.
        LogContactsPeopleIndexingProgress = 4,
        // The contacts scanner logs each contact group.
        LogContactsGroupIndexingProgress = 8,
        // At start-up every enabled rule is disabled and the Index window opens.
        DisableRules = 16,
    };

    // The value for this run; 0 until the debug controller set it.
    static quint64 value() { return storage().load(std::memory_order_relaxed); }
    // Whether any diagnostics are on.
    static bool isOn() { return value() != 0; }
    static bool isSet(Bit bit) { return (value() & bit) != 0; }

    // Only the debug controller writes the value, once at launch (tests set it
    // to see the logging it switches on).
    static void setValue(quint64 value) { storage().store(value, std::memory_order_relaxed); }

private:
    static std::atomic<quint64> &storage()
    {
        static std::atomic<quint64> value { 0 };
        return value;
    }
};

} // namespace zinnor
