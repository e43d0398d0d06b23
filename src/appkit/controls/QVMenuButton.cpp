/*
 * Decides whether a left press is a click or a call for the menu, and places the menu at the
 * button. mousePressEvent() tracks the mouse and then either emits clicked() itself or calls
 * popUpMenu(). That asks menuForEvent(), where a delegate can replace or refuse the menu, and
 * keeps the button down until the menu hides. The first button made installs an accessibility
 * factory whose objects send assistive presses to performClick().
 */
#include "QVMenuButton.h"

#include "QVContextualMenuDelegate.h"
#include "QVMouseTracking.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>

namespace zinnor {

namespace {

// How long a press must last, and how far it may wander, to stay a click.
constexpr double holdTimeout = 0.5;
constexpr qreal dragRadius = 3.0;

// What assistive technology sees: a button with a menu whose press, like
// performClick(), shows the menu rather than running the action (the
// plain button's press would click it).
class MenuButtonAccessible : public QAccessibleWidget
{
public:
    explicit MenuButtonAccessible(QVMenuButton *button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu)
    { }

    QVMenuButton *button() const { return static_cast<QVMenuButton *>(widget()); }

    QString text(QAccessible::Text type) const override
    {
        QString text = QAccessibleWidget::text(type);
        if (type == QAccessible::Name && text.isEmpty()) {
            // The title without its mnemonic marks ("&&" is a plain "&").
            const QString title = button()->text();
            for (qsizetype i = 0; i < title.size(); ++i) {
                // Skips a mark and takes the character after it as it is: "&Save && Quit" becomes
                // "Save & Quit". An ampersand at the very end has nothing to mark and is kept.
                if (title.at(i) == u'&' && i + 1 < title.size())
                    ++i;
                text.append(title.at(i));
            }
        }
        return text;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        state.hasPopup = true;
        return state;
    }
    QStringList actionNames() const override
    {
        QStringList names{pressAction(), showMenuAction()};
        names += QAccessibleWidget::actionNames();
        return names;
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction() || name == showMenuAction())
            button()->performClick();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface *menuButtonAccessible(const QString &className, QObject *object)
{
    // Qt tries the names of the superclasses too, so a subclass without its own factory also gets
    // this interface. Null leaves the object to other factories.
    if (className == QLatin1String(QVMenuButton::staticMetaObject.className()) && object && object->isWidgetType())
        return new MenuButtonAccessible(static_cast<QVMenuButton *>(object));
    return nullptr;
}

void installAccessibility()
{
    // The static initialiser runs once, however many buttons are made.
    static const bool installed = [] {
        QAccessible::installFactory(&menuButtonAccessible);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace

QVMenuButton::QVMenuButton(QWidget *parent)
    : QPushButton(parent)
{
    installAccessibility();
}

QVMenuButton::QVMenuButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{
    installAccessibility();
}

bool QVMenuButton::hasAction() const
{
    // Any connection to clicked() counts, even one that merely observes, and changes the button
    // from showing its menu at once to click-or-hold.
    return isSignalConnected(QMetaMethod::fromSignal(&QAbstractButton::clicked));
}

QMenu *QVMenuButton::menuForEvent(QEvent *event)
{
    QMenu *menu = m_menu;
    // Asked even when the button has no menu of its own, so the delegate can supply one.
    if (m_delegate)
        menu = m_delegate->viewWillReturnMenu(this, menu, event);
    return menu;
}

QPoint QVMenuButton::menuLocation(QMenu *menu) const
{
    switch (m_preferredEdge) {
    case minYEdge:
        return QPoint(0, height() + 6);
    case maxYEdge:
        // The height is needed before the menu has been shown, hence the polishing and sizing. A
        // menu 100 high goes to y = -96, so its bottom edge overlaps the button's top by 4.
        menu->ensurePolished();
        menu->adjustSize();
        return QPoint(0, 4 - menu->sizeHint().height());
    default:
        return QPoint(width() - 1, 0);
    }
}

bool QVMenuButton::popUpMenu(QEvent *event)
{
    QMenu *menu = menuForEvent(event);
    if (!menu)
        return false;
    setDown(true);
    // popup() returns while the menu is still open, so the button is released by the hiding. The
    // single-shot connection keeps repeated pop-ups from piling up slots.
    connect(
        menu, &QMenu::aboutToHide, this, [this] { setDown(false); }, Qt::SingleShotConnection);
    menu->popup(mapToGlobal(menuLocation(menu)));
    return true;
}

void QVMenuButton::performClick()
{
    if (isEnabled())
        popUpMenu(nullptr);
}

void QVMenuButton::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    setDown(true);
    // hasAction() is tested first, so without an action no tracking starts. The base class has not
    // seen this press, which is why clicked() is emitted by hand.
    if (hasAction() && trackMouse(*event, holdTimeout, dragRadius) == QVMouseTrackingResult::released) {
        setDown(false);
        emit clicked(isChecked());
        return;
    }
    setDown(false);
    // Without a menu the press falls back to ordinary button behaviour.
    if (!popUpMenu(event))
        QPushButton::mousePressEvent(event);
}

} // namespace zinnor

#include "moc_QVMenuButton.cpp"
