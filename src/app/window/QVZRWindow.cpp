// The main window: set-up, placement, height and the result list, the theme,
// and what it passes on to the input area.
#include "QVZRWindow.h"

#include "QVMouseUpEventMonitor.h"
#include "QVNotificationCenter.h"
#include "QVScreens.h"
#include "QVSystemAlert.h"
#include "QVUserDefaults.h"
#include "QVX11RawInput.h"
#include "QVZRAppLogging.h"
#include "QVZRApplicationKeyUp.h"
#include "QVZRBackgroundView.h"
#include "QVZRIndexingRule.h"
#include "QVZRInputAreaView.h"
#include "QVZRItemListTableView.h"
#include "QVZRItemListViewController.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRSystemStatusBar.h"
#include "QVZRTextInputHandler.h"
#include "QVZRTextInputTextField.h"
#include "QVZRTheme.h"
#include "QVZRThemeAppearance.h"
#include "QVZRThemesRule.h"
#include "QVZRWindowDelegate.h"
#include "QVZRWindowItemListDelegate.h"
#include "QVZRWindowResizeHandle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {

const QString kShowsOnMainScreen = QStringLiteral("ZinnorWindowShowsOnMainScreen");
const QString kLastScreenID = QStringLiteral("ZinnorWindowLastScreenID");
const QString kWindowWidth = QStringLiteral("ZinnorWindowWidth");
const QString kHorizontalPosition = QStringLiteral("ZinnorHorizontalPosition");
const QString kVerticalPosition = QStringLiteral("ZinnorVerticalPosition");
const QString kRemoveRoundedCorners = QStringLiteral("RemoveRoundedCornersOnScreenEdges");
const QString kNonactivatingMode = QStringLiteral("NonactivatingMode");
const QString kAutohide = QStringLiteral("Autohide");

QVUserDefaults &defaults()
{
    return QVUserDefaults::standardUserDefaults();
}

bool nonactivatingFlag = true;

} // namespace

// ----------------------------------------------------------------------
// Class set-up.

void QVZRWindow::registerDefaults()
{
    static const bool registered = [] {
        defaults().registerDefaults({{kShowsOnMainScreen, true}});
        const QVariant mode = defaults().objectForKey(kNonactivatingMode);
        nonactivatingFlag = mode.isValid() ? mode.toBool() : true;
        return true;
    }();
    Q_UNUSED(registered)
}

bool QVZRWindow::isNonactivatingPanel()
{
    registerDefaults();
    return nonactivatingFlag;
}

QVZRWindow::QVZRWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint)
    , m_animation(*this)
{
    registerDefaults();
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("ZinnorWindow"));
    setWindowTitle(QStringLiteral("Zinnor"));
    setFocusPolicy(Qt::NoFocus);
    winId();
    setProperty(QVNonActivatingPanelProperty, nonactivatingFlag);
    if (windowHandle())
        windowHandle()->setProperty(QVNonActivatingPanelProperty, nonactivatingFlag);

    m_backgroundView = new QVZRBackgroundView(this);
    m_inputAreaView = new QVZRInputAreaView(m_backgroundView);
    m_inputAreaView->setObjectName(QStringLiteral("InputArea"));
    m_leftHandle = new QVZRWindowResizeHandle(this, QVZRWindowGeometry::Edge::Left);
    m_rightHandle = new QVZRWindowResizeHandle(this, QVZRWindowGeometry::Edge::Right);
    connect(m_backgroundView, &QVZRBackgroundView::shapeDidChange, this, &QVZRWindow::updateWindowMask);

    m_delegate = QVZRWindowDelegate::delegateForWindow(*this);
    QVZRItemListViewControllerDelegate *listDelegate = m_delegate->itemListViewControllerDelegate();
    if (!listDelegate) {
        m_defaultItemListDelegate = std::make_unique<QVZRWindowItemListDelegate>(*this);
        listDelegate = m_defaultItemListDelegate.get();
    }
    m_itemListViewController = std::make_unique<QVZRItemListViewController>(listDelegate);
    m_itemListViewController->setItemListManager(m_delegate->itemListManager());
    m_itemListViewController->tableView()->hide();

    for (QTimer *timer : {&m_orderOutTimer, &m_orderOutAfterMouseUpTimer, &m_delayedItemListOpening,
                          &m_endBeingMovedTimer, &m_endBeingResizedTimer})
        timer->setSingleShot(true);
    connect(&m_orderOutTimer, &QTimer::timeout, this, &QVZRWindow::qvOrderOut);
    connect(&m_orderOutAfterMouseUpTimer, &QTimer::timeout, this, &QVZRWindow::orderOut);
    connect(&m_delayedItemListOpening, &QTimer::timeout, this, &QVZRWindow::openItemList);
    m_endBeingMovedTimer.setInterval(100);
    m_endBeingResizedTimer.setInterval(100);
    connect(&m_endBeingMovedTimer, &QTimer::timeout, this, [this] { setBeingMoved(false); });
    connect(&m_endBeingResizedTimer, &QTimer::timeout, this, [this] { setBeingResized(false); });
    m_keyboardInputSourceCheckTimer.setInterval(500);
    connect(&m_keyboardInputSourceCheckTimer, &QTimer::timeout, this, &QVZRWindow::pollSelectedKeyboardInputSource);

    setThemeWithOptions(preferredTheme(), false, false, false);
    defaults().observe(kAutohide, this, [this] { autohideDidChange(); });
    defaults().observe(kNonactivatingMode, this, [this] { nonactivatingModeDidChange(); });
    defaults().observe(QVZRTheme::themeDefaultsKey(), this, [this] { setTheme(preferredTheme()); });
    defaults().observe(QVZRTheme::themeAppearanceDefaultsKey(), this, [this] { setTheme(preferredTheme()); });
    QVNotificationCenter::defaultCenter().addObserver(
        QVZRIndexingRuleItemsDidChangeNotification, this,
        [this](const QVNotification &notification) { ruleItemsDidChange(notification.object); });
    QVMouseUpEventMonitor::defaultMonitor().addObserver(this,
                                                        [this](const QVNotification &) { mouseButtonReleased(); });
    m_connections.push_back(connect(&QVZRSystemStatusBar::sharedInstance(),
                                    &QVZRSystemStatusBar::screensWithVisibleSystemStatusBarChanged, this,
                                    &QVZRWindow::updateRoundedCorners));
    if (windowHandle())
        connect(windowHandle(), &QWindow::screenChanged, this, &QVZRWindow::windowDidChangeScreen);
    qApp->installEventFilter(this);

    orderOutWithAnimation(0);
    m_inputAreaView->setFocus(Qt::OtherFocusReason);
    themeDidChange(false, false, false);
    restoreWindowFrameFromUserDefaults();
}

QVZRWindow::~QVZRWindow()
{
    qApp->removeEventFilter(this);
    QVMouseUpEventMonitor::defaultMonitor().removeObserver(this);
    QVNotificationCenter::defaultCenter().removeObserver(this);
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
    if (!screen)
        screen = preferredScreen();
    return screen ? environment().validFrame(screen) : QRectF();
}

QRectF QVZRWindow::validScreenFrameAtPoint(const QPointF &point) const
{
    QScreen *screen = QGuiApplication::screenAt(point.toPoint());
    return screen ? environment().validFrame(screen) : QRectF();
}

QScreen *QVZRWindow::currentScreen() const
{
    if (QScreen *screen = QGuiApplication::screenAt(geometry().center()))
        return screen;
    return windowHandle() ? windowHandle()->screen() : QWidget::screen();
}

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
    return id ? screenWithDisplayID(id) : nullptr;
}

void QVZRWindow::windowDidChangeScreen()
{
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
    return QVZRWindowGeometry::relativePosition(
        defaults().objectForKey(kHorizontalPosition), defaults().objectForKey(kVerticalPosition),
        m_theme->numberForKey(QStringLiteral("windowDefaultHorizontalPosition")),
        m_theme->numberForKey(QStringLiteral("windowDefaultVerticalPosition")));
}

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
    return QRectF(m_inputAreaView->mapTo(this, QPoint(0, 0)) + geometry().topLeft(), QSizeF(m_inputAreaView->size()));
}

void QVZRWindow::updateLocationOnScreen()
{
    setFrameOrigin(proposedInputAreaFrameOnScreen().topLeft());
}

void QVZRWindow::restoreWindowFrameFromUserDefaults()
{
    setFrame(proposedInputAreaFrameOnScreen());
}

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

void QVZRWindow::updateRoundedCorners()
{
    QScreen *screen = currentScreen();
    unsigned options = 15;
    if (screen && defaults().boolForKey(kRemoveRoundedCorners))
        options = QVZRWindowGeometry::roundedCornerOptions(frameRect(), validFrameForScreen(screen),
                                                           environment().screenShowsFullscreenWindow(screen));
    m_backgroundView->setRoundedCornerOptions(options);
}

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
    if (m_animation.isSliding())
        m_animation.retargetSlide(m_animation.slideTargetY());
}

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

void QVZRWindow::updateInputAreaViewHeight()
{
    const int height = int(m_theme->numberForKey(QStringLiteral("inputAreaHeight")));
    if (height != m_inputAreaView->height())
        m_inputAreaView->setGeometry(0, 0, width(), height);
}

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
    if (newFrame == frame)
        return;
    setFrame(newFrame);
    if (display)
        update();
}

void QVZRWindow::openItemListAfterDelay(double delay)
{
    m_delayedItemListOpening.stop();
    QVZRApplicationKeyUp::sharedInstance().setKeyUpInvocation(nullptr);
    QVNotificationCenter::defaultCenter().post(itemListWillOpenNotification(), this);
    if (delay == 0) {
        openItemList();
    } else if (delay > 0) {
        m_delayedItemListOpening.start(int(delay * 1000));
    } else {
        const QPointer<QVZRWindow> window(this);
        QVZRApplicationKeyUp::sharedInstance().setKeyUpInvocation([window] {
            if (window)
                window->openItemList();
        });
    }
}

void QVZRWindow::openItemList()
{
    if (isItemListOpen() || m_itemListViewController->numberOfRows() < 1)
        return;
    QVZRItemListTableView *table = m_itemListViewController->tableView();
    table->setParent(m_backgroundView);
    table->show();
    m_leftHandle->raise();
    m_rightHandle->raise();
    m_backgroundView->invalidateCachedImage();
    updateWindowHeightAndDisplay(true);
    QVNotificationCenter::defaultCenter().post(itemListDidOpenNotification(), this);
}

void QVZRWindow::closeItemList()
{
    m_delayedItemListOpening.stop();
    if (!isItemListOpen())
        return;
    QVZRItemListTableView *table = m_itemListViewController->tableView();
    table->hide();
    table->setParent(nullptr);
    m_backgroundView->invalidateCachedImage();
    updateWindowHeightAndDisplay(true);
    QVNotificationCenter::defaultCenter().post(itemListDidCloseNotification(), this);
}

bool QVZRWindow::isItemListOpen() const
{
    return m_itemListViewController && m_itemListViewController->tableView()->parentWidget() == m_backgroundView;
}

// ----------------------------------------------------------------------
// Theme.

std::shared_ptr<QVZRTheme> QVZRWindow::preferredTheme() const
{
    return QVZRTheme::preferredThemeForAppearance(QVZRThemeAppearance::systemAppearanceIsDark());
}

void QVZRWindow::setTheme(std::shared_ptr<QVZRTheme> theme)
{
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
    if (theme && theme == m_theme)
        return;
    if (!theme)
        theme = QVZRTheme::baseTheme();
    if (!theme) {
        qCWarning(lcApp) << "Error: Base theme not found";
        return;
    }
    if (m_theme)
        m_theme->setWindow(nullptr);
    m_theme = std::move(theme);
    m_theme->setWindow(windowHandle());
    themeDidChange(display, setDefaultWidth, setDefaultPosition);
}

void QVZRWindow::themeDidChange(bool display, bool setDefaultWidth, bool setDefaultPosition)
{
    m_inputAreaView->setTheme(m_theme);
    updateInputAreaViewHeight();
    m_backgroundView->themeDidChange();
    m_itemListViewController->setTheme(m_theme);
    m_itemListViewController->themeDidChange();
    if (setDefaultPosition) {
        defaults().removeObjectForKey(kHorizontalPosition);
        defaults().removeObjectForKey(kVerticalPosition);
    }
    updateLocationOnScreen();
    updateWindowHeightAndDisplay(false);
    if (setDefaultWidth)
        resizeTo(m_theme->numberForKey(QStringLiteral("windowDefaultWidth")));
    m_inputAreaView->themeDidChange();
    layoutChildren();
    if (display)
        update();
}

void QVZRWindow::ruleItemsDidChange(const void *object)
{
    const auto *rule = static_cast<const QVZRIndexingRule *>(object);
    if (!rule || !dynamic_cast<const QVZRThemesRule *>(rule))
        return;
    m_theme->synchronize();
    themeDidChange(true, false, false);
}

// ----------------------------------------------------------------------
// Passed on to the input area.

QRectF QVZRWindow::iconFrame() const
{
    if (!m_inputAreaView)
        return {};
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

bool QVZRWindow::attachTextInputHandler(std::shared_ptr<QVZRTextInputHandler> handler)
{
    QVZRItemListManager *manager = m_delegate->itemListManager();
    if (manager && manager->isShowingTextInputResult()) {
        // The result stays in the list while the handler changes.
        const QVZRItemListManager::ItemList items = manager->items();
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
    m_inputAreaView->setAbbreviationSearchState((m_delegate->isCollectingAbbreviations() ? 1 : 0)
                                                + (m_showsSubsearchIndication ? 2 : 0));
}
