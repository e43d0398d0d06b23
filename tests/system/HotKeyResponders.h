// Responders that the hot-key tests register their hot keys with: one counts
// the presses, one records every event by its hot key.
#pragma once

#include "QVHotKey.h"
#include "QVHotKeyResponder.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zinnor {

namespace HotKeyTest {

// Counts the presses of its hot keys.
class CountingResponder : public QVHotKeyResponder
{
public:
    void hotKeyDown(QVHotKey &) override { ++events; }
    int events = 0;
};

// Records each event as "down", "repeat" or "up" and the hot key's identifier.
class RecordingResponder : public QVHotKeyResponder
{
public:
    void hotKeyDown(QVHotKey &hotKey) override
    {
        events << "down " + hotKey.identifier();
        if (onDown)
            onDown();
    }
    void hotKeyRepeat(QVHotKey &hotKey) override { events << "repeat " + hotKey.identifier(); }
    void hotKeyUp(QVHotKey &hotKey) override { events << "up " + hotKey.identifier(); }
    int count(const QString &event) const { return int(events.count(event)); }
    QStringList events;
    // Called at each press, after it was recorded.
    std::function<void()> onDown;
};

} // namespace HotKeyTest

} // namespace zinnor
