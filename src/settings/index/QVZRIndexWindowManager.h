// The index window manager: makes the index windows on the shared
// configuration, keeps the open ones (a second window on the same
// configuration is possible) and forgets one when its window closes. The rest
// of the program reaches the index window through it (the
// QVZRConfigurationManager interface it implements and installs at
// start-up): open, reveal a rule or an item, add dropped folders, and show
// the error that keeps a rule from being scanned — as a sheet on a front
// index window, else application-modal. Main thread only.
#pragma once

#include "QVZRConfigurationManager.h"

#include <QList>
#include <functional>
#include <memory>

namespace zinnor {

class QVZRConfiguration;
class QVZRIndexWindowController;

class QVZRIndexWindowManager : public QVZRConfigurationManager
{
public:
    // Makes the manager on the shared configuration and installs it.
    static void install();
    // The installed manager, or null.
    static QVZRIndexWindowManager *installedManager();

    // A manager on the configuration the function gives (tests give their own).
    explicit QVZRIndexWindowManager(std::function<std::shared_ptr<QVZRConfiguration>()> configuration);
    ~QVZRIndexWindowManager() override;

    // The newest open window's controller (made when none is open), shown.
    QVZRIndexWindowController &openConfigurationWindowController();
    // A new window's controller, shown.
    QVZRIndexWindowController &newConfigurationWindow();
    const QList<std::shared_ptr<QVZRIndexWindowController>> &windowControllers() const { return m_controllers; }

    // QVZRConfigurationManager.
    void openConfigurationWindow() override;
    void revealIndexOfRule(const std::shared_ptr<QVZRIndexingRule> &rule) override;
    void revealItem(const std::shared_ptr<QVZRItem> &item) override;
    void presentIndexUpdatePreconditionError(const std::shared_ptr<QVZRIndexingRule> &rule,
                                             const QVError &error) override;
    bool canAddPathsToConfiguration(const QStringList &paths) const override;
    bool addToConfiguration(const QStringList &paths) override;

private:
    std::shared_ptr<QVZRIndexWindowController> makeController();
    void forget(QVZRIndexWindowController *controller);

    std::function<std::shared_ptr<QVZRConfiguration>()> m_configuration;
    QList<std::shared_ptr<QVZRIndexWindowController>> m_controllers;
};

} // namespace zinnor
