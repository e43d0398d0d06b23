// The main window: set-up, placement, height and the result list, the theme,
// what it passes on to the input area, showing, hiding and focus, the desktop
// it asks, how its keys reach the controller, moving and resizing, and drags.
#include "QVZRWindow.h"

#include "QVKeyboardInputSourceManager.h"
#include "QVLayerShellWindow.h"
#include "QVMouseUpEventMonitor.h"
#include "QVPasteboardType.h"
#include "QVProcess.h"
#include "QVQuickLookPreviewPanel.h"
#include "QVScreens.h"
#include "QVSingleLineTextField.h"
#include "QVSystemAlert.h"
#include "QVUserDefaults.h"
#include "QVWindowEffects.h"
#include "QVWindowWorkspaces.h"
#include "QVX11RawInput.h"
#include "QVZRAppLogging.h"
#include "QVZRAppSettings.h"
#include "QVZRApplicationKeyUp.h"
#include "QVZRBackgroundView.h"
#include "QVZRFrontApplication.h"
#include "QVZRIndexingRule.h"
#include "QVAppearance.h"
#include "QVZRInputAreaView.h"
#include "QVZRItemListTableView.h"
#include "QVZRItemListViewController.h"
#include "QVZRLargeType.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRPointerState.h"
#include "QVZRScreenUtilities.h"
#include "QVZRSystemStatusBar.h"
#include "QVZRTextInputHandler.h"
#include "QVZRTextInputTextField.h"
#include "QVZRTheme.h"
#include "QVZRThemesRule.h"
#include "QVZRWindowDelegate.h"
#include "QVZRWindowItemListDelegate.h"
#include "QVZRWindowManager.h"
#include "QVZRWindowResizeHandle.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <memory>
#include <xcb/xcb.h>

namespace zinnor {

namespace {

// These strings are the names under which the values are stored: with a changed string, the value
// a user has saved is no longer found.
const QString kShowsOnMainScreen = QStringLiteral("ZinnorWindowShowsOnMainScreen");
const QString kLastScreenID = QStringLiteral("ZinnorWindowLastScreenID");
const QString kWindowWidth = QStringLiteral("ZinnorWindowWidth");
const QString kHorizontalPosition = QStringLiteral("ZinnorHorizontalPosition");
const QString kVerticalPosition = QStringLiteral("ZinnorVerticalPosition");
const QString kRemoveRoundedCorners = QStringLiteral("RemoveRoundedCornersOnScreenEdges");
const QString kNonactivatingMode = QStringLiteral("NonactivatingMode");
const QString kAutohide = QStringLiteral("Autohide");

using QVZRAppSettings::defaults;

// Filled in by registerDefaults on its first run. The starting true also describes the case where
// no value is stored.
bool nonactivatingFlag = true;

} // namespace

// ----------------------------------------------------------------------
// Class set-up.

void QVZRWindow::registerDefaults()
{
    // The static's initialiser runs once per process, so the constructor and isNonactivatingPanel
    // can both call this, in either order, and the later calls do nothing.
    static const bool registered = [] {
        defaults().registerDefaults({{kShowsOnMainScreen, true}});
        const QVariant mode = defaults().objectForKey(kNonactivatingMode);
        // The value is fetched as a QVariant because an unset key has to be told from a stored
        // false: unset gives true, a stored false stays false.
        nonactivatingFlag = mode.isValid() ? mode.toBool() : true;
        return true;
    }();
    Q_UNUSED(registered)
}

// Registers first, so the answer is right even before a window has been built.
bool QVZRWindow::isNonactivatingPanel()
{
    registerDefaults();
    return nonactivatingFlag;
}

QVZRWindow::QVZRWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint)
    , m_animation(*this)
{
    // Has to come before nonactivatingFlag is read further down.
    registerDefaults();
    setAttribute(Qt::WA_TranslucentBackground);
    // Hiding or closing this window must not count as the last window going, which would end the
    // application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("ZinnorWindow"));
    setWindowTitle(QStringLiteral("Zinnor"));
    setFocusPolicy(Qt::NoFocus);
    // Where the theme and the user put it, above other windows, on Wayland
    // desktops that allow it.
    QVLayerShellWindow::place(this);
    // Forces the native window into being, so that windowHandle() is there for the property below,
    // for the screenChanged connection and for the theme, which is handed the QWindow.
    winId();
    setProperty(QVNonActivatingPanelProperty, nonactivatingFlag);
    if (windowHandle())
        windowHandle()->setProperty(QVNonActivatingPanelProperty, nonactivatingFlag);

    m_backgroundView = new QVZRBackgroundView(this);
    m_inputAreaView = new QVZRInputAreaView(m_backgroundView);
    m_inputAreaView->setObjectName(QStringLiteral("InputArea"));
    // The input area learns of the list at the announcement, which openItemListAfterDelay sends
    // before any delay has run, and not when the table appears.
    connect(this, &QVZRWindow::itemListWillOpen, m_inputAreaView, [this] { m_inputAreaView->setIsItemListOpen(true); });
    connect(this, &QVZRWindow::itemListDidClose, m_inputAreaView,
            [this] { m_inputAreaView->setIsItemListOpen(false); });
    m_leftHandle = new QVZRWindowResizeHandle(this, QVZRWindowGeometry::Edge::Left);
    m_rightHandle = new QVZRWindowResizeHandle(this, QVZRWindowGeometry::Edge::Right);
    connect(m_backgroundView, &QVZRBackgroundView::shapeDidChange, this, &QVZRWindow::updateWindowMask);

    m_delegate = QVZRWindowDelegate::delegateForWindow(*this);
    QVZRItemListViewControllerDelegate *listDelegate = m_delegate->itemListViewControllerDelegate();
    // A window delegate may bring its own list delegate; otherwise the window makes one and owns
    // it. The view controller gets a raw pointer either way, so the owner has to outlive the
    // controller, which is why the destructor resets the controller first.
    if (!listDelegate) {
        m_defaultItemListDelegate = std::make_unique<QVZRWindowItemListDelegate>(*this);
        listDelegate = m_defaultItemListDelegate.get();
    }
    m_itemListViewController = std::make_unique<QVZRItemListViewController>(listDelegate);
    m_itemListViewController->setItemListManager(m_delegate->itemListManager());
    m_itemListViewController->tableView()->hide();

    // These five fire once per start. The input source timer is left out of the loop because it
    // has to go on polling until it is stopped.
    for (QTimer *timer : {&m_hideTimer, &m_hideAfterMouseUpTimer, &m_delayedItemListOpening,
                          &m_endBeingMovedTimer, &m_endBeingResizedTimer})
        timer->setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &QVZRWindow::beginHiding);
    connect(&m_hideAfterMouseUpTimer, &QTimer::timeout, this, &QVZRWindow::hideWindow);
    connect(&m_delayedItemListOpening, &QTimer::timeout, this, &QVZRWindow::openItemList);
    // A drag restarts these timers with each step, so the moved or resized state ends 100 ms after
    // the last step if the button is held still.
    m_endBeingMovedTimer.setInterval(100);
    m_endBeingResizedTimer.setInterval(100);
    connect(&m_endBeingMovedTimer, &QTimer::timeout, this, [this] { setBeingMoved(false); });
    connect(&m_endBeingResizedTimer, &QTimer::timeout, this, [this] { setBeingResized(false); });
    m_keyboardInputSourceCheckTimer.setInterval(500);
    connect(&m_keyboardInputSourceCheckTimer, &QTimer::timeout, this, &QVZRWindow::pollSelectedKeyboardInputSource);

    // The views, both handles and the list controller must exist by now, since applying a theme
    // touches them all. The defaults are observed after this, so an observer finds a theme already
    // in place.
    setThemeWithOptions(preferredTheme(), false, false, false);
    defaults().observe(kAutohide, this, [this] { autohideDidChange(); });
    defaults().observe(kNonactivatingMode, this, [this] { nonactivatingModeDidChange(); });
    defaults().observe(QVZRTheme::themeDefaultsKey(), this, [this] { setTheme(preferredTheme()); });
    defaults().observe(QVZRTheme::themeAppearanceDefaultsKey(), this, [this] { setTheme(preferredTheme()); });
    connect(&QVAppearance::shared(), &QVAppearance::darkChanged, this, [this] { setTheme(preferredTheme()); });
    connect(&QVZRIndexingRule::announcements(), &QVZRIndexingRuleAnnouncements::itemsDidChange, this,
            &QVZRWindow::ruleItemsDidChange);
    // Registered under this window's address; the destructor takes it out again, or the monitor
    // would call into a destroyed window.
    QVMouseUpEventMonitor::defaultMonitor().addObserver(this, [this] { mouseButtonReleased(); });
    m_connections.push_back(connect(&QVZRSystemStatusBar::sharedInstance(),
                                    &QVZRSystemStatusBar::screensWithVisibleSystemStatusBarChanged, this,
                                    &QVZRWindow::updateRoundedCorners));
    if (windowHandle())
        connect(windowHandle(), &QWindow::screenChanged, this, &QVZRWindow::windowDidChangeScreen);
    // Installed on the application, so it sees the events of all widgets; eventFilter sorts out
    // those of this window. It uses m_delegate, which is set by now.
    qApp->installEventFilter(this);

    // Animation 0 is neither a fade nor a slide, so this goes straight to hideAndReset and puts
    // the window in its hidden state without any motion.
    hideWithAnimation(0);
    m_inputAreaView->setFocus(Qt::OtherFocusReason);
    // Called directly because setThemeWithOptions returns early for the theme that is already set.
    themeDidChange(false, false, false);
    // Comes last: the input area's height is then the theme's, and the stored width and position
    // are applied to it.
    restoreWindowFrameFromUserDefaults();
}

// Cuts the ways in from outside first (event filter, mouse monitor, connections), then takes the
// window pointer back from the theme, which is shared and may live longer. The list controller
// goes before m_delegate because its list delegate may belong to m_delegate.
QVZRWindow::~QVZRWindow()
{
    qApp->removeEventFilter(this);
    QVMouseUpEventMonitor::defaultMonitor().removeObserver(this);
    for (const QMetaObject::Connection &connection : m_connections)
        disconnect(connection);
    if (m_theme)
        m_theme->setWindow(nullptr);
    m_itemListViewController.reset();
    m_delegate.reset();
}

// ----------------------------------------------------------------------
// Placement.

QRectF QVZRWindow::validFrameForScreen(const QScreen *screen) const
{
    // Null stands for the preferred screen, which depends on whether the window is up. With no
    // screen at all the result is an empty rectangle.
    if (!screen)
        screen = preferredScreen();
    return screen ? environment().validFrame(screen) : QRectF();
}

// Has no fallback screen, unlike validFrameForScreen: a point that lies on no screen gives an
// empty rectangle.
QRectF QVZRWindow::validScreenFrameAtPoint(const QPointF &point) const
{
    QScreen *screen = QGuiApplication::screenAt(point.toPoint());
    return screen ? environment().validFrame(screen) : QRectF();
}

QScreen *QVZRWindow::currentScreen() const
{
    // The window's centre decides. A window 600 wide at x 1500 has its centre near 1800, so it
    // belongs to a 1920 wide left screen although part of it lies on the next one. If the centre
    // is on no screen, the native window's screen is taken.
    if (QScreen *screen = QGuiApplication::screenAt(geometry().center()))
        return screen;
    return windowHandle() ? windowHandle()->screen() : QWidget::screen();
}

// A window that is up stays on its screen. A hidden one goes to the main screen while that setting
// is on (it is registered as on), else to the screen it was last on, else to the first in Qt's
// list. The result is null when there are no screens.
QScreen *QVZRWindow::preferredScreen() const
{
    if (m_visible)
        if (QScreen *screen = currentScreen())
            return screen;
    // Every desktop here shows its own workspaces on each screen.
    if (defaults().boolForKey(kShowsOnMainScreen))
        if (QScreen *screen = environment().mainScreen())
            return screen;
    if (QScreen *screen = lastScreen())
        return screen;
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

QScreen *QVZRWindow::lastScreen() const
{
    const quint32 id = quint32(defaults().integerForKey(kLastScreenID));
    // 0 means that no screen was recorded, which is also what integerForKey gives for an unset
    // key. The stored screen may have been unplugged, so the lookup can come back empty and
    // preferredScreen goes on to its next choice.
    return id ? screenWithDisplayID(id) : nullptr;
}

void QVZRWindow::windowDidChangeScreen()
{
    // An ID of 0 is not stored, so the last known screen is kept when the current one cannot be
    // identified.
    if (const quint32 id = displayID(currentScreen()))
        defaults().setInteger(id, kLastScreenID);
}

double QVZRWindow::zinnorWidthForScreenFrame(const QRectF &validFrame) const
{
    return QVZRWindowGeometry::widthForScreenFrame(
        defaults().doubleForKey(kWindowWidth), m_theme->numberForKey(QStringLiteral("windowMinimumWidth")),
        m_theme->numberForKey(QStringLiteral("windowDefaultWidth")), validFrame);
}

QPointF QVZRWindow::relativeZinnorPosition() const
{
    // The stored values are passed as variants, not as numbers, so that an unset position can be
    // told from a stored 0. The theme's defaults go along with them.
    return QVZRWindowGeometry::relativePosition(
        defaults().objectForKey(kHorizontalPosition), defaults().objectForKey(kVerticalPosition),
        m_theme->numberForKey(QStringLiteral("windowDefaultHorizontalPosition")),
        m_theme->numberForKey(QStringLiteral("windowDefaultVerticalPosition")));
}

// The input area sits at the window's top left corner (see layoutChildren), so callers use this
// frame's origin as the origin of the whole window. It follows the preferred screen, which for a
// hidden window may differ from the one it was on.
QRectF QVZRWindow::proposedInputAreaFrameOnScreen() const
{
    const QRectF valid = validFrameForScreen(nullptr);
    return QVZRWindowGeometry::proposedInputAreaFrame(valid, zinnorWidthForScreenFrame(valid), inputAreaHeight(),
                                                      relativeZinnorPosition());
}

QRectF QVZRWindow::inputAreaScreenFrame() const
{
    if (!m_inputAreaView)
        return {};
    // Turns the area's place in the window into screen coordinates: with the window at (300, 200)
    // and the area at (0, 0), sized 700 by 60, the result is (300, 200, 700, 60), whatever the
    // height of an open list.
    return QRectF(m_inputAreaView->mapTo(this, QPoint(0, 0)) + geometry().topLeft(), QSizeF(m_inputAreaView->size()));
}

// Moves without changing the size, whereas restoreWindowFrameFromUserDefaults also sets the width
// and makes the window just as high as the input area.
void QVZRWindow::updateLocationOnScreen()
{
    setFrameOrigin(proposedInputAreaFrameOnScreen().topLeft());
}

void QVZRWindow::restoreWindowFrameFromUserDefaults()
{
    setFrame(proposedInputAreaFrameOnScreen());
}

// Stores the position relative to the screen's valid frame, so that it can be applied to a screen
// of another size. It measures the input area and not the window, so an open result list does not
// alter what is saved.
void QVZRWindow::saveWindowFrameToUserDefaults()
{
    const QRectF valid = validFrameForScreen(currentScreen());
    const QRectF area = inputAreaScreenFrame();
    const QPointF relative = QVZRWindowGeometry::relativePositionOfInputArea(area, valid);
    defaults().setDouble(area.width(), kWindowWidth);
    defaults().setDouble(relative.x(), kHorizontalPosition);
    defaults().setDouble(relative.y(), kVerticalPosition);
}

void QVZRWindow::setFrame(const QRectF &frame)
{
    // A running slide has to learn its new goal before the geometry changes: the change sends a
    // move event to a shown window, and moveEvent reads the goal back from the animation.
    if (m_animation.isSliding())
        m_animation.retargetSlide(frame.y());
    setGeometry(frame.toRect());
    // A hidden window gets its resize event only when shown.
    layoutChildren();
    updateRoundedCorners();
}

void QVZRWindow::setFrameOrigin(const QPointF &origin)
{
    move(origin.toPoint());
    updateRoundedCorners();
}

// Which corners are round can depend on where the window touches the screen, so the functions here
// that move or resize it call this afterwards. The starting value stands unless the user asked for
// square corners at the edges and the screen is known.
void QVZRWindow::updateRoundedCorners()
{
    QScreen *screen = currentScreen();
    unsigned options = 15;
    if (screen && defaults().boolForKey(kRemoveRoundedCorners))
        options = QVZRWindowGeometry::roundedCornerOptions(frameRect(), validFrameForScreen(screen),
                                                           environment().screenShowsFullscreenWindow(screen));
    m_backgroundView->setRoundedCornerOptions(options);
}

// Runs when the background's shape changes, and asks about compositing each time, so a mask set
// earlier is cleared at the next change once a compositor runs. A mask takes or drops whole
// pixels, hence the conversion to integer points.
void QVZRWindow::updateWindowMask()
{
    // Without a compositing manager the translucent corners would show
    // black: the rounded shape masks the window instead.
    if (environment().isCompositing())
        clearMask();
    else
        setMask(QRegion(m_backgroundView->shapePath().toFillPolygon().toPolygon()));
}

void QVZRWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
    updateRoundedCorners();
}

void QVZRWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Hands back the goal the slide already has: a move changes where the window is, not where it
    // is going.
    if (m_animation.isSliding())
        m_animation.retargetSlide(m_animation.slideTargetY());
}

// The input area keeps its own height and takes the window's width. The handles lie over the other
// views along the full height and are raised last, so that they get the mouse first. A theme width
// of 0 hides a handle.
void QVZRWindow::layoutChildren()
{
    m_backgroundView->setGeometry(rect());
    m_inputAreaView->setGeometry(0, 0, width(), m_inputAreaView->height());
    const double left = m_theme ? m_theme->numberForKey(QStringLiteral("inputAreaResizingHandleWidthLeft")) : 0;
    const double right = m_theme ? m_theme->numberForKey(QStringLiteral("inputAreaResizingHandleWidthRight")) : 0;
    m_leftHandle->setGeometry(0, 0, int(left), height());
    m_leftHandle->setVisible(left > 0);
    m_rightHandle->setGeometry(width() - int(right), 0, int(right), height());
    m_rightHandle->setVisible(right > 0);
    m_leftHandle->raise();
    m_rightHandle->raise();
}

// ----------------------------------------------------------------------
// Height and result list.

double QVZRWindow::inputAreaHeight() const
{
    return m_inputAreaView ? m_inputAreaView->height() : 0;
}

// Changes the input area alone. The window's own height follows in updateWindowHeightAndDisplay,
// which has to run after this.
void QVZRWindow::updateInputAreaViewHeight()
{
    const int height = int(m_theme->numberForKey(QStringLiteral("inputAreaHeight")));
    if (height != m_inputAreaView->height())
        m_inputAreaView->setGeometry(0, 0, width(), height);
}

// Works out the height from the input area and, when the list is open, its insets and as many
// whole rows as fit. With an input area of 60, insets of 5 and 5, and 5 rows of 40, the table
// starts at 65 and is 200 high, and the window becomes 270. The top edge stays, so the window
// grows downwards.
void QVZRWindow::updateWindowHeightAndDisplay(bool display)
{
    const QRectF frame = frameRect();
    const double iah = inputAreaHeight();
    double height = iah;
    if (isItemListOpen()) {
        const QMarginsF insets = m_theme->edgeInsetsForKey(QStringLiteral("itemListEdgeInsets"));
        height = iah + insets.top() + insets.bottom();
        QScreen *screen = currentScreen();
        const QRectF visible = screen ? environment().visibleFrame(screen) : QRectF();
        // The space left below the window's top. With the top at 200, a visible bottom of 1080 and
        // 70 for input area and insets, 810 remain, less the margin kept at the bottom.
        const double room = (visible.bottom() - frame.top()) - height - QVZRWindowGeometry::itemListBottomMargin;
        const double rowHeight = m_itemListViewController->rowHeight();
        const qint64 rows = QVZRWindowGeometry::visibleItemListRows(
            room, rowHeight, m_delegate->maxVisibleItemListRows(), m_itemListViewController->numberOfRows());
        const double listHeight = double(rows) * rowHeight;
        m_itemListViewController->tableView()->setGeometry(
            QRectF(0, iah + insets.top(), frame.width(), listHeight).toRect());
        height += listHeight;
    }
    const QRectF newFrame(frame.x(), frame.y(), frame.width(), height);
    // The table has its geometry by now, so returning early when the window's height stays the
    // same loses nothing of the list's layout.
    if (newFrame == frame)
        return;
    setFrame(newFrame);
    if (display)
        update();
}

// A delay of 0 opens the list now, a positive one counts in seconds (0.3 starts a 300 ms timer),
// and a negative one waits for the key to be released. An earlier timer and key-up call are
// dropped first, so the latest request holds.
void QVZRWindow::openItemListAfterDelay(double delay)
{
    m_delayedItemListOpening.stop();
    QVZRApplicationKeyUp::sharedInstance().setKeyUpInvocation(nullptr);
    emit itemListWillOpen();
    if (delay == 0) {
        openItemList();
    } else if (delay > 0) {
        m_delayedItemListOpening.start(int(delay * 1000));
    } else {
        // The closure is kept by a shared object that can outlive this window, so it holds a
        // guarded pointer and does nothing once the window is gone.
        const QPointer<QVZRWindow> window(this);
        QVZRApplicationKeyUp::sharedInstance().setKeyUpInvocation([window] {
            if (window)
                window->openItemList();
        });
    }
}

// An empty list is not opened, even if it became empty during the delay. The table must get its
// parent before the height is computed, since isItemListOpen looks at that parent and the list's
// height counts only when it answers yes.
void QVZRWindow::openItemList()
{
    if (isItemListOpen() || m_itemListViewController->numberOfRows() < 1)
        return;
    QVZRItemListTableView *table = m_itemListViewController->tableView();
    table->setParent(m_backgroundView);
    // Qt hides a widget when its parent changes, so it has to be shown after setParent. As the
    // newest child of the background it must also leave the resize handles in front, hence the
    // raising.
    table->show();
    m_leftHandle->raise();
    m_rightHandle->raise();
    m_backgroundView->invalidateCachedImage();
    updateWindowHeightAndDisplay(true);
    emit itemListDidOpen();
}

void QVZRWindow::closeItemList()
{
    // Stopped even when the list is not open, so that closing also cancels an opening that is
    // still waiting for its time.
    m_delayedItemListOpening.stop();
    if (!isItemListOpen())
        return;
    QVZRItemListTableView *table = m_itemListViewController->tableView();
    // Hidden before it loses its parent, because a widget without a parent is a window of its own.
    // Taking the parent away is what makes isItemListOpen answer no, so the height computed next
    // is that of the input area alone.
    table->hide();
    table->setParent(nullptr);
    m_backgroundView->invalidateCachedImage();
    updateWindowHeightAndDisplay(true);
    emit itemListDidClose();
}

bool QVZRWindow::isItemListOpen() const
{
    // No separate flag is kept: the table being a child of the background view is the open state.
    // Code that changes the table's parent therefore opens or closes the list for everything that
    // asks here.
    return m_itemListViewController && m_itemListViewController->tableView()->parentWidget() == m_backgroundView;
}

// ----------------------------------------------------------------------
// Theme.

std::shared_ptr<QVZRTheme> QVZRWindow::preferredTheme() const
{
    return QVZRTheme::preferredThemeForAppearance(QVAppearance::shared().isDark());
}

void QVZRWindow::setTheme(std::shared_ptr<QVZRTheme> theme)
{
    // The old and new values are compared before the theme is replaced, since m_theme points to
    // the new one afterwards. If both themes have a default width of 900, the width the user chose
    // is kept; going from 900 to 700 resizes the window to 700.
    auto differs = [&](const QString &key) {
        const double old = m_theme ? m_theme->numberForKey(key) : 0;
        const double next = theme ? theme->numberForKey(key) : 0;
        return old != next;
    };
    const bool width = differs(QStringLiteral("windowDefaultWidth"));
    const bool position = differs(QStringLiteral("windowDefaultHorizontalPosition"))
        || differs(QStringLiteral("windowDefaultVerticalPosition"));
    setThemeWithOptions(std::move(theme), true, width, position);
}

void QVZRWindow::setThemeWithOptions(std::shared_ptr<QVZRTheme> theme, bool display, bool setDefaultWidth,
                                     bool setDefaultPosition)
{
    // The same theme object again changes nothing. Callers whose theme has new contents in the
    // same object use themeDidChange instead.
    if (theme && theme == m_theme)
        return;
    if (!theme)
        theme = QVZRTheme::baseTheme();
    if (!theme) {
        qCWarning(lcApp) << "Error: Base theme not found";
        // The previous theme stays in place in this case.
        return;
    }
    // The old theme is shared and may live on, so it must let go of the window before the new one
    // takes it.
    if (m_theme)
        m_theme->setWindow(nullptr);
    m_theme = std::move(theme);
    m_theme->setWindow(windowHandle());
    themeDidChange(display, setDefaultWidth, setDefaultPosition);
}

// The order matters. The input area's height is set before the window is placed, because the
// proposed frame uses it, and the list gets its theme before the window's height is computed from
// the row height. The handles come last, in layoutChildren, after the width is final.
void QVZRWindow::themeDidChange(bool display, bool setDefaultWidth, bool setDefaultPosition)
{
    setPrivateWindowShadowStyle(this, m_theme->windowShadowStyle());
    m_inputAreaView->setTheme(m_theme);
    updateInputAreaViewHeight();
    m_backgroundView->themeDidChange();
    m_itemListViewController->setTheme(m_theme);
    m_itemListViewController->themeDidChange();
    // With the stored position gone, updateLocationOnScreen falls back to the position the new
    // theme gives.
    if (setDefaultPosition) {
        defaults().removeObjectForKey(kHorizontalPosition);
        defaults().removeObjectForKey(kVerticalPosition);
    }
    updateLocationOnScreen();
    updateWindowHeightAndDisplay(false);
    // Goes through resizeWithWidth, which also saves the frame, so the new width and the position
    // reached are written to the defaults.
    if (setDefaultWidth)
        resizeTo(m_theme->numberForKey(QStringLiteral("windowDefaultWidth")));
    m_inputAreaView->themeDidChange();
    layoutChildren();
    if (display)
        update();
}

void QVZRWindow::ruleItemsDidChange(QVZRIndexingRule *rule)
{
    if (!rule || !dynamic_cast<const QVZRThemesRule *>(rule))
        return;
    // The theme object is the same as before and only its contents are read again, so it is
    // applied through themeDidChange: setTheme would see no change and return.
    m_theme->synchronize();
    themeDidChange(true, false, false);
}

// ----------------------------------------------------------------------
// Passed on to the input area.

QRectF QVZRWindow::iconFrame() const
{
    if (!m_inputAreaView)
        return {};
    // The input area gives the rectangle in its own coordinates; the shift makes it relative to
    // the window.
    return m_inputAreaView->iconFrame().translated(m_inputAreaView->mapTo(this, QPoint(0, 0)));
}

void QVZRWindow::popUpActionMenu()
{
    m_inputAreaView->popUpActionMenu();
}

void QVZRWindow::popUpZinnorMenu()
{
    m_inputAreaView->popUpZinnorMenu();
}

bool QVZRWindow::isTextInputInProgress() const
{
    return m_inputAreaView->isTextInputInProgress();
}

QVZRTextInputHandler *QVZRWindow::textInputHandler() const
{
    return m_inputAreaView->textInputHandler();
}

std::shared_ptr<QVZRTextInputHandler> QVZRWindow::sharedTextInputHandler() const
{
    return m_inputAreaView->sharedTextInputHandler();
}

QVSingleLineTextField *QVZRWindow::textInputTextField() const
{
    return m_inputAreaView->textInputTextField();
}

void QVZRWindow::invalidateTextInputHandler()
{
    m_inputAreaView->invalidateTextInputHandler();
}

// Takes the place of a running text input only when the list shows that input's result; any other
// text input in progress makes this return false and leaves the old handler attached.
bool QVZRWindow::attachTextInputHandler(std::shared_ptr<QVZRTextInputHandler> handler)
{
    QVZRItemListManager *manager = m_delegate->itemListManager();
    if (manager && manager->isShowingTextInputResult()) {
        // The result stays in the list while the handler changes.
        const QVZRItemListManager::ItemList items = manager->items();
        // Items and selection are copied before the detaching, in which the delegate takes part,
        // and put back after it.
        const qsizetype index = manager->indexOfSelectedItem();
        detachTextInputHandler();
        manager->setItemListContent(items, index, 0, true);
    }
    if (isTextInputInProgress())
        return false;
    m_inputAreaView->setTextInputHandler(std::move(handler));
    return true;
}

bool QVZRWindow::detachTextInputHandler()
{
    if (!isTextInputInProgress())
        return false;
    // The delegate is told while the handler is still attached, so it can still ask the window for
    // it.
    m_delegate->windowWillDetachTextInputHandler();
    m_inputAreaView->setTextInputHandler(nullptr);
    return true;
}

void QVZRWindow::setShowsAutoActivationIndication(bool shows)
{
    m_inputAreaView->setShowsAutoActivationIndication(shows);
}

void QVZRWindow::setShowsInstantSendIndication(bool shows)
{
    m_inputAreaView->setShowsInstantSendIndication(shows);
}

void QVZRWindow::setMultipleSelectionItem(std::shared_ptr<QVZRMultipleSelectionItem> item)
{
    m_inputAreaView->setMultipleSelectionItem(std::move(item));
}

void QVZRWindow::setSendToTargetItem(std::shared_ptr<QVZRItem> target, std::shared_ptr<QVZRItem> transientSource)
{
    m_inputAreaView->setSendToTargetItem(std::move(target), std::move(transientSource));
}

void QVZRWindow::setItem(std::shared_ptr<QVZRItem> item, std::shared_ptr<QVZRDisplayContext> context,
                         const QString &abbreviation, const QString &accessibilitySupplement)
{
    m_inputAreaView->setItem(std::move(item), std::move(context), abbreviation, accessibilitySupplement);
}

void QVZRWindow::setPlaceholderTitle(const QString &title)
{
    m_inputAreaView->setPlaceholderTitle(title);
}

QString QVZRWindow::placeholderTitle() const
{
    return m_inputAreaView->placeholderTitle();
}

void QVZRWindow::setDraggingTitle(const QString &title, const QVImage &icon)
{
    m_inputAreaView->setDraggingTitle(title, icon);
}

void QVZRWindow::becomeDraggingDestination()
{
    m_backgroundView->becomeDraggingDestination();
}

void QVZRWindow::resignDraggingDestination()
{
    // The title and icon are emptied before the background leaves its drag state, so neither
    // outlasts the drag.
    m_inputAreaView->setDraggingTitle(QString(), QVImage());
    m_backgroundView->resignDraggingDestination();
}

void QVZRWindow::setShowsSubsearchIndication(bool shows)
{
    if (shows == m_showsSubsearchIndication)
        return;
    m_showsSubsearchIndication = shows;
    updateAbbreviationSearchState();
}

void QVZRWindow::updateAbbreviationSearchState()
{
    // The two conditions add up to one state: collecting alone gives 1, subsearch alone 2, both 3,
    // neither 0. The delegate's part is read at the moment of the call and not remembered.
    m_inputAreaView->setAbbreviationSearchState((m_delegate->isCollectingAbbreviations() ? 1 : 0)
                                                + (m_showsSubsearchIndication ? 2 : 0));
}

// ----------------------------------------------------------------------
// Showing, hiding and focus, and the desktop they ask.

namespace {

const QString kAutohideAnimation = QStringLiteral("_AutohideAnimation");
const QString kHideDelayKey = QStringLiteral("_OrderOutDelay");
const QString kPreferredInputSource = QStringLiteral("PreferredKeyboardInputSource");

// Pixels of a slide's last steps.
constexpr double slideInIncrement = 7;
constexpr double slideOutIncrement = 5;
constexpr int hideAfterMouseUpDelay = 100; // ms

bool autohide()
{
    const QVariant value = defaults().objectForKey(kAutohide);
    // Unset counts as on; a stored false keeps the window up.
    return value.isValid() ? value.toBool() : true;
}

// The two low bits choose how the window comes and goes: 0 at once, 2 (also the value when unset)
// a fade, and 1 or 3 a slide at a screen edge, where bit 2 is passed on to the animation.
qint64 autohideAnimation()
{
    const QVariant value = defaults().objectForKey(kAutohideAnimation);
    return value.isValid() ? value.toLongLong() : 2;
}

bool isFade(qint64 animation)
{
    // Bit 1 has to be clear: 2 and 6 are fades, 3 is a slide.
    return (animation & 3) == 2;
}

xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether the left button is held: the X server's pointer state, else what
// Qt saw of the application's own windows. Other buttons never count.
bool leftMouseButtonDown()
{
    // An answer of "not held" from the server is final. Qt's view is used when the server gave no
    // answer at all.
    if (const std::optional<bool> down = QVZRLeftMouseButtonIsDown())
        return *down;
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

bool x11Compositing()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return true; // Wayland compositors, and the offscreen platform, draw translucency.
    const QByteArray name = QByteArrayLiteral("_NET_WM_CM_S0");
    // The lookup does not create the atom: if nobody has ever named it, no compositing manager can
    // own it. Replies are malloc memory, hence free as the deleter.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, true, uint16_t(name.size()), name.constData()),
                              nullptr),
        &free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    // A running compositing manager owns this selection, so an owner means that translucency is
    // drawn. A failed request counts as none.
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), &free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

QVZRWindow::Environment &installedEnvironment()
{
    // Built at the first use and shared by all windows of this class; setEnvironment replaces it
    // as a whole.
    static QVZRWindow::Environment environment = QVZRWindow::defaultEnvironment();
    return environment;
}

} // namespace

// ----------------------------------------------------------------------
// The desktop.

QVZRWindow::Environment QVZRWindow::defaultEnvironment()
{
    Environment environment;
    environment.validFrame = [](const QScreen *screen) {
        return screen ? QVZRWindowGeometry::validFrame(QRectF(screen->geometry()), QRectF(screen->availableGeometry()))
                      : QRectF();
    };
    environment.visibleFrame
        = [](const QScreen *screen) { return screen ? QRectF(screen->availableGeometry()) : QRectF(); };
    // The main screen here is the one with the pointer; the primary screen stands in when the
    // pointer's screen is not found.
    environment.mainScreen = [] {
        QScreen *screen = screenOfPointer();
        return screen ? screen : QGuiApplication::primaryScreen();
    };
    environment.mouseButtonDown = leftMouseButtonDown;
    environment.isFrontApplication = [] {
        // The X server's answer is taken when there is one, a no included. The process comparison
        // serves platforms without X11 and a server that does not answer; there, an unknown
        // process counts as not being in front.
        if (const std::optional<bool> front = QVZRApplicationIsFrontOnX11())
            return *front;
        const QVProcessPtr front = QVProcess::frontProcess();
        const QVProcessPtr current = QVProcess::currentProcess();
        return front && current && front->isEqualToProcess(current.get());
    };
    environment.screenShowsFullscreenWindow = [](const QScreen *screen) { return isShowingFullscreenWindow(screen); };
    environment.isCompositing = x11Compositing;
    return environment;
}

void QVZRWindow::setEnvironment(const Environment &environment)
{
    // Starts from the defaults and not from what is installed, so functions replaced by an earlier
    // call do not linger: passing an empty Environment brings back the default desktop.
    Environment merged = defaultEnvironment();
    if (environment.validFrame)
        merged.validFrame = environment.validFrame;
    if (environment.visibleFrame)
        merged.visibleFrame = environment.visibleFrame;
    if (environment.mainScreen)
        merged.mainScreen = environment.mainScreen;
    if (environment.mouseButtonDown)
        merged.mouseButtonDown = environment.mouseButtonDown;
    if (environment.isFrontApplication)
        merged.isFrontApplication = environment.isFrontApplication;
    if (environment.screenShowsFullscreenWindow)
        merged.screenShowsFullscreenWindow = environment.screenShowsFullscreenWindow;
    if (environment.isCompositing)
        merged.isCompositing = environment.isCompositing;
    installedEnvironment() = merged;
}

const QVZRWindow::Environment &QVZRWindow::environment()
{
    return installedEnvironment();
}

// ----------------------------------------------------------------------
// Showing and hiding.

void QVZRWindow::prepareFirstShow()
{
    // Renders both views ahead of time while the window is hidden. The pixmap that grab returns is
    // dropped; the drawing itself is what is wanted.
    if (isVisible())
        return;
    m_backgroundView->prepareCachedImage();
    m_inputAreaView->grab();
}

void QVZRWindow::showAndActivate()
{
    updateLocationOnScreen();
    placeForShowing();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    show();
    raise();
    activateWindow();
    // Focus already inside the window is left alone. Otherwise the text field gets it when there
    // is one, else the input area, so that the keys have somewhere to go.
    if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != this)
        (textInputTextField() ? static_cast<QWidget *>(textInputTextField()) : m_inputAreaView)
            ->setFocus(Qt::ActiveWindowFocusReason);
    // Set last: until here preferredScreen and placeForShowing must still see whether the window
    // was up before this call, to choose the screen and where a slide starts.
    m_visible = true;
}

// Leaves the keyboard focus where it is. The stored horizontal position is not applied here;
// placeForShowing keeps the window's x and sets its y.
void QVZRWindow::showWithoutActivating()
{
    placeForShowing();
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    raise();
    m_visible = true;
}

void QVZRWindow::placeForShowing()
{
    // A hide that is waiting would otherwise take the window down again after it has been shown.
    cancelDelayedHide();
    m_hideDelay = 0;
    // On the workspace the user is on now, whichever it was shown on last.
    QVSetWindowOnAllWorkspaces(this);
    const QRectF valid = validFrameForScreen(nullptr);
    const QRectF proposed = proposedInputAreaFrameOnScreen();
    const QRectF frame = frameRect();
    // The window's top meets the proposed input area's top.
    const double targetY = proposed.top();
    const qint64 animation = autohideAnimation();

    // A fade and a plain show put the window at its place at once and differ in the opacity step:
    // the fade passes true to animate it. A slide needs a screen edge to come from, so away from
    // the top and bottom edges the window simply appears.
    if (isFade(animation)) {
        setFrameOrigin(QPointF(frame.x(), targetY));
        setAlphaValue(1.0, true);
    } else if (!(animation & 1)) {
        setFrameOrigin(QPointF(frame.x(), targetY));
        setAlphaValue(1.0);
    } else {
        const bool dockedBottom = targetY + frame.height() == valid.bottom();
        const bool dockedTop = targetY == valid.top();
        if (!dockedBottom && !dockedTop) {
            setFrameOrigin(QPointF(frame.x(), targetY));
            setAlphaValue(1.0);
        } else {
            // A hidden window starts one input area's height beyond its goal: docked at the top
            // with a goal of 0 and a height of 60, it slides from -60 to 0. One that is already up
            // slides from where it is, which also turns round a slide that was taking it away.
            if (!m_visible) {
                const QRectF screenFrame = validScreenFrameAtPoint(QPointF(proposed.x(), proposed.center().y()));
                const bool upper = proposed.center().y() < screenFrame.center().y();
                setFrameOrigin(QPointF(frame.x(), upper ? targetY - proposed.height() : targetY + proposed.height()));
            }
            // slideToY switches the action menu's tracking area off; it comes back when the window
            // has arrived.
            slideToY(targetY, slideInIncrement, [this] {
                m_inputAreaView->disableActionMenuTrackingArea(false);
                m_inputAreaView->updateTrackingAreas();
            });
        }
    }
    m_inputAreaView->setActionMenuButtonVisible(false);
    m_inputAreaView->updateZinnorMenuButtonVisibility();
}

// A new call replaces a waiting one. The delay is in seconds, so 0.5 starts a 500 ms timer, and
// without one the hiding begins within this call.
void QVZRWindow::hideWindow()
{
    cancelDelayedHide();
    if (m_hideDelay == 0)
        beginHiding();
    else
        m_hideTimer.start(int(m_hideDelay * 1000));
}

void QVZRWindow::cancelDelayedHide()
{
    m_hideTimer.stop();
}

// Sets the delay for the next hide. beginHiding and placeForShowing both put it back to 0, so it
// does not carry over to later ones.
void QVZRWindow::applyHideDelay()
{
    m_hideDelay = autohide() ? defaults().doubleForKey(kHideDelayKey) : 0;
}

// With autohide off the signal is still sent, but the window stays up.
void QVZRWindow::beginHiding()
{
    emit willHide();
    if (autohide())
        hideWithAnimation(autohideAnimation());
    m_hideDelay = 0;
}

// Ends in hideAndReset by one of several ways: at once, after a slide, or, for a fade, when
// fadeDidReachZero is called. Until then m_visible stays true.
void QVZRWindow::hideWithAnimation(qint64 animation)
{
    invalidateTextInputHandler();
    const QRectF frame = frameRect();
    const QRectF valid = validFrameForScreen(currentScreen());
    if (isFade(animation)) {
        setAlphaValue(0.0, true);
        return;
    }
    if (!(animation & 1) || !m_visible) {
        hideAndReset();
        return;
    }
    // Slides only from a window that reaches the top or bottom of the valid frame. With a valid
    // bottom of 1040, a window in the lower half slides until its top is at 1040; one in the upper
    // half goes until its bottom is at the valid top. Elsewhere it disappears at once.
    if (frame.bottom() >= valid.bottom() || frame.top() <= valid.top()) {
        const QRectF screenFrame = validScreenFrameAtPoint(QPointF(frame.x(), frame.center().y()));
        const bool upper = frame.center().y() < screenFrame.center().y();
        slideToY(upper ? valid.top() - frame.height() : valid.bottom(), slideOutIncrement,
                 [this] { hideAndReset(); });
        return;
    }
    hideAndReset();
}

// The common end of the ways to hide. The window is off the screen before the text input and the
// indications are cleared, so that is not seen, and didHide comes last, so listeners find
// everything reset.
void QVZRWindow::hideAndReset()
{
    hide();
    m_visible = false;
    detachTextInputHandler();
    setShowsAutoActivationIndication(false);
    setShowsInstantSendIndication(false);
    emit didHide();
}

void QVZRWindow::slideToY(double y, double increment, std::function<void()> completion)
{
    m_inputAreaView->disableActionMenuTrackingArea(true);
    // With the value 3 the flag passed here is set, with 1 it is clear.
    m_animation.slideTo(y, increment, autohideAnimation() & 2, std::move(completion));
}

void QVZRWindow::performClose()
{
    // Goes to the window manager, which hides the application, and not to hideWindow, which would
    // deal with this window alone.
    QVZRWindowManager::windowManager().hideZinnorApplication();
}

void QVZRWindow::closeEvent(QCloseEvent *event)
{
    // Closing hides the application; the window lives as long as it does.
    event->ignore();
    performClose();
}

// QVZRWindowAnimation::Host

void QVZRWindow::applyAnimationOpacity(double opacity)
{
    setWindowOpacity(opacity);
}

double QVZRWindow::animationY() const
{
    return geometry().y();
}

double QVZRWindow::setAnimationY(double y)
{
    // Windows sit on whole pixels, and the conversion cuts the fraction off: 12.7 becomes 12. The
    // position actually reached is returned so the animation can see it.
    move(geometry().x(), int(y));
    updateRoundedCorners();
    return geometry().y();
}

double QVZRWindow::visibleFractionOfWindow() const
{
    const QRectF frame = frameRect();
    QScreen *screen = currentScreen();
    // Without a screen or a height there is nothing to divide by, so the window counts as fully
    // visible. Otherwise a window 60 high with 20 above the visible frame gives 40 / 60, about
    // 0.67.
    if (!screen || frame.height() <= 0)
        return 1.0;
    const QRectF visible = environment().visibleFrame(screen).intersected(frame);
    return visible.height() / frame.height();
}

void QVZRWindow::fadeDidReachZero()
{
    hideAndReset();
}

// ----------------------------------------------------------------------
// Focus.

bool QVZRWindow::hasWindowFocus() const
{
    return isActiveWindow();
}

bool QVZRWindow::isAlertWindow(const QWidget *window) const
{
    if (!window)
        return false;
    // Counts a message box, whatever is modal at the moment, and below that the application's own
    // system alert. resignActiveWindow keeps the main window up for these.
    if (qobject_cast<const QMessageBox *>(window) || window == QApplication::activeModalWidget())
        return true;
    const QVSystemAlert *alert = QVSystemAlert::currentApplicationModalAlert();
    return alert && alert->window() == window;
}

void QVZRWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    const bool active = isActiveWindow();
    // Compared with the last known state, so that repeated change events give one gain or one
    // loss. The window does its own part first and the delegate hears of it afterwards.
    if (active && !m_wasActive) {
        m_wasActive = true;
        becomeActiveWindow();
        m_delegate->windowDidGainFocus();
    } else if (!active && m_wasActive) {
        m_wasActive = false;
        // Null when the focus went to another application, which resignActiveWindow treats as a
        // reason to hide.
        QWidget *newActiveWindow = QApplication::activeWindow();
        resignActiveWindow(newActiveWindow);
        m_delegate->windowDidLoseFocus(newActiveWindow);
    }
}

void QVZRWindow::becomeActiveWindow()
{
    if (m_inputAreaView->dimmedInactiveWindowIndication())
        update();
    selectPreferredKeyboardInputSource();
}

void QVZRWindow::resignActiveWindow(QWidget *newActiveWindow)
{
    // Done first and in all cases, so the next window gets the user's own input source even if
    // this one stays up.
    restorePreviousKeyboardInputSource();
    const bool keepsWindow = newActiveWindow
        && (QVQuickLookPreviewPanel::isQuickLookWindow(newActiveWindow)
            || QVZRLargeType::sharedInstance().isLargeTypeWindow(newActiveWindow) || isAlertWindow(newActiveWindow));
    // While the left button is down nothing is decided, since a drag may be starting;
    // mouseButtonReleased settles it when the button comes up. With autohide off the window stays
    // but its text input ends.
    if (!environment().mouseButtonDown()) {
        if (!autohide())
            detachTextInputHandler();
        if (!keepsWindow && !m_delegate->shouldPreserveActiveWindow())
            hideWindow();
    }
    if (m_inputAreaView->dimmedInactiveWindowIndication())
        update();
}

void QVZRWindow::mouseButtonReleased()
{
    // Waits 100 ms instead of hiding now, which leaves time for
    // preventHideAfterMouseButtonReleased to cancel it. The timer then calls hideWindow, so a hide
    // delay still applies.
    if (m_visible && !environment().isFrontApplication())
        m_hideAfterMouseUpTimer.start(hideAfterMouseUpDelay);
}

void QVZRWindow::preventHideAfterMouseButtonReleased()
{
    m_hideAfterMouseUpTimer.stop();
}

void QVZRWindow::autohideDidChange()
{
    const bool on = autohide();
    m_inputAreaView->setShowsAutohideOffIndication(!on);
    // A hidden window stays hidden: the setting changes how it goes, not
    // whether it is up.
    if (!m_visible)
        return;
    // Showing it again cancels a waiting hide and restores the opacity, so a window that was on
    // its way out comes back, without taking the focus.
    if (!on || hasWindowFocus())
        showWithoutActivating();
    else
        hideWindow();
}

void QVZRWindow::nonactivatingModeDidChange()
{
    const QVariant mode = defaults().objectForKey(QStringLiteral("NonactivatingMode"));
    const bool flag = mode.isValid() ? mode.toBool() : true;
    setProperty(QVNonActivatingPanelProperty, flag);
    if (windowHandle())
        windowHandle()->setProperty(QVNonActivatingPanelProperty, flag);
}

// ----------------------------------------------------------------------
// Keyboard input sources.

void QVZRWindow::selectPreferredKeyboardInputSource()
{
    const QString identifier = defaults().stringForKey(kPreferredInputSource);
    if (identifier.isEmpty())
        return;
    QVKeyboardInputSourceManager &manager = QVKeyboardInputSourceManager::sharedInstance();
    const std::shared_ptr<QVKeyboardInputSource> preferred = manager.keyboardInputSourceWithIdentifier(identifier);
    const std::shared_ptr<QVKeyboardInputSource> current = manager.currentKeyboardInputSource();
    // When the preferred source is unknown or already in use, nothing is remembered, so losing the
    // focus later has nothing to restore.
    if (!preferred || (current && *current == *preferred))
        return;
    m_previousKeyboardInputSource = current;
    m_preferredKeyboardInputSource = preferred;
    manager.selectKeyboardInputSource(*preferred);
    // Polled every 500 ms while the window has the focus, to notice the user switching sources.
    m_keyboardInputSourceCheckTimer.start();
}

void QVZRWindow::pollSelectedKeyboardInputSource()
{
    if (!m_preferredKeyboardInputSource) {
        m_keyboardInputSourceCheckTimer.stop();
        return;
    }
    const std::shared_ptr<QVKeyboardInputSource> current
        = QVKeyboardInputSourceManager::sharedInstance().currentKeyboardInputSource();
    if (!current || !(*current == *m_preferredKeyboardInputSource)) {
        // The user chose another source: leave it.
        m_previousKeyboardInputSource.reset();
        m_keyboardInputSourceCheckTimer.stop();
    }
}

// Polls once more because the user may have switched since the last tick. If so, the poll forgets
// the previous source and the user's choice stays; otherwise the previous source is selected
// again. Both are cleared for the next time the window gains the focus.
void QVZRWindow::restorePreviousKeyboardInputSource()
{
    m_keyboardInputSourceCheckTimer.stop();
    pollSelectedKeyboardInputSource();
    QVKeyboardInputSourceManager &manager = QVKeyboardInputSourceManager::sharedInstance();
    const std::shared_ptr<QVKeyboardInputSource> current = manager.currentKeyboardInputSource();
    if (m_previousKeyboardInputSource && !(current && *current == *m_previousKeyboardInputSource))
        manager.selectKeyboardInputSource(*m_previousKeyboardInputSource);
    m_previousKeyboardInputSource.reset();
    m_preferredKeyboardInputSource.reset();
}

// ----------------------------------------------------------------------
// Events.

bool QVZRWindow::ownsWidget(const QObject *object) const
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    // A popup or dialog is its own window() and so does not count, even when this window is its
    // parent. Objects that are not widgets give false.
    return widget && widget->window() == this;
}

bool QVZRWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease;
    if ((!key && !mouse) || !ownsWidget(watched))
        return QWidget::eventFilter(watched, event);
    // Each event once: where Qt delivers it first (the focus widget, else the
    // input area or the window), not again as it propagates to the parents.
    QWidget *focus = QApplication::focusWidget();
    // Focus on the window itself does not count as focus inside it; such keys are then given to
    // the input area.
    const bool focusHere = focus && focus->window() == this && focus != this;
    const bool first = focusHere ? watched == focus
                                 : watched == this || watched == m_inputAreaView
            || (textInputTextField() && watched == static_cast<QObject *>(textInputTextField()));
    if (key && !first)
        return QWidget::eventFilter(watched, event);
    // This key is handled below in any case; moving the focus lets the following ones, and what Qt
    // delivers after them, reach the input area.
    if (key && !focusHere)
        m_inputAreaView->setFocus(Qt::OtherFocusReason);
    // Mouse presses and releases get this far too, so the controller learns the modifiers held
    // during a click.
    m_delegate->handleWindowFlagsChanged(QGuiApplication::keyboardModifiers());
    if (key && handleKeyEvent(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Offers a key in turn to the key equivalents (with Control or Meta held), the close shortcut, the
// controller's key-down handling and the Escape step. Returning true ends the event; false lets
// the focus widget have it.
bool QVZRWindow::handleKeyEvent(QKeyEvent *event)
{
    // A modifier key alone changes the flags, which the controller has heard.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
        return false;
    default:
        break;
    }
    if (event->type() == QEvent::KeyRelease)
        return m_delegate->handleKeyUpEvent(*event);
    if (event->modifiers() & (Qt::MetaModifier | Qt::ControlModifier)) {
        QVZRItemListManager *manager = m_delegate->itemListManager();
        // While text is typed and the list does not show its result, key equivalents are not
        // tried, so that the field can have its editing shortcuts. The close shortcut below works
        // all the same.
        const bool fieldOnly = isTextInputInProgress() && !(manager && manager->isShowingTextInputResult());
        if (!fieldOnly && m_delegate->performKeyEquivalent(*event))
            return true;
        if (event->matches(QKeySequence::Close)) {
            performClose();
            return true;
        }
    }
    if (m_delegate->handleKeyDownEvent(*event))
        return true;
    // The field takes the keys the controller leaves to it, but Escape means
    // nothing to a line of text: it cancels, through the controller's Escape
    // steps (an input method composing text keeps it).
    QVSingleLineTextField *field = textInputTextField();
    if (event->key() == Qt::Key_Escape && field && field->hasFocus() && !field->hasMarkedText()) {
        m_delegate->cancelOperation(event->modifiers());
        return true;
    }
    return false;
}

bool QVZRWindow::event(QEvent *event)
{
    // An activation can arrive with no widget focused, for instance from the window manager; the
    // input area then takes the focus so that typing works.
    if (event->type() == QEvent::WindowActivate && !QApplication::focusWidget())
        m_inputAreaView->setFocus(Qt::ActiveWindowFocusReason);
    return QWidget::event(event);
}

// ----------------------------------------------------------------------
// Moving by mouse and resizing by the handles.

using QVZRWindowGeometry::Edge;

void QVZRWindow::resizeTo(double width)
{
    resizeWithWidth(width, 0);
}

void QVZRWindow::resizeBy(double amount)
{
    resizeWithWidth(0, amount);
}

// One of the two arguments is 0, meaning not given: resizeTo passes a width and resizeBy an
// amount. The geometry code picks the edge that moves and the amount from the present frame. The
// result is saved at once, since no mouse release follows.
void QVZRWindow::resizeWithWidth(double width, double amount)
{
    const QRectF valid = validFrameForScreen(currentScreen());
    const QRectF frame = frameRect();
    const QVZRWindowGeometry::KeyboardResize resize = QVZRWindowGeometry::keyboardResize(frame, valid, amount);
    setBeingResized(true);
    setFrame(QVZRWindowGeometry::resizedFrame(
        {.frame = frame,
         .width = width,
         .amount = resize.amount,
         .edge = resize.edge,
         .validFrame = valid,
         .minimumWidth = double(minimumWidth()),
         .themeMinimumWidth = m_theme->numberForKey(QStringLiteral("windowMinimumWidth")),
         .devicePixelRatio = devicePixelRatioF()}));
    setBeingResized(false);
    saveWindowFrameToUserDefaults();
}

Edge QVZRWindow::resizeEdgeForLocationInWindow(const QPointF &location) const
{
    return QVZRWindowGeometry::resizeEdgeAtX(
        location.x(), width(), m_theme->numberForKey(QStringLiteral("inputAreaResizingHandleWidthLeft")),
        m_theme->numberForKey(QStringLiteral("inputAreaResizingHandleWidthRight")));
}

void QVZRWindow::setBeingMoved(bool moved)
{
    if (moved == m_beingMoved)
        return;
    m_beingMoved = moved;
    // Repaints at the end of the move and not at its start; a call that changes nothing is dropped
    // above.
    if (!moved)
        update();
}

void QVZRWindow::setBeingResized(bool resized)
{
    if (resized == m_beingResized)
        return;
    m_beingResized = resized;
    if (!resized)
        update();
}

void QVZRWindow::mousePressEvent(QMouseEvent *event)
{
    // A press that no view took: a move, or a resize at a handle's place.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    trackingMouseDown(event->globalPosition(), resizeEdgeForLocationInWindow(event->position()));
}

void QVZRWindow::mouseMoveEvent(QMouseEvent *event)
{
    // A move without a press seen here, because a child view took it, has no tracking to continue.
    if (m_tracking.active && (event->buttons() & Qt::LeftButton))
        trackingMouseDragged(event->globalPosition(), event->modifiers());
}

void QVZRWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_tracking.active)
        trackingMouseUp();
}

void QVZRWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_delegate->doubleClick(*event);
}

void QVZRWindow::trackingMouseDown(const QPointF &globalPosition, Edge edge)
{
    m_tracking = Tracking{};
    m_tracking.active = true;
    m_tracking.startFrame = frameRect();
    // The distance from the input area's corner to the pointer, kept so the window does not jump
    // under it: a press at (350, 220) on an area at (300, 200) gives (50, 20).
    m_tracking.grabOffset = globalPosition - inputAreaScreenFrame().topLeft();
    m_tracking.startPosition = globalPosition;
    m_tracking.edge = edge;
    if (edge == Edge::None) {
        if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("DebugLogScreenFrames")))
            QVZRScreenUtilities::debugLogScreenFrames(this);
    } else {
        // Pushed once for the whole resize; the drag only swaps it, and trackingMouseUp pops it. A
        // second push would leave the cursor changed after the release.
        QApplication::setOverrideCursor(
            QVZRBackgroundView::cursor(m_backgroundView->resizeCursorForEdge(edge == Edge::Left)));
    }
}

void QVZRWindow::trackingMouseDragged(const QPointF &globalPosition, Qt::KeyboardModifiers modifiers)
{
    if (!m_tracking.active)
        return;
    const bool resizing = m_tracking.edge != Edge::None;
    // A resize keeps the limits of the screen it started on, even if the pointer leaves it. A move
    // takes those of the screen now under the pointer.
    const QRectF valid = validScreenFrameAtPoint(resizing ? m_tracking.startPosition : globalPosition);
    if (!resizing) {
        setBeingMoved(true);
        QSizeF size = inputAreaScreenFrame().size();
        // A change of screen is noticed by its valid width, say from 1920 to 2560, and the window
        // then gets the width for the new one. The first step has no previous width, so it never
        // counts as a crossing.
        const bool crossed = m_tracking.previousValidWidth != 0 && m_tracking.previousValidWidth != valid.width();
        if (crossed)
            size.setWidth(zinnorWidthForScreenFrame(valid));
        const QRectF area = QVZRWindowGeometry::movedInputArea(
            {.mouse = globalPosition,
             .grabOffset = m_tracking.grabOffset,
             .inputAreaSize = size,
             .validFrame = valid,
             .defaultHorizontalPosition = m_theme->numberForKey(QStringLiteral("windowDefaultHorizontalPosition")),
             .defaultVerticalPosition = m_theme->numberForKey(QStringLiteral("windowDefaultVerticalPosition")),
             .controlHeld = bool(modifiers & Qt::ControlModifier)});
        // The input area's top follows; the window keeps its height.
        if (crossed) {
            setFrame(QRectF(area.x(), area.y(), area.width(), m_tracking.startFrame.height()));
            update();
        } else {
            setFrameOrigin(area.topLeft());
        }
        m_endBeingMovedTimer.start();
    } else {
        setBeingResized(true);
        // Worked out from the frame at the press, not the current one, so rounding and limits do
        // not add up over the steps. The amount is positive to the left: a pointer going from 300
        // to 280 gives 20.
        setFrame(QVZRWindowGeometry::resizedFrame(
            {.frame = m_tracking.startFrame,
             .width = 0,
             .amount = m_tracking.startPosition.x() - globalPosition.x(),
             .edge = m_tracking.edge,
             .validFrame = valid,
             .minimumWidth = double(minimumWidth()),
             .themeMinimumWidth = m_theme->numberForKey(QStringLiteral("windowMinimumWidth")),
             .devicePixelRatio = devicePixelRatioF()}));
        QApplication::changeOverrideCursor(
            QVZRBackgroundView::cursor(m_backgroundView->resizeCursorForEdge(m_tracking.edge == Edge::Left)));
        m_endBeingResizedTimer.start();
    }
    m_tracking.dragged = true;
    m_tracking.previousValidWidth = valid.width();
}

void QVZRWindow::trackingMouseUp()
{
    if (!m_tracking.active)
        return;
    // The tracking is cleared before anything else is called, so code reached through singleClick
    // finds no drag in progress.
    const Tracking tracking = m_tracking;
    m_tracking = Tracking{};
    if (!tracking.dragged)
        singleClick();
    if (tracking.edge != Edge::None)
        QApplication::restoreOverrideCursor();
    // A plain click leaves the stored frame as it was.
    if (tracking.dragged)
        saveWindowFrameToUserDefaults();
    // The states end now, so the timers must not fire later.
    m_endBeingMovedTimer.stop();
    m_endBeingResizedTimer.stop();
    setBeingMoved(false);
    setBeingResized(false);
}

void QVZRWindow::singleClick()
{
    // A click on the window while text is being typed ends the text input and does nothing more.
    if (isTextInputInProgress()) {
        detachTextInputHandler();
        return;
    }
    raise();
    activateWindow();
}

// ----------------------------------------------------------------------
// Drags over the main window: the window accepts those that carry a
// registered type, asks its controller for the operation to show and hands
// it the drop. A drag that started in Zinnor itself is passed on marked as
// such (the controller refuses it); the controller's generic operation is a
// copy for Qt, and a move is never answered.

namespace {

QVZRDraggingInfo draggingInfo(const QDropEvent &event)
{
    QVZRDraggingInfo info;
    info.mimeData = event.mimeData();
    info.locationInWindow = event.position();
    info.fromApplication = QVZRItemListTableView::isDragFromApplication(event);
    return info;
}

// Tells Qt the operation: its drop action when the source allows it, else
// a copy or a link that it allows; nothing else.
void answer(QDropEvent &event, int operation)
{
    const Qt::DropAction wanted = QVZRDraggingInfo::dropActionForOperation(operation);
    if (wanted == Qt::IgnoreAction) {
        event.ignore();
        return;
    }
    const Qt::DropActions possible = event.possibleActions();
    // The order is the preference: if a link is wanted but the source allows only a copy, the copy
    // is answered.
    for (const Qt::DropAction action : {wanted, Qt::CopyAction, Qt::LinkAction}) {
        if (possible & action) {
            event.setDropAction(action);
            event.accept();
            return;
        }
    }
    event.ignore();
}

} // namespace

void QVZRWindow::registerForDraggedTypes(const QStringList &pasteboardTypes)
{
    m_draggedTypes.clear();
    for (const QString &type : pasteboardTypes) {
        const QString mimeType = QVMimeTypeForPasteboardType(type);
        // Several pasteboard types can map to one MIME type, which is kept once. An empty list
        // turns drops off altogether.
        if (!m_draggedTypes.contains(mimeType))
            m_draggedTypes.append(mimeType);
    }
    setAcceptDrops(!m_draggedTypes.isEmpty());
}

void QVZRWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    const bool registered = data
        && std::any_of(m_draggedTypes.cbegin(), m_draggedTypes.cend(),
                       [data](const QString &type) { return data->hasFormat(type); });
    if (!registered || !m_delegate) {
        // Ignoring the enter event keeps Qt from sending the moves and the drop of this drag, so
        // the later handlers need not check the types again.
        event->ignore();
        return;
    }
    answer(*event, m_delegate->draggingEntered(draggingInfo(*event)));
}

void QVZRWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_delegate) {
        event->ignore();
        return;
    }
    answer(*event, m_delegate->draggingUpdated(draggingInfo(*event)));
}

void QVZRWindow::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (m_delegate)
        m_delegate->draggingExited();
    event->accept();
}

void QVZRWindow::dropEvent(QDropEvent *event)
{
    if (!m_delegate) {
        event->ignore();
        return;
    }
    const QVZRDraggingInfo info = draggingInfo(*event);
    // Asked once more at the drop, since the place may have changed since the last move. With no
    // operation, performDragOperation is not called.
    const int operation = m_delegate->draggingUpdated(info);
    const bool taken = operation != QVZRDraggingInfo::None && m_delegate->performDragOperation(info);
    if (taken)
        answer(*event, operation);
    else
        event->ignore();
    // Sent whether or not the drop was taken, so the controller can end its drag state either way.
    m_delegate->draggingEnded();
}

} // namespace zinnor

#include "moc_QVZRWindow.cpp"
