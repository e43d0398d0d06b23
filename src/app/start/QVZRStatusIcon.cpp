/*
 * Keeps a tray icon in step with a user default: the constructor and each observed change run
 * update(), which compares what is wanted with whether m_icon exists, then creates or destroys it.
 * The menu is built once and kept across icons.
 */
#include "QVZRStatusIcon.h"

#include "QVBundle.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationMenu.h"
#include "QVZRSettingsWindowController.h"
#include "QVZRWindowManager.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace zinnor {

namespace {

const QString kShowIconKey = QStringLiteral("ShowDockIcon");

QIcon statusIcon()
{
    // Used when the desktop's icon theme has no icon named zinnor.
    const QString fallback = QVBundle::resourceBundle()->pathForResource(QStringLiteral("ZinnorMenuButtonTemplate@2x"),
                                                                         QStringLiteral("png"));
    return QIcon::fromTheme(QStringLiteral("zinnor"), QIcon(fallback));
}

} // namespace

QVZRStatusIcon::QVZRStatusIcon(QVZRAppDelegate &delegate, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
{
    QVUserDefaults::standardUserDefaults().observe(kShowIconKey, this, [this] { update(); });
    update();
}

// Defined here because the header only forward-declares QMenu and QSystemTrayIcon, and unique_ptr
// needs complete types to delete them. m_icon, declared last, is destroyed before the menu it
// points to.
QVZRStatusIcon::~QVZRStatusIcon() = default;

void QVZRStatusIcon::update()
{
    const bool wanted = QVUserDefaults::standardUserDefaults().boolForKey(kShowIconKey)
        && QVZRSettingsWindowController::isStatusIconAvailable();
    if (!wanted) {
        m_icon.reset();
        return;
    }
    // Already shown: a repeated notification must not replace the icon.
    if (m_icon)
        return;
    if (!m_menu) {
        m_menu = std::make_unique<QMenu>();
        QVZRApplicationMenu::populate(m_menu.get(), m_delegate);
    }
    m_icon = std::make_unique<QSystemTrayIcon>(statusIcon());
    m_icon->setToolTip(QStringLiteral("Zinnor"));
    // setContextMenu() takes no ownership, so m_menu has to outlive the icon.
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            QVZRWindowManager::windowManager().showZinnorWindow();
    });
    m_icon->show();
}

} // namespace zinnor

#include "moc_QVZRStatusIcon.cpp"
