// The editor window's central views and the switch between them.
#include "QVZROrvelleContentViews.h"

#include "QVZRComponentEditorWindow.h"
#include "QVZROrvelleBundleCommands.h"
#include "QVZROrvelleShorthands.h"
#include "QVZROrvelleWindowController.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zinnor {

namespace {

using QVZROrvelleShorthands::L;

} // namespace

QVZROrvelleContentViews::QVZROrvelleContentViews(QVZROrvelleWindowController &controller)
    : m_controller(controller)
{ }

// Makes the stack and two of its pages, but the pages go into the stack only in install(), so
// build() has to run first. The button is connected to the controller's bundle commands, which
// must exist by then.
void QVZROrvelleContentViews::build()
{
    m_contentStack = new QStackedWidget;

    m_loadingView = new QWidget;
    {
        auto *layout = new QVBoxLayout(m_loadingView);
        layout->addStretch();
        m_loadingDetails = new QLabel;
        m_loadingDetails->setAlignment(Qt::AlignCenter);
        m_progress = new QProgressBar;
        // The bar counts in thousandths because it takes whole numbers: a progress of 0.25 is
        // shown as 250.
        m_progress->setRange(0, 1000);
        m_progress->setTextVisible(false);
        m_progress->setValue(0);
        m_loadingDetails->setText(L("Loading Actions…"));
        layout->addWidget(m_loadingDetails);
        layout->addWidget(m_progress);
        layout->addStretch();
    }

    m_noContentView = new QWidget;
    {
        auto *layout = new QVBoxLayout(m_noContentView);
        // showNoContent() reads this widget's size back as item 0 of the layout, so it has to stay
        // the first thing added there.
        auto *inner = new QWidget;
        inner->setFixedSize(480, 300);
        auto *innerLayout = new QVBoxLayout(inner);
        auto *title = new QLabel(L("No Actions"));
        QFont font = title->font();
        font.setPointSizeF(font.pointSizeF() * 1.6);
        title->setFont(font);
        title->setAlignment(Qt::AlignCenter);
        auto *text = new QLabel(L("Create your first action to extend Zinnor."));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        auto *button = new QPushButton(L("New Action"));
        connect(button, &QPushButton::clicked, &m_controller.bundleCommands(),
                &QVZROrvelleBundleCommands::createNewAction);
        innerLayout->addStretch();
        innerLayout->addWidget(title);
        innerLayout->addWidget(text);
        innerLayout->addWidget(button, 0, Qt::AlignCenter);
        innerLayout->addStretch();
        // Without margins the page needs no more room than the 480 by 300 of the inner widget.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(inner);
    }
}

void QVZROrvelleContentViews::install(QWidget *contentView)
{
    m_contentView = contentView;
    // The first page added to an empty stack becomes the current one, so the window starts with
    // the loading view.
    m_contentStack->addWidget(m_loadingView);
    m_contentStack->addWidget(m_noContentView);
    m_contentStack->addWidget(m_contentView);
    m_controller.window()->setCentralWidget(m_contentStack);
    m_controller.window()->resize(820, 560);
}

void QVZROrvelleContentViews::showLoading()
{
    m_contentStack->setCurrentWidget(m_loadingView);
}

void QVZROrvelleContentViews::setLoadingProgress(double value)
{
    m_reportedProgress.append(value);
    // The fraction is cut, not rounded: 0.4567 sets 456.
    m_progress->setValue(int(value * 1000));
}

void QVZROrvelleContentViews::showNoContent()
{
    // A second call must stop here, or the small fixed size would replace the remembered one that
    // showContent() gives back.
    if (m_contentStack->currentWidget() == m_noContentView)
        return;
    QWidget *window = m_controller.window();
    m_rememberedSize = window->size();
    m_contentStack->setCurrentWidget(m_noContentView);
    // Fixed in size while there is nothing to edit.
    const QSize size = m_noContentView->layout()->itemAt(0)->widget()->size();
    // The larger of each dimension wins: with a hint of 520 by 280 the window becomes 520 by 300.
    resizeWindowKeepingCentre(size.expandedTo(m_noContentView->minimumSizeHint()));
    // Sets the minimum and the maximum to the size the window has now, so this comes after the
    // resize. showContent() has to lift both again.
    window->setFixedSize(window->size());
}

void QVZROrvelleContentViews::showContent()
{
    if (m_contentStack->currentWidget() == m_contentView)
        return;
    QWidget *window = m_controller.window();
    // Coming straight from the loading view nothing is remembered, and the window keeps the size
    // it has.
    const QSize size = m_rememberedSize.value_or(window->size());
    m_contentStack->setCurrentWidget(m_contentView);
    // The limits go before the resize, since a window still fixed in size would not take the new
    // one.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resizeWindowKeepingCentre(size);
    m_rememberedSize.reset();
}

void QVZROrvelleContentViews::resizeWindowKeepingCentre(const QSize &size)
{
    // Half the difference in size moves the corner: 820 by 560 at (100, 100) shrinks to 480 by 300
    // at (270, 230), and growing back from there leads to (100, 100) again.
    const QRect frame = m_controller.window()->geometry();
    QRect target(frame.x() + (frame.width() - size.width()) / 2, frame.y() + (frame.height() - size.height()) / 2,
                 size.width(), size.height());
    // A window growing around its centre near the top of the screen would
    // lose its title bar above the screen's edge: it stays below it.
    if (const QScreen *screen = m_controller.window()->screen()) {
        const QRect available = screen->availableGeometry();
        const QRect decorated = m_controller.window()->frameGeometry();
        // The geometry leaves out the window's frame, so the frame's thickness is added to the
        // screen's edge: with a title bar of 30 and a screen starting at 0, the top is at least
        // 30.
        target.moveTop(std::max(target.top(), available.top() + frame.top() - decorated.top()));
        target.moveLeft(std::max(target.left(), available.left() + frame.left() - decorated.left()));
    }
    m_controller.window()->setGeometry(target);
}

} // namespace zinnor

#include "moc_QVZROrvelleContentViews.cpp"
