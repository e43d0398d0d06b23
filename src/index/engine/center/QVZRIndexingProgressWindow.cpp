/*
 * Lays out a fixed-width progress panel by hand, without a layout manager, and switches it between
 * two heights. A click on the disclosure button changes its arrow and emits a signal; the window
 * keeps its height until setHeight() is called. That call changes the geometry, at once or through
 * an animation, and each resulting resize event decides whether the detail line shows.
 */
#include "QVZRIndexingProgressWindow.h"

#include <QLabel>
#include <QMoveEvent>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QStyle>
#include <QToolButton>

namespace zinnor {

namespace {

// The layout, in pixels: the window is as wide as a title line of a long rule
// name; collapsed it shows the title and the bar, expanded the detail line too.
constexpr int WindowWidth = 380;
constexpr int CollapsedHeight = 62;
constexpr int ExpandedHeight = 88;
constexpr int Margin = 12;
constexpr int ButtonSize = 20;
// The bar counts in thousandths of the whole.
constexpr int BarRange = 1000;
constexpr int AnimationMilliseconds = 150;

} // namespace

QVZRIndexingProgressWindow::QVZRIndexingProgressWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_title(new QLabel(this))
    , m_details(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_disclosure(new QToolButton(this))
    , m_abort(new QToolButton(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(WindowWidth, CollapsedHeight);
    setMaximumSize(WindowWidth, ExpandedHeight);
    resize(WindowWidth, CollapsedHeight);

    m_title->setGeometry(Margin, 8, WindowWidth - 2 * Margin, 18);
    m_disclosure->setCheckable(true);
    m_disclosure->setArrowType(Qt::RightArrow);
    m_disclosure->setAutoRaise(true);
    m_disclosure->setFocusPolicy(Qt::NoFocus);
    m_disclosure->setGeometry(Margin - 4, 32, ButtonSize, ButtonSize);
    m_bar->setRange(0, BarRange);
    m_bar->setTextVisible(false);
    // Leaves 308 pixels, from x = 32 to 340, which is 8 short of the abort button at 348.
    m_bar->setGeometry(Margin + ButtonSize, 34, WindowWidth - 2 * Margin - 2 * ButtonSize - 8, 16);
    m_abort->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    m_abort->setAutoRaise(true);
    m_abort->setFocusPolicy(Qt::NoFocus);
    m_abort->setGeometry(WindowWidth - Margin - ButtonSize, 32, ButtonSize, ButtonSize);
    m_details->setGeometry(Margin + ButtonSize, 60, WindowWidth - 2 * Margin - ButtonSize, 18);
    // The line starts at y = 60, inside the collapsed height of 62, so its top would peek out if
    // it were not hidden.
    m_details->setVisible(false);

    connect(m_disclosure, &QToolButton::toggled, this, [this](bool open) {
        m_disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        emit detailsToggled(open);
    });
    connect(m_abort, &QToolButton::clicked, this, &QVZRIndexingProgressWindow::abortRequested);
}

QVZRIndexingProgressWindow::~QVZRIndexingProgressWindow() = default;

void QVZRIndexingProgressWindow::setProgress(double fraction)
{
    // The cast drops the remainder: 0.1239 is stored as 123, and progress() then returns 0.123.
    m_bar->setValue(int(std::clamp(fraction, 0.0, 1.0) * BarRange));
}

double QVZRIndexingProgressWindow::progress() const
{
    return double(m_bar->value()) / BarRange;
}

void QVZRIndexingProgressWindow::setHeight(int height, bool animate)
{
    // A running animation would keep overwriting the geometry set below. Stopped midway, say at 70
    // pixels, the next one starts from there without a jump.
    if (m_animation)
        m_animation->stop();
    const QRect target(geometry().topLeft(), QSize(width(), height));
    if (!animate || !isVisible()) {
        setGeometry(target);
        return;
    }
    // Made on first use and kept for later calls: start() uses the default policy, which does not
    // delete the animation when it ends.
    if (!m_animation)
        m_animation = new QPropertyAnimation(this, "geometry", this);
    m_animation->setDuration(AnimationMilliseconds);
    m_animation->setStartValue(geometry());
    m_animation->setEndValue(target);
    m_animation->start();
}

void QVZRIndexingProgressWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Moves made by code are reported too, but setHeight() keeps the top left corner and so causes
    // no report.
    if (event->pos() != event->oldPos())
        emit windowDidMove();
}

void QVZRIndexingProgressWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The detail line shows only where the expanded part is on screen.
    m_details->setVisible(height() > CollapsedHeight);
}

} // namespace zinnor

#include "moc_QVZRIndexingProgressWindow.cpp"
