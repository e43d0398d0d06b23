#include "QVZRIndexWindowManager.h"

#include "QVFile.h"
#include "QVFileType.h"
#include "QVZRConfiguration.h"
#include "QVZRIndexWindowController.h"
#include "QVZRIndexingRule.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QStorageInfo>

namespace zinnor {

namespace {
QVZRIndexWindowManager *s_installed = nullptr;
}

void QVZRIndexWindowManager::install()
{
    auto manager = std::make_shared<QVZRIndexWindowManager>([]() -> std::shared_ptr<QVZRConfiguration> {
        if (!QVZRConfiguration::isConfigurationInitialized())
            return nullptr;
        // The shared configuration's own pointer: rules made for it (the Add
        // Rule menu's, dropped folders') keep a weak one to it, and a window
        // shows only the changes of rules that still reach its configuration.
        // The windows go at the end of the run (below), before it is released.
        return std::dynamic_pointer_cast<QVZRConfiguration>(
            QVZRConfiguration::sharedConfiguration().shared_from_this());
    });
    s_installed = manager.get();
    QVZRConfigurationManager::setSharedInstance(manager);
    // The windows go with the application, not at the end of the program
    // when no application is left to take them down.
    if (qApp) {
        const std::weak_ptr<QVZRIndexWindowManager> weak = manager;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [weak] {
            if (const auto kept = weak.lock())
                kept->m_controllers.clear();
        });
    }
}

QVZRIndexWindowManager *QVZRIndexWindowManager::installedManager()
{
    return s_installed;
}

QVZRIndexWindowManager::QVZRIndexWindowManager(std::function<std::shared_ptr<QVZRConfiguration>()> configuration)
    : m_configuration(std::move(configuration))
{ }

QVZRIndexWindowManager::~QVZRIndexWindowManager()
{
    if (s_installed == this)
        s_installed = nullptr;
}

std::shared_ptr<QVZRIndexWindowController> QVZRIndexWindowManager::makeController()
{
    const std::shared_ptr<QVZRConfiguration> configuration = m_configuration ? m_configuration() : nullptr;
    if (!configuration)
        return nullptr;
    auto controller = QVZRIndexWindowController::create(configuration);
    QVZRIndexWindowController *raw = controller.get();
    QObject::connect(raw, &QVZRIndexWindowController::windowWillClose, raw, [this, raw] {
        // The controller is still running its close: let it go afterwards.
        QMetaObject::invokeMethod(
            qApp, [this, raw] { forget(raw); }, Qt::QueuedConnection);
    });
    QObject::connect(raw, &QVZRIndexWindowController::newWindowRequested, raw, [this] { newConfigurationWindow(); });
    m_controllers.append(controller);
    return controller;
}

void QVZRIndexWindowManager::forget(QVZRIndexWindowController *controller)
{
    m_controllers.removeIf([controller](const auto &kept) { return kept.get() == controller; });
}

QVZRIndexWindowController &QVZRIndexWindowManager::openConfigurationWindowController()
{
    // The newest open window: a second one exists only because the user
    // asked for it, and is the one to use from then on.
    for (auto it = m_controllers.crbegin(); it != m_controllers.crend(); ++it) {
        const auto &controller = *it;
        if (controller->isWindowLoaded() && controller->window()->isVisible()) {
            controller->showWindow();
            return *controller;
        }
    }
    if (m_controllers.isEmpty() && !makeController())
        throw std::logic_error("The index window needs the shared configuration.");
    m_controllers.last()->showWindow();
    return *m_controllers.last();
}

QVZRIndexWindowController &QVZRIndexWindowManager::newConfigurationWindow()
{
    const auto controller = makeController();
    if (!controller)
        throw std::logic_error("The index window needs the shared configuration.");
    controller->showWindow();
    return *controller;
}

void QVZRIndexWindowManager::openConfigurationWindow()
{
    if (m_configuration && m_configuration())
        openConfigurationWindowController();
}

void QVZRIndexWindowManager::revealIndexOfRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    const std::shared_ptr<QVZRIndexingRule> kept = rule;
    if (m_configuration && m_configuration())
        openConfigurationWindowController().revealIndexOfRule(kept);
}

void QVZRIndexWindowManager::revealItem(const std::shared_ptr<QVZRItem> &item)
{
    // Held here: the caller's reference may point into a rule's item list,
    // which opening the window re-sorts.
    const std::shared_ptr<QVZRItem> kept = item;
    if (m_configuration && m_configuration())
        openConfigurationWindowController().revealItem(kept);
}

void QVZRIndexWindowManager::presentIndexUpdatePreconditionError(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                                 const QVError &error)
{
    Q_UNUSED(rule)
    QMainWindow *front = nullptr;
    for (const auto &controller : std::as_const(m_controllers)) {
        if (controller->isWindowLoaded() && controller->window()->isActiveWindow())
            front = controller->window();
    }
    auto *alert = new QMessageBox(front);
    alert->setObjectName(QStringLiteral("preconditionErrorAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(error.localizedDescription());
    if (front) {
        alert->setWindowModality(Qt::WindowModal);
    } else {
        alert->setWindowModality(Qt::ApplicationModal);
        alert->show();
        alert->raise();
        alert->activateWindow();
    }
    alert->open();
}

bool QVZRIndexWindowManager::canAddPathsToConfiguration(const QStringList &paths) const
{
    if (paths.isEmpty())
        return false;
    // Folders, volumes and the like: whatever holds entries a folder rule
    // can list, judged after links are followed.
    return std::all_of(paths.cbegin(), paths.cend(), [](const QString &path) {
        return QVFileTypeIsContainer(QVFile::typeOfResolvedFileAtPath(path));
    });
}

bool QVZRIndexWindowManager::addToConfiguration(const QStringList &paths)
{
    if (!canAddPathsToConfiguration(paths) || !m_configuration || !m_configuration())
        return false;
    return openConfigurationWindowController().addToConfiguration(paths);
}

} // namespace zinnor
