// The index window's manager as the indexing rules see it: revealing a rule in
// the index window, and presenting the error that keeps a rule from being
// scanned (missing access, a missing application) — as a sheet on the index
// window when that window is in front, else application-modal after bringing
// the application forward.
//
// The settings windows implement it and install their manager with
// setSharedInstance() at start-up. Until then the default manager shows
// nothing: it logs the error, which is what a program without windows (and
// the tests) can do. Main thread only.
#pragma once

#include "QVError.h"

#include <QDebug>
#include <QStringList>
#include <memory>

namespace zinnor {

class QVZRIndexingRule;
class QVZRItem;

class QVZRConfigurationManager
{
public:
    virtual ~QVZRConfigurationManager() = default;

    // The installed manager, or the default one.
    static QVZRConfigurationManager &sharedInstance()
    {
        std::shared_ptr<QVZRConfigurationManager> &manager = installed();
        static QVZRConfigurationManager fallback;
        return manager ? *manager : fallback;
    }

    // Installs the program's manager (null: back to the default one).
    static void setSharedInstance(std::shared_ptr<QVZRConfigurationManager> manager)
    {
        installed() = std::move(manager);
    }

    // Opens the index window with the rule selected.
    virtual void revealIndexOfRule(const std::shared_ptr<QVZRIndexingRule> &rule) { Q_UNUSED(rule) }

    // Presents the error that must be shown before the rule is scanned.
    virtual void presentIndexUpdatePreconditionError(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                     const QVError &error)
    {
        Q_UNUSED(rule)
        qWarning().noquote() << "Indexing precondition failed:" << error.toString();
    }

    // The main window's index commands: opens the index window with the item
    // shown, and opens the index window.
    virtual void revealItem(const std::shared_ptr<QVZRItem> &item) { Q_UNUSED(item) }
    virtual void openConfigurationWindow() { }

    // Whether dropped or handed-in paths can become folder rules: at least
    // one, every one a folder (or a volume). None without windows.
    virtual bool canAddPathsToConfiguration(const QStringList &paths) const
    {
        Q_UNUSED(paths)
        return false;
    }
    // Adds a folder rule per acceptable path, in an index window; whether
    // one was made.
    virtual bool addToConfiguration(const QStringList &paths)
    {
        Q_UNUSED(paths)
        return false;
    }

protected:
    QVZRConfigurationManager() = default;

private:
    static std::shared_ptr<QVZRConfigurationManager> &installed()
    {
        static std::shared_ptr<QVZRConfigurationManager> manager;
        return manager;
    }
};

} // namespace zinnor
