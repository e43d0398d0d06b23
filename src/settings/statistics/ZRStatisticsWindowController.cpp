/*
 * Runs the statistics window: three pages lie side by side on a strip, and moving the strip behind
 * a fixed clip turns the pages. Changes in the habits store recompute the texts and pass fresh
 * data to the page views. Tabs, arrow keys and the wheel all end in a new current page, and a
 * page's content is made visible once the strip has come to rest. Sharing puts the views into
 * their final look for a moment, stacks grabs of the pages into one picture, and writes it to a
 * file that is then mailed, copied or kept.
 */
#include "ZRStatisticsWindowController.h"

#include "QVAlert.h"
#include "QVAppearance.h"
#include "QVApplicationLists.h"
#include "QVCacheManager.h"
#include "QVZRHabitsStore.h"
#include "QVZRHelpManager.h"
#include "QVZRTooltipMatrix.h"
#include "ZRStatisticsData.h"
#include "ZRStatisticsGeometry.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPropertyAnimation>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zinnor {

// The order is the page index used throughout: headings, tab titles and contentViewOfPage follow
// it and must change together with it.
const QStringList ZRStatisticsWindowController::PageIdentifiers{
    QStringLiteral("powersTab"), QStringLiteral("featuresTab"), QStringLiteral("invocationsTab")};

namespace {

// The pointer clears itself when the window is deleted on closing, so the next request builds a
// new window instead of returning a dangling one.
QPointer<ZRStatisticsWindowController> sharedController;

constexpr int WindowWidth = 1000;
constexpr int WindowHeight = 720;
// Used for the blurred strip and the button bar, and as the bottom margin that keeps the first and
// last page above them.
constexpr int TabBarHeight = 56;

QLabel *label(const QString &text, double pointSize, const QColor &color, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setFont(ZRStatisticsContentView::statisticsFont(pointSize));
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, color);
    result->setPalette(palette);
    result->setAlignment(Qt::AlignCenter);
    return result;
}

// The hairline under a page's heading.
QFrame *titleLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(187, 187, 187));
    line->setPalette(palette);
    return line;
}

// The effect is created on first use and owned by the widget afterwards. The two fade functions
// below do nothing on a widget without one, so a widget has to pass through here before it can
// fade.
void setOpacity(QWidget *widget, double opacity)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// A widget without an effect is painted fully, hence 1.
double opacityOf(QWidget *widget)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// Waits for the delay, then raises the opacity to 1 within a second. The effect is looked up when
// the timer fires, not when it is set, so an effect replaced or removed in between is not touched.
void fadeIn(QWidget *widget, int delayMilliseconds)
{
    QPointer<QWidget> target(widget);
    QTimer::singleShot(delayMilliseconds, widget, [target] {
        if (!target)
            return;
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(target->graphicsEffect());
        if (!effect)
            return;
        auto *animation = new QPropertyAnimation(effect, "opacity", effect);
        animation->setDuration(1000);
        animation->setEasingCurve(QEasingCurve::InCubic);
        // With no start value the animation begins at the opacity of that moment.
        animation->setEndValue(1.0);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

// Fades from the current opacity, because no start value is set; a pointer that leaves during the
// fade-in turns the fade round without a jump.
void fadeShareButton(QWidget *button, double opacity)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(button->graphicsEffect());
    if (!effect)
        return;
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(250);
    animation->setEndValue(opacity);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The clock drawn left of the time saved.
QPixmap timeSavedIcon()
{
    constexpr int Size = 28;
    const qreal ratio = qApp->devicePixelRatio();
    // The pixmap has device pixels while the drawing below uses logical ones: at a ratio of 2 it
    // is 56 pixels wide and still drawn as 28.
    QPixmap pixmap(QSize(Size, Size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(56, 56, 56), 2.0, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const QRectF face(2, 2, Size - 4, Size - 4);
    painter.drawEllipse(face);
    const QPointF centre = face.center();
    // The face is 24 wide, so the upright hand is about 7.7 long and the level one about 5.8.
    painter.drawLine(centre, centre + QPointF(0, -face.height() * 0.32));
    painter.drawLine(centre, centre + QPointF(face.width() * 0.24, 0));
    return pixmap;
}

} // namespace

// Blurs a picture by rendering it through a graphics scene, since the blur effect works on scene
// items and not on images. The scene owns the item and the item owns the effect, so both go when
// the function returns.
QImage ZRStatisticsTabControlOverlay::blurred(const QImage &image, qreal radius)
{
    if (image.isNull())
        return image;
    QGraphicsScene scene;
    auto *item = new QGraphicsPixmapItem(QPixmap::fromImage(image));
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(radius);
    blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(blur);
    scene.addItem(item);
    // White under the picture, as the window's ground, so the edges do not
    // fade to transparent.
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(image.devicePixelRatio());
    result.fill(Qt::white);
    QPainter painter(&result);
    // Source and target are the same logical rectangle, which keeps the scale at 1: an image of
    // 2000 by 112 pixels at ratio 2 is rendered as 1000 by 56.
    const QRectF bounds(QPointF(0, 0), image.deviceIndependentSize());
    scene.render(&painter, bounds, bounds);
    return result;
}

ZRStatisticsTabControlOverlay::ZRStatisticsTabControlOverlay(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    setObjectName(QStringLiteral("tabControlOverlayView"));
    // Clicks pass through the strip. Qt applies this attribute to children as well, which is why
    // the tab buttons live in a widget of their own and not in this one.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Renders the part of the content that lies under the strip and blurs it. The content must be a
// descendant of the strip's parent for the mapping to hold, and must not contain the strip itself,
// or rendering it would paint the strip again from within its own painting.
QImage ZRStatisticsTabControlOverlay::picture() const
{
    if (!m_content)
        return {};
    // The strip's rectangle is moved into the content's coordinates and cut to the content, so an
    // overlap of nothing yields a null image.
    const QRect area = QRect(m_content->mapFrom(parentWidget(), pos()), size()) & m_content->rect();
    if (area.isEmpty())
        return {};
    QImage content(area.size() * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    content.setDevicePixelRatio(devicePixelRatio());
    content.fill(Qt::white);
    // The empty target offset puts the area's top left corner at the image's origin.
    m_content->render(&content, QPoint(), QRegion(area));
    return blurred(content, BlurRadius);
}

void ZRStatisticsTabControlOverlay::paintEvent(QPaintEvent *)
{
    // What scrolls or slides beneath the tab buttons shows through blurred.
    // Whenever the content under the strip repaints, the strip above it
    // repaints too, so the picture follows the content.
    QPainter painter(this);
    // The ground stays white where the picture is null or smaller than the strip.
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(QPoint(0, 0), picture());
}

// Creates the window on the first call, or on the first one after it was closed. Deleting on close
// is set here and not in the constructor, so a controller made directly keeps the lifetime its
// maker gives it.
ZRStatisticsWindowController *ZRStatisticsWindowController::sharedInstance()
{
    if (!sharedController) {
        sharedController = new ZRStatisticsWindowController(QVZRHabitsStore::sharedStore());
        sharedController->setAttribute(Qt::WA_DeleteOnClose);
    }
    return sharedController;
}

// Asks without creating the window, unlike sharedInstance.
bool ZRStatisticsWindowController::hasSharedInstance()
{
    return !sharedController.isNull();
}

// The day comes from a function so that a caller can supply its own; an empty one falls back to
// the system date. The pages are built before the first updates, because these write straight into
// the labels and views.
ZRStatisticsWindowController::ZRStatisticsWindowController(QVZRHabitsStore &store, std::function<QDate()> today,
                                                           QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_store(store)
    , m_today(today ? std::move(today) : [] { return QDate::currentDate(); })
{
    setObjectName(QStringLiteral("ZRStatisticsWindow"));
    setWindowTitle(ZRStatisticsData::localized(QStringLiteral("Statistics")));
    setAutoFillBackground(true);
    QVAppearance::followWithWindowColor(this, Qt::white);
    setFixedSize(WindowWidth, WindowHeight);
    setFocusPolicy(Qt::StrongFocus);

    buildPages();

    // The feature list and the powers are both computed from the same counter, so one signal
    // refreshes both.
    connect(&store, &QVZRHabitsStore::featureAccessCountDidChange, this, [this] {
        updateFeatureList();
        updatePowers();
    });
    connect(&store, &QVZRHabitsStore::invocationCountDidChange, this, [this] { updateInvocations(); });

    updateFeatureList();
    updatePowers();
    updateInvocations();
    m_featureScrollView->verticalScrollBar()->setValue(0);
    // Without animation this also runs pageDidBecomeCurrent, which makes the first page's content
    // visible.
    switchToPage(0, false);
}

ZRStatisticsWindowController::~ZRStatisticsWindowController() = default;

// Creates the widgets once; the update methods then only change their contents. Creation order
// matters for stacking: the overlay comes after the clip and the tab bar after the overlay, so
// that the blur covers the pages and the dots lie on the blur.
void ZRStatisticsWindowController::buildPages()
{
    m_clip = new QWidget(this);
    // The pages reach under the tab buttons, where they show blurred.
    m_clip->setGeometry(0, 0, WindowWidth, WindowHeight);
    m_strip = new QWidget(m_clip);
    m_slide = new QPropertyAnimation(m_strip, "pos", this);
    m_slide->setDuration(300);
    m_slide->setEasingCurve(QEasingCurve::InOutCubic);
    // Stopping a slide midway does not emit this signal, so an interrupted slide leaves the
    // visibility to the move that replaces it.
    connect(m_slide, &QPropertyAnimation::finished, this, [this] { pageDidBecomeCurrent(); });

    const QStringList headings{QStringLiteral("Your Keyboard Powers"), QStringLiteral("Features"),
                               QStringLiteral("Activations")};
    for (int i = 0; i < 3; ++i) {
        auto *page = new QWidget(m_strip);
        page->setObjectName(PageIdentifiers[i]);
        page->setAutoFillBackground(true);
        // The casts to a vertical layout further down rely on this type.
        auto *layout = new QVBoxLayout(page);
        // The feature list scrolls on under the tab buttons; the other pages
        // end above them.
        layout->setContentsMargins(0, 24, 0, i == 1 ? 0 : TabBarHeight);
        layout->setSpacing(12);
        auto *heading = label(ZRStatisticsData::localized(headings[i]), 26, QColor(56, 56, 56), page);
        layout->addWidget(heading);
        layout->addWidget(titleLine(page));
        m_headings.append(heading);
        m_pages.append(page);
    }

    // Powers: the hero title over the rings.
    auto *powers = static_cast<QVBoxLayout *>(m_pages[0]->layout());
    m_heroHeading
        = label(ZRStatisticsData::localized(QStringLiteral("You are")), 14, QColor(138, 138, 138), m_pages[0]);
    m_heroTitleLabel = label(QString(), 30, Qt::black, m_pages[0]);
    m_heroSubtitle = label(QString(), 14, QColor(96, 96, 96), m_pages[0]);
    for (QWidget *widget : {m_heroHeading, m_heroTitleLabel, m_heroSubtitle}) {
        // Starts the titles hidden and gives each the effect that fadeIn needs later.
        setOpacity(widget, 0);
        powers->addWidget(widget);
    }
    m_powersContentView = new ZRStatisticsContentPowersView(m_pages[0]);
    powers->addWidget(m_powersContentView, 1);

    // Features: the time saved over the scrolling list.
    auto *features = static_cast<QVBoxLayout *>(m_pages[1]->layout());
    m_timeSaveDetails = label(QString(), 14, QColor(138, 138, 138), m_pages[1]);
    // The clock and the total, centred as a group.
    m_timeSaveRow = new QWidget(m_pages[1]);
    m_timeSaveCount = label(QString(), 30, Qt::black, m_timeSaveRow);
    m_timeSaveCountIcon = new QLabel(m_timeSaveRow);
    m_timeSaveCountIcon->setObjectName(QStringLiteral("featuresTimeSaveCountIcon"));
    m_timeSaveCountIcon->setPixmap(timeSavedIcon());
    m_timeSaveCountIcon->setFixedSize(m_timeSaveCountIcon->sizeHint());
    // The row has no layout of its own, so its height is fixed to the taller of its two children.
    m_timeSaveRow->setFixedHeight(std::max(m_timeSaveCount->sizeHint().height(), m_timeSaveCountIcon->height()));
    // The children are placed by hand; the filter lets layoutTimeSaved run again whenever the row
    // is resized.
    m_timeSaveRow->installEventFilter(this);
    features->addWidget(m_timeSaveDetails);
    features->addWidget(m_timeSaveRow);
    m_featureScrollView = new QScrollArea(m_pages[1]);
    m_featureScrollView->setFrameShape(QFrame::NoFrame);
    // Scrolled by the wheel; the arrow keys turn the pages.
    m_featureScrollView->setFocusPolicy(Qt::NoFocus);
    m_featureScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_featureScrollView->setWidgetResizable(true);
    m_featureScrollView->setBackgroundRole(QPalette::Base);
    // Created without a parent because the scroll area takes ownership in setWidget.
    m_featuresContentView = new ZRStatisticsContentFeatureListView;
    m_featuresContentView->setDelegate(this);
    m_featureScrollView->setWidget(m_featuresContentView);
    features->addWidget(m_featureScrollView, 1);

    // Activations: the average over the graph.
    auto *invocations = static_cast<QVBoxLayout *>(m_pages[2]->layout());
    m_invocationsPerDay = label(QString(), 16, QColor(96, 96, 96), m_pages[2]);
    invocations->addWidget(m_invocationsPerDay);
    m_invocationContentView = new ZRStatisticsContentInvocationView(m_pages[2]);
    invocations->addWidget(m_invocationContentView, 1);

    // The tab buttons over the bottom of the pages, on a blurred strip.
    m_tabControlOverlay = new ZRStatisticsTabControlOverlay(m_clip, this);
    m_tabControlOverlay->setGeometry(0, WindowHeight - TabBarHeight, WindowWidth, TabBarHeight);
    auto *tabBar = new QWidget(this);
    tabBar->setGeometry(0, WindowHeight - TabBarHeight, WindowWidth, TabBarHeight);
    auto *tabLayout = new QHBoxLayout(tabBar);
    tabLayout->addStretch(1);
    // One dot per page; resting on a dot names its page.
    m_tabs = new QVZRTooltipMatrix(tabBar);
    m_tabs->setMatrixSize(1, 3);
    m_tabs->setCellSize(QSize(12, 12));
    m_tabs->setIntercellSpacing(QSize(12, 0));
    const QStringList tabTitles{QStringLiteral("Powers"), QStringLiteral("Features"), QStringLiteral("Activations")};
    for (int i = 0; i < 3; ++i)
        m_tabs->setCellTitle(0, i, ZRStatisticsData::localized(tabTitles[i]));
    // Taken after the matrix, cell size and spacing are set, as the size hint depends on them.
    m_tabs->setFixedSize(m_tabs->sizeHint());
    tabLayout->addWidget(m_tabs);
    tabLayout->addStretch(1);
    connect(m_tabs, &QVZRTooltipMatrix::cellClicked, this, [this](int, int column) { switchToPage(column); });

    m_shareButton = new QToolButton(this);
    m_shareButton->setObjectName(QStringLiteral("shareButton"));
    m_shareButton->setText(ZRStatisticsData::localized(QStringLiteral("Share")));
    m_shareButton->setAutoRaise(true);
    // It shows under the pointer and is clicked; the keys stay with the
    // window, whose arrow keys a focused button would take.
    m_shareButton->setFocusPolicy(Qt::NoFocus);
    m_shareButton->move(WindowWidth - 90, 16);
    m_shareButton->raise();
    // Hidden but still present, with the effect in place that enterEvent, leaveEvent and
    // showWindow fade.
    setOpacity(m_shareButton, 0);
    buildShareMenu();

    layoutStrip();
}

// Places page i at i page widths and moves the strip back by the current page: at a width of 1000,
// page 2 lies at 2000 and the strip at -2000.
void ZRStatisticsWindowController::layoutStrip()
{
    const QSize pageSize = m_clip->size();
    m_strip->resize(pageSize.width() * 3, pageSize.height());
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setGeometry(i * pageSize.width(), 0, pageSize.width(), pageSize.height());
    m_strip->move(-m_page * pageSize.width(), 0);
}

void ZRStatisticsWindowController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutStrip();
}

void ZRStatisticsWindowController::showWindow()
{
    show();
    raise();
    activateWindow();
    // A hint that the button is there: shown at once, then faded out unless
    // the pointer is over the window.
    if (geometry().contains(QCursor::pos())) {
        fadeShareButton(m_shareButton, 1);
    } else {
        setOpacity(m_shareButton, 1);
        fadeShareButton(m_shareButton, 0);
    }
}

// An index outside the three pages gives null, which the callers check before use.
ZRStatisticsContentView *ZRStatisticsWindowController::contentViewOfPage(int index) const
{
    switch (index) {
    case 0:
        return m_powersContentView;
    case 1:
        return m_featuresContentView;
    case 2:
        return m_invocationContentView;
    default:
        return nullptr;
    }
}

// Selects the tab, then slides or jumps the strip to the page. An index out of range is clamped,
// so the left arrow on the first page and the right arrow on the last stay where they are. The new
// page counts as current from the start of the slide, but its content is made visible only at the
// end.
void ZRStatisticsWindowController::switchToPage(int index, bool animate)
{
    index = std::clamp(index, 0, int(m_pages.size()) - 1);
    m_tabs->selectCellAtRow(0, index);
    // Compared before m_page is overwritten on the next line.
    const bool changed = index != m_page;
    m_page = index;
    const QPoint target(-index * m_clip->width(), 0);
    m_slide->stop();
    // Selecting the current page again puts the strip exactly in place at once, even if it was
    // still sliding there.
    if (!animate || !changed) {
        m_strip->move(target);
        pageDidBecomeCurrent();
        return;
    }
    // The page being left stops its animations while it slides away.
    for (int i = 0; i < m_pages.size(); ++i) {
        if (ZRStatisticsContentView *view = contentViewOfPage(i); view && i != index)
            view->setIsContentVisible(false);
    }
    // Starting from where the strip is now lets a second key press during a slide carry on without
    // a jump.
    m_slide->setStartValue(m_strip->pos());
    m_slide->setEndValue(target);
    m_slide->start();
}

// Makes the current page's content visible and the others' not. It runs when the strip has
// arrived, either from the slide's finished signal or directly after a jump.
void ZRStatisticsWindowController::pageDidBecomeCurrent()
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (ZRStatisticsContentView *view = contentViewOfPage(i))
            view->setIsContentVisible(i == m_page);
    }
}

void ZRStatisticsWindowController::keyPressEvent(QKeyEvent *event)
{
    // Every other key is swallowed: the window has nothing else to type into.
    if (event->key() == Qt::Key_Left)
        switchToPage(m_page - 1);
    else if (event->key() == Qt::Key_Right)
        switchToPage(m_page + 1);
    else if (event->matches(QKeySequence::Close))
        close();
    // Accepting ends the event here, so it does not travel on to a parent.
    event->accept();
}

// Turns horizontal scrolling into page changes in two ways. Events without a phase count notches;
// events with phases drag the strip along and settle it when the fingers lift. Between begin and
// end m_swipe holds the distance dragged, and while it is empty updates are ignored.
void ZRStatisticsWindowController::wheelEvent(QWheelEvent *event)
{
    const QPoint pixels = event->pixelDelta();
    // Without pixel deltas the angle, given in eighths of a degree, stands in as degrees: 120
    // becomes 15 pixels.
    const double dx = pixels.isNull() ? event->angleDelta().x() / 8.0 : pixels.x();
    if (event->phase() == Qt::NoScrollPhase) {
        // A mouse's horizontal wheel: one page per notch.
        m_wheelNotches += event->angleDelta().x() / 120.0;
        if (std::abs(m_wheelNotches) >= 1) {
            switchToPage(m_page + (m_wheelNotches < 0 ? 1 : -1));
            m_wheelNotches = 0;
        }
        event->accept();
        return;
    }
    const int width = m_clip->width();
    switch (event->phase()) {
    case Qt::ScrollBegin:
        // A running slide would fight the fingers over the strip's position. The page's content is
        // also switched off until the strip has settled again.
        m_slide->stop();
        m_swipe = 0;
        if (ZRStatisticsContentView *view = contentViewOfPage(m_page))
            view->setIsContentVisible(false);
        break;
    case Qt::ScrollUpdate:
    case Qt::ScrollMomentum:
        // The end of the gesture empties m_swipe, so momentum events arriving after it no longer
        // move the strip.
        if (!m_swipe)
            break;
        // The strip follows the fingers, not past the first or last page.
        *m_swipe = std::clamp(*m_swipe + dx, -double((m_pages.size() - 1 - m_page) * width), double(m_page * width));
        m_strip->move(int(-m_page * width + *m_swipe), 0);
        break;
    case Qt::ScrollEnd: {
        if (!m_swipe)
            break;
        const double distance = *m_swipe;
        m_swipe.reset();
        int target = m_page;
        // A quarter of the width decides: at 1000, a drag of -300 from page 0 goes on to page 1,
        // while -200 slides back. However long the drag, the target is at most one page away.
        if (distance < -width / 4.0)
            target = m_page + 1;
        else if (distance > width / 4.0)
            target = m_page - 1;
        // Settle from where the fingers left the strip.
        target = std::clamp(target, 0, int(m_pages.size()) - 1);
        m_tabs->selectCellAtRow(0, target);
        m_page = target;
        m_slide->setStartValue(m_strip->pos());
        m_slide->setEndValue(QPoint(-target * width, 0));
        // Runs even when the target is the page that was left, since the slide's end is what
        // switches its content on again.
        m_slide->start();
        break;
    }
    default:
        break;
    }
    event->accept();
}

void ZRStatisticsWindowController::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    fadeShareButton(m_shareButton, 1);
}

void ZRStatisticsWindowController::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    fadeShareButton(m_shareButton, 0);
}

void ZRStatisticsWindowController::closeEvent(QCloseEvent *event)
{
    // Keeps the slide from finishing after the close and switching a page's content on again.
    m_slide->stop();
    QWidget::closeEvent(event);
}

// Recomputes the hero titles at once and hands the ring data to the view later. A veteran is
// someone whose activations were counted from an earlier date than the features.
void ZRStatisticsWindowController::updatePowers()
{
    const ZRStatisticsData::Powers powers = ZRStatisticsData::powers(ZRStatisticsData::counterOfStore(m_store));
    const bool isVeteran = m_store.invocationsStartDate() < m_store.featureAccessCountStartDate();
    updateHeroTitles(powers.hero, isVeteran);
    // The rings follow on the next turn, after the titles of this update.
    QPointer<ZRStatisticsContentPowersView> view(m_powersContentView);
    // The lambda holds its own copy of the data and a guarded pointer to the view, so it depends
    // on nothing of this call that is gone by then.
    QTimer::singleShot(0, this, [view, display = powers.display] {
        if (view)
            view->updatePowers(display, true);
    });
}

// Replaces the texts on each update but plays the entrance once. The title key is kept beside the
// localized title, and the latter goes into the share text.
void ZRStatisticsWindowController::updateHeroTitles(const QList<std::pair<QString, quint64>> &hero, bool isVeteran)
{
    const auto [titleKey, subtitleKey] = ZRStatisticsData::heroTitleKeys(hero, isVeteran);
    m_heroTitleKey = titleKey;
    m_heroTitle = ZRStatisticsData::localized(titleKey);
    m_heroTitleLabel->setText(m_heroTitle);
    m_heroSubtitle->setText(ZRStatisticsData::localized(subtitleKey));
    // A title already visible, for example after sharePicture raised its opacity, is not faded in
    // again either.
    if (m_heroShown || opacityOf(m_heroTitleLabel) > 0)
        return;
    m_heroShown = true;
    // With a second for each fade, the heading is complete after 1 second, the title after 2.25
    // and the subtitle after 3.
    fadeIn(m_heroHeading, 0);
    fadeIn(m_heroTitleLabel, 1250);
    fadeIn(m_heroSubtitle, 2000);
}

void ZRStatisticsWindowController::updateFeatureList()
{
    const auto entries = ZRStatisticsData::featureEntries(ZRStatisticsData::counterOfStore(m_store));
    // Kept as a string because shareText uses the same wording as the label.
    m_timeSaved = ZRStatisticsData::timeSavedString(ZRStatisticsData::totalSecondsSaved(entries));
    m_timeSaveCount->setText(m_timeSaved);
    // The new text may have another width, and no layout would notice, as the row is arranged by
    // hand.
    layoutTimeSaved();
    const QDate since = m_store.featureAccessCountStartDate().toLocalTime().date();
    // The placeholder is filled after translation, so a translation may put the date where its
    // grammar wants it.
    m_timeSaveDetails->setText(ZRStatisticsData::localized(QStringLiteral("Time saved with Zinnor since %@:"))
                                   .replace(QStringLiteral("%@"), QLocale().toString(since, QLocale::LongFormat)));
    m_featuresContentView->updateFeatures(entries, true);
}

void ZRStatisticsWindowController::layoutTimeSaved()
{
    // The total is sized to its text; the clock stands 10 points left of it.
    m_timeSaveCount->resize(m_timeSaveCount->sizeHint().width(), m_timeSaveRow->height());
    const int iconWidth = m_timeSaveCountIcon->width();
    const int totalWidth = m_timeSaveCount->width();
    const int centre = m_timeSaveRow->width() / 2;
    // With a row of 1000, a clock of 28 and a total of 120, the clock starts at 500 - (74 + 10) =
    // 416 and the total at 416 + 28 + 10 = 454.
    const int iconX = centre - ((totalWidth + iconWidth) / 2 + 10);
    m_timeSaveCountIcon->move(iconX, (m_timeSaveRow->height() - m_timeSaveCountIcon->height()) / 2);
    m_timeSaveCount->move(iconX + iconWidth + 10, 0);
}

bool ZRStatisticsWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_timeSaveRow && event->type() == QEvent::Resize)
        layoutTimeSaved();
    // The event is only observed, and the row still receives it.
    return QWidget::eventFilter(watched, event);
}

void ZRStatisticsWindowController::updateInvocations()
{
    // Read once, so that the average and the graph refer to the same day even if midnight passes
    // during the update.
    const QDate today = m_today();
    const QMap<QDate, quint64> byDay = m_store.invocationCountsByDay();
    const QDate startDay = m_store.invocationsStartDate().toLocalTime().date();
    const std::optional<quint64> average = ZRStatisticsData::invocationsPerDay(byDay, startDay, today);
    // A missing average counts as 0 in the share text, while the label's text is made from the
    // optional itself and can tell the two apart.
    m_invocationsPerDayCount = average.value_or(0);
    m_invocationsPerDay->setText(ZRStatisticsData::invocationsPerDayString(average));
    m_invocationContentView->updateDays(ZRStatisticsData::invocationDays(byDay, today), true);
}

void ZRStatisticsWindowController::buildShareMenu()
{
    auto *menu = new QMenu(m_shareButton);
    // The entries are built anew each time the menu opens, so a mail program installed or removed
    // meanwhile is taken into account.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        // Mail is offered only where a mail program takes "mailto" links.
        if (!QVDefaultApplicationPathForURLScheme(QStringLiteral("mailto")).isEmpty())
            menu->addAction(ZRStatisticsData::localized(QStringLiteral("E-mail…")), this, [this] { shareByEmail(); });
        menu->addAction(ZRStatisticsData::localized(QStringLiteral("Copy")), this, [this] { shareByCopying(); });
        menu->addAction(ZRStatisticsData::localized(QStringLiteral("Save Picture…")), this, [this] {
            const QString path
                = QFileDialog::getSaveFileName(this, ZRStatisticsData::localized(QStringLiteral("Save Picture…")),
                                               QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                                                   + QStringLiteral("/Zinnor Statistics.png"),
                                               QStringLiteral("PNG (*.png)"));
            // The path is empty when the dialog was cancelled, and then nothing is written or
            // reported.
            if (!path.isEmpty())
                savePictureToPath(path);
        });
    });
    m_shareButton->setMenu(menu);
    m_shareButton->setPopupMode(QToolButton::InstantPopup);
}

// Fills the count, the time saved and the hero title into the localized format. A translation may
// number its placeholders to reorder them; otherwise they are filled from left to right in that
// fixed order.
QString ZRStatisticsWindowController::shareText() const
{
    QString text = ZRStatisticsData::localized(QStringLiteral("shareTextFormat %lu %@ %@"));
    const QString values[] = {QString::number(m_invocationsPerDayCount), m_timeSaved, m_heroTitle};
    if (text.contains(QLatin1String("%1$"))) {
        text.replace(QStringLiteral("%1$lu"), values[0]);
        text.replace(QStringLiteral("%2$@"), values[1]);
        text.replace(QStringLiteral("%3$@"), values[2]);
        return text;
    }
    qsizetype at = 0;
    for (const QString &value : values) {
        const qsizetype lu = text.indexOf(QLatin1String("%lu"), at);
        const qsizetype object = text.indexOf(QLatin1String("%@"), at);
        // Takes the nearer of the two placeholder kinds, or the one that exists; both missing
        // gives -1 and ends the loop.
        qsizetype next = lu < 0 ? object : (object < 0 ? lu : std::min(lu, object));
        if (next < 0)
            break;
        // In "%lu, %@" with the count 12, three characters at 0 are replaced, the search resumes
        // at 2 and finds the next placeholder at 4.
        const qsizetype length = next == lu ? 3 : 2;
        text.replace(next, length, value);
        // Continuing behind the inserted value keeps a value that itself contains a placeholder
        // from being filled.
        at = next + value.size();
    }
    return text;
}

// Grabs each page in its final state and stacks the pieces into one white picture as wide as the
// window. It changes live widgets on the way: the headings get a prefix and the views a temporary
// look, and both are put back before the picture is composed.
QImage ZRStatisticsWindowController::sharePicture()
{
    // The titles may still be hidden or fading in, and a grab would show them that way.
    for (QWidget *widget : {m_heroHeading, m_heroTitleLabel, m_heroSubtitle})
        setOpacity(widget, 1);
    QStringList headings;
    for (QLabel *heading : m_headings) {
        // The plain texts are remembered in heading order for the restoring loop below.
        headings.append(heading->text());
        heading->setText(QStringLiteral("Zinnor ") + heading->text());
    }

    QList<QImage> pictures;
    const auto take = [&](QWidget *widget, const QRect &rect) {
        // An empty rectangle adds no piece, so composing needs no special case for it.
        if (rect.height() > 0)
            pictures.append(widget->grab(rect).toImage());
    };
    const int width = this->width();
    for (int i = 0; i < m_pages.size(); ++i) {
        ZRStatisticsContentView *view = contentViewOfPage(i);
        if (view)
            view->temporarilyReflectFinalVisualAppearance();
        QWidget *page = m_pages[i];
        if (i == 0) {
            // From the top of the page down to the bottom of the largest ring.
            const QRectF rings = m_powersContentView->minimumRectEnclosingAllPowers();
            take(page, QRect(0, 0, width, m_powersContentView->y() + int(std::ceil(rings.bottom()))));
        } else if (i == 1) {
            take(page, QRect(0, 0, width, m_featureScrollView->y()));
            // The top rows of the list, when there are more than seven.
            const QRectF top = m_featuresContentView->rectForNumberOfFeatures(7);
            take(m_featuresContentView, top.toAlignedRect());
        } else {
            const int bottom = m_invocationContentView->y() + m_invocationContentView->height() + 20;
            take(page, QRect(0, 0, width, std::min(bottom, page->height())));
        }
        // Pairs with the call at the top of the loop, after the grabs of this page are done.
        if (view)
            view->removeTemporarilyFinalVisualAppearance();
    }
    for (int i = 0; i < m_headings.size(); ++i)
        m_headings[i]->setText(headings[i]);

    int height = 0;
    // Heights are summed in logical pixels: a grab 1440 pixels high at ratio 2 adds 720.
    for (const QImage &picture : pictures)
        height += picture.height() / std::max(1, int(picture.devicePixelRatio()));
    QImage result(width, height, QImage::Format_ARGB32);
    result.fill(Qt::white);
    QPainter painter(&result);
    int y = 0;
    for (const QImage &picture : pictures) {
        const QSize size = picture.deviceIndependentSize().toSize();
        // Drawing into the logical size scales a high-resolution grab down to the result's ratio
        // of 1.
        painter.drawImage(QRect(QPoint(0, y), size), picture);
        y += size.height();
    }
    return result;
}

// The conditions run in order and stop at the first failure, so the picture is made only once the
// file is open. QSaveFile writes to a temporary file and puts it in place on commit, so a failed
// write leaves an existing file at the path as it was.
bool ZRStatisticsWindowController::writeSharePicture(const QString &path)
{
    QSaveFile file(path);
    const bool written
        = !path.isEmpty() && file.open(QIODevice::WriteOnly) && sharePicture().save(&file, "PNG") && file.commit();
    if (!written) {
        file.cancelWriting();
        showWriteFailure(path);
    }
    return written;
}

void ZRStatisticsWindowController::showWriteFailure(const QString &path)
{
    QVAlert alert;
    alert.setMessageText(ZRStatisticsData::localized(QStringLiteral("The statistics picture could not be saved.")));
    alert.setInformativeText(path);
    alert.runModal();
}

// An invalid URL becomes an empty path, which writeSharePicture treats as a failure and reports.
QString ZRStatisticsWindowController::sharePicturePath()
{
    const QUrl url = QVCacheManager::temporaryCacheURLForItemNamed(QStringLiteral("Zinnor Statistics.png"), false);
    return url.isValid() ? url.toLocalFile() : QString();
}

// True means that xdg-email was started, not that a message was sent. The program runs on its own
// and reads the attachment by its path, so the picture is left in place.
bool ZRStatisticsWindowController::shareByEmail()
{
    const QString path = sharePicturePath();
    if (!writeSharePicture(path))
        return false;
    // Each part is an argument of its own: no text becomes an option.
    const QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--body"), shareText(),
                                QStringLiteral("--attach"), path};
    return QProcess::startDetached(QStringLiteral("xdg-email"), arguments);
}

// Offers the picture and the text together, and the program pasted into takes the format it can
// use. The image goes in as PNG bytes read back from the file, so the clipboard does not depend on
// the file afterwards.
bool ZRStatisticsWindowController::shareByCopying()
{
    const QString path = sharePicturePath();
    if (!writeSharePicture(path))
        return false;
    auto *data = new QMimeData;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        data->setData(QStringLiteral("image/png"), file.readAll());
    data->setText(shareText());
    // The clipboard takes ownership of the data.
    QApplication::clipboard()->setMimeData(data);
    return true;
}

bool ZRStatisticsWindowController::savePictureToPath(const QString &path)
{
    return writeSharePicture(path);
}

void ZRStatisticsWindowController::clickedHelpButtonForFeatureWithKey(const QString &featureKey)
{
    // The feature's key doubles as the anchor in the help, so renaming a key has to be matched
    // there.
    QVZRHelpManager::showHelpWithAnchor(featureKey);
}

} // namespace zinnor

#include "moc_ZRStatisticsWindowController.cpp"
