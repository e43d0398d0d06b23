// Work that the user waits for while browsing and that may take seconds on
// the main thread (parsing a large JSON or property list, listing the
// elements of a long array): it runs on a worker thread while the main
// window shows its busy indicator and goes on drawing and handling events,
// and the user may cancel the wait (QVZRWindowManager's busy wait).
//
// Called on the main thread by items that browse; elsewhere (a scan thread,
// a program without an application object) the work runs at once.
#pragma once

#include "QVDispatchQueue.h"
#include "QVZRWindowManager.h"

#include <QCoreApplication>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

namespace zinnor {

// Work given up by a cancelled wait still runs to its end on its thread. The
// application object waits for all such work when it goes, before the
// program's static objects are destroyed, which the work may use.
namespace QVZRWorkWhileBusy {
void begin();
void end();
} // namespace QVZRWorkWhileBusy

// The work's result, or nothing when the user cancelled the wait (the work
// then ends unseen). The work must not touch what only the main thread may.
template<class T> std::optional<T> QVZRResultOfWorkWhileBusy(std::function<T()> work)
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return work();
    struct Wait
    {
        bool cancelled = false; // main thread only
        std::optional<T> result;
    };
    const auto wait = std::make_shared<Wait>();
    QVZRWorkWhileBusy::begin();
    QVDispatchQueue::performOnGlobalQueueWithPriority(QVDispatchQueue::Priority::High, [wait, work = std::move(work)] {
        auto result = std::make_shared<T>(work());
        QVZRWorkWhileBusy::end();
        QVDispatchQueue::performAsyncOnMainQueue([wait, result] {
            if (wait->cancelled)
                return;
            wait->result = std::move(*result);
            QVZRWindowManager::windowManager().endShowingIndeterminateProgressIndicator();
        });
    });
    if (!QVZRWindowManager::windowManager().showIndeterminateProgressIndicator()) {
        wait->cancelled = true;
        return std::nullopt;
    }
    return std::move(wait->result);
}

} // namespace zinnor
