// The status icon: Zinnor's icon in the desktop's status area (a
// StatusNotifierItem), with the application menu as its menu and a click
// showing the main window. It is there while "ShowDockIcon" is on and the
// desktop shows status icons, and follows the setting at once: the settings
// window turns it off after asking. Main thread only.
#pragma once

#include <QObject>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace zinnor {

class QVZRAppDelegate;

class QVZRStatusIcon : public QObject
{
    Q_OBJECT
public:
    explicit QVZRStatusIcon(QVZRAppDelegate &delegate, QObject *parent = nullptr);
    ~QVZRStatusIcon() override;

    // The icon while it is shown, else null.
    QSystemTrayIcon *icon() const { return m_icon.get(); }

private:
    void update();

    QVZRAppDelegate &m_delegate;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

} // namespace zinnor
