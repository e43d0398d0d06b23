#include "QVZRTourView.h"

#include "QVBundle.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVUserDefaults.h"
#include "QVZRHotKeyPicture.h"
#include "QVZRHotkey.h"
#include "QVZRTooltipMatrix.h"
#include "QVZRWelcomeText.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace zinnor {

namespace {

using QVZRWelcomeText::text;

QString gClipFolder;

QString clipFolder()
{
    if (!gClipFolder.isEmpty())
        return gClipFolder;
    const auto bundle = QVBundle::resourceBundle();
    return bundle ? bundle->resourcePath() + QStringLiteral("/Tour") : QString();
}

// A horizontal scroll this far (in pixels of a touchpad's swipe, or eighths
// of a wheel's degree) turns the page.
constexpr qreal kSwipeDistance = 120;

// Hidden without leaving a hole in the layout.
void keepPlaceWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// What a clip shows at rest, and where its playing starts: its last
// frame, and the frame before the first that differs from the first (a
// recording begins with a moment of the still desktop, which played alone
// looks like an empty clip). GIF frames decode only one after the other.
struct ClipFacts
{
    QImage lastFrame;
    int firstFrameToPlay = 0;
};
ClipFacts readClipFacts(const QString &path)
{
    QImageReader reader(path);
    ClipFacts facts;
    const QImage first = reader.read();
    facts.lastFrame = first;
    bool moved = false;
    int index = 1;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read(), ++index) {
        if (!moved && frame != first) {
            moved = true;
            facts.firstFrameToPlay = index - 1;
        }
        facts.lastFrame = frame;
    }
    return facts;
}

// A clip's view: the clip while it plays or stands where it stopped, and
// the clip's last frame (its poster) while the clip rests at its beginning,
// which shows only the empty desktop the recording starts from.
class ClipView : public QLabel
{
public:
    void setPoster(const QImage &poster)
    {
        m_poster = poster;
        QLabel::update();
    }
    bool showsPoster() const
    {
        const QMovie *clip = movie();
        return !m_poster.isNull()
            && (!clip || (clip->state() == QMovie::NotRunning && clip->currentFrameNumber() <= 0));
    }
    QImage shownFrame() const
    {
        if (showsPoster())
            return m_poster;
        return movie() ? movie()->currentImage() : QImage();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!showsPoster()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        const QSizeF size = m_poster.deviceIndependentSize();
        painter.drawImage(QPointF(std::floor((width() - size.width()) / 2), std::floor((height() - size.height()) / 2)),
                          m_poster);
    }

private:
    QImage m_poster;
};

} // namespace

QVZRTourView::QVZRTourView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tourView"));
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);
    const QStringList identifiers = pageIdentifiers();
    for (int i = 0; i < identifiers.size(); ++i) {
        const QString &identifier = identifiers.at(i);
        auto *page = new QWidget;
        page->setObjectName(identifier);
        auto *pageLayout = new QVBoxLayout(page);
        auto *title = new QLabel(text(identifier));
        QFont font = title->font();
        font.setPointSizeF(font.pointSizeF() * 1.4);
        font.setWeight(QFont::DemiBold);
        title->setFont(font);
        title->setAlignment(Qt::AlignHCenter);
        pageLayout->addWidget(title);
        if (i == 0) {
            m_activatingTitle = title;
            // Between the title and the text, as a clip stands on the
            // other pages.
            m_activatingImage = new QVZRHotKeyPicture;
            m_activatingImage->setObjectName(QStringLiteral("activatingZinnorImage"));
            pageLayout->addStretch(1);
            pageLayout->addWidget(m_activatingImage, 0, Qt::AlignCenter);
            pageLayout->addStretch(1);
        }
        QMovie *movie = nullptr;
        const QString clipPath = clipFolder() + u'/' + identifier + QStringLiteral(".gif");
        if (QFileInfo(clipPath).isFile()) {
            movie = new QMovie(clipPath, QByteArray(), page);
            auto *view = new ClipView;
            view->setObjectName(QStringLiteral("clip"));
            view->setAlignment(Qt::AlignCenter);
            view->installEventFilter(this);
            view->setProperty("clipIndex", i);
            pageLayout->addWidget(view, 1);
            // The poster gives way to the clip and comes back when it rests.
            connect(movie, &QMovie::stateChanged, view, [view] { view->update(); });
            connect(movie, &QMovie::started, this, [this] { updateReplayLabelVisibility(); });
            // A while after a clip ends, the replay label offers it again.
            connect(movie, &QMovie::finished, this,
                    [this] { QTimer::singleShot(2000, this, [this] { updateReplayLabelVisibility(); }); });
        }
        m_clips.append(movie);
        m_prepared.append(false);
        m_firstFramesToPlay.append(0);
        auto *info = new QLabel(i == 0 ? activatingZinnorText() : text(identifier + QStringLiteral("Info")));
        info->setWordWrap(true);
        info->setAlignment(Qt::AlignHCenter);
        pageLayout->addWidget(info, movie || i == 0 ? 0 : 1);
        if (i == 0) {
            m_activatingText = info;
            // Revealed one after the other when the first page comes up.
            for (QWidget *view : {static_cast<QWidget *>(title), static_cast<QWidget *>(m_activatingImage),
                                  static_cast<QWidget *>(info)}) {
                keepPlaceWhenHidden(view);
                view->hide();
            }
        }
        m_pages->addWidget(page);
    }
    // The first page follows the hot key's settings.
    for (const QString &key : {QStringLiteral("ZinnorHotKey"), QStringLiteral("ZinnorHotKeyEnabled")})
        QVUserDefaults::standardUserDefaults().observe(key, this,
                                                       [this] { m_activatingText->setText(activatingZinnorText()); });

    m_replayLabel = new QLabel(text(QStringLiteral("tourReplay")));
    m_replayLabel->setObjectName(QStringLiteral("tourReplayLabel"));
    m_replayLabel->setAlignment(Qt::AlignHCenter);
    {
        QPalette palette = m_replayLabel->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.33f, 0.33f, 0.33f, 0.6f));
        m_replayLabel->setPalette(palette);
    }
    keepPlaceWhenHidden(m_replayLabel);
    m_replayLabel->hide();
    m_replayLabel->installEventFilter(this);
    layout->addWidget(m_replayLabel);

    auto *navigation = new QHBoxLayout;
    m_backButton = new QPushButton(text(QStringLiteral("tourBack")));
    m_backButton->setObjectName(QStringLiteral("tourBackButton"));
    m_nextButton = new QPushButton(text(QStringLiteral("tourNext")));
    m_nextButton->setObjectName(QStringLiteral("tourNextButton"));
    m_matrix = new QVZRTooltipMatrix;
    m_matrix->setMatrixSize(1, int(identifiers.size()));
    m_matrix->setCellSize(QSize(10, 10));
    m_matrix->setIntercellSpacing(QSize(8, 0));
    for (int i = 0; i < identifiers.size(); ++i)
        m_matrix->setCellTitle(0, i, text(identifiers.at(i)));
    m_matrix->setTooltipTextInsets(QMargins(8, 3, 8, 3));
    const QColor grey = QColor::fromRgbF(0.33f, 0.33f, 0.33f, 0.6f);
    m_matrix->setTooltipTextColor(grey);
    m_matrix->setTooltipBorderColor(grey);
    m_matrix->setTooltipBackgroundColor(Qt::white);
    m_matrix->noteCellTitlesDidChange();
    // A page's bubble covers the replay label.
    m_matrix->setWillShowTooltipHandler([this] { m_replayLabel->hide(); });
    m_matrix->setDidHideTooltipHandler(
        [this] { QTimer::singleShot(500, this, [this] { updateReplayLabelVisibility(); }); });
    navigation->addWidget(m_backButton);
    navigation->addStretch();
    navigation->addWidget(m_matrix);
    navigation->addStretch();
    navigation->addWidget(m_nextButton);
    layout->addLayout(navigation);
    connect(m_backButton, &QPushButton::clicked, this, &QVZRTourView::selectPreviousPage);
    connect(m_nextButton, &QPushButton::clicked, this, &QVZRTourView::selectNextPage);
    connect(m_matrix, &QVZRTooltipMatrix::cellClicked, this, [this](int, int column) { selectPage(column); });
    m_matrix->selectCellAtRow(0, 0);
    for (QPushButton *button : {m_backButton, m_nextButton}) {
        keepPlaceWhenHidden(button);
        button->hide();
    }
    updateButtons();
}

QVZRTourView::~QVZRTourView() = default;

QStringList QVZRTourView::pageIdentifiers()
{
    return {QStringLiteral("activatingZinnor"), QStringLiteral("abbreviationSearch"), QStringLiteral("openingItems"),
            QStringLiteral("sendTo"),           QStringLiteral("browsing"),           QStringLiteral("textInput"),
            QStringLiteral("instantSend")};
}

QString QVZRTourView::activatingZinnorText()
{
    const QString name = QVZRHotkey::zinnorHotKey().displayName();
    if (!name.isEmpty() && QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ZinnorHotKeyEnabled")))
        return QVStringWithFormat(text(QStringLiteral("activateZinnorUsingHotKey %@")), {name});
    return text(QStringLiteral("activateZinnorUsingUnknownHotKey"));
}

void QVZRTourView::setClipFolder(const QString &folder)
{
    gClipFolder = folder;
}

int QVZRTourView::currentIndex() const
{
    return m_pages->currentIndex();
}

QString QVZRTourView::currentPageIdentifier() const
{
    return pageIdentifiers().value(currentIndex());
}

QMovie *QVZRTourView::clip(int index) const
{
    return index >= 0 && index < m_clips.size() ? m_clips.at(index).data() : nullptr;
}

bool QVZRTourView::isClipPrepared(int index) const
{
    return index >= 0 && index < m_prepared.size() && m_prepared.at(index);
}

void QVZRTourView::prepareClip(int index)
{
    QMovie *movie = clip(index);
    if (!movie || m_prepared.at(index))
        return;
    m_prepared[index] = true;
    movie->setCacheMode(QMovie::CacheAll);
    movie->jumpToFrame(0);
    const ClipFacts facts = readClipFacts(movie->fileName());
    m_firstFramesToPlay[index] = facts.firstFrameToPlay;
    if (auto *view = static_cast<ClipView *>(m_pages->widget(index)->findChild<QLabel *>(QStringLiteral("clip")))) {
        QImage poster = facts.lastFrame;
        poster.setDevicePixelRatio(movie->currentImage().devicePixelRatio());
        view->setPoster(poster);
        view->setMovie(movie);
    }
    emit clipPrepared(index);
}

QImage QVZRTourView::shownClipFrame(int index) const
{
    const QWidget *page = pageView(index);
    const auto *view
        = page ? static_cast<const ClipView *>(page->findChild<QLabel *>(QStringLiteral("clip"))) : nullptr;
    return view ? view->shownFrame() : QImage();
}

void QVZRTourView::prepareClipsSoon()
{
    if (m_preparing)
        return;
    m_preparing = true;
    QTimer::singleShot(500, this, [this] { prepareClipsFrom(0); });
}

void QVZRTourView::prepareClipsFrom(int index)
{
    // One clip per turn of the event loop, and none once the window has gone.
    if (index >= m_clips.size() || !window()->isVisible())
        return;
    prepareClip(index);
    QTimer::singleShot(0, this, [this, index] { prepareClipsFrom(index + 1); });
}

void QVZRTourView::playFromBeginning(int index)
{
    QMovie *movie = clip(index);
    if (!movie)
        return;
    prepareClip(index);
    movie->stop();
    // From the moment before something moves: the clip's still beginning
    // would leave the area blank.
    movie->jumpToFrame(m_firstFramesToPlay.value(index));
    movie->start();
    updateReplayLabelVisibility();
}

void QVZRTourView::replayClip()
{
    playFromBeginning(currentIndex());
}

void QVZRTourView::tourDidAppear()
{
    revealFirstPage(currentIndex() == 0);
    playFromBeginning(currentIndex());
    updateButtons();
    updateReplayLabelVisibility();
    // The pointer may already lie over the window once it has settled.
    QTimer::singleShot(1000, this, [this] { updateNavigationButtonsVisibility(); });
}

void QVZRTourView::revealFirstPage(bool staged)
{
    const int generation = ++m_revealGeneration;
    if (!staged) {
        m_activatingTitle->show();
        m_activatingImage->show();
        m_activatingText->show();
        return;
    }
    // The title, then the picture, then the text, while the page stays.
    const auto stillHere = [this, generation] { return generation == m_revealGeneration && currentIndex() == 0; };
    QTimer::singleShot(500, this, [this, stillHere] {
        if (!stillHere())
            return;
        m_activatingTitle->show();
        QTimer::singleShot(1500, this, [this, stillHere] {
            if (!stillHere())
                return;
            m_activatingImage->show();
            QTimer::singleShot(1500, this, [this, stillHere] {
                if (stillHere())
                    m_activatingText->show();
            });
        });
    });
}

void QVZRTourView::selectPage(int index)
{
    const int previous = currentIndex();
    if (index < 0 || index >= m_pages->count() || index == previous)
        return;
    // A slide under way ends where it was going before the next begins.
    finishSlide();
    m_replayLabel->hide();
    m_pages->setCurrentIndex(index);
    if (isVisible() && m_pages->width() > 0)
        slide(previous, index);
    else
        pageDidChange(previous);
}

bool QVZRTourView::isSliding() const
{
    return !m_slide.isNull();
}

QWidget *QVZRTourView::pageView(int index) const
{
    return m_pages->widget(index);
}

void QVZRTourView::slide(int from, int to)
{
    // The page left behind moves out to one side while the new one comes
    // in from the other, both inside the page area, which clips them.
    QWidget *leaving = m_pages->widget(from);
    QWidget *arriving = m_pages->widget(to);
    const int offset = to > from ? m_pages->width() : -m_pages->width();
    leaving->setGeometry(m_pages->rect());
    leaving->show();
    arriving->setGeometry(m_pages->rect().translated(offset, 0));
    auto *group = new QParallelAnimationGroup(this);
    const auto move = [group](QWidget *page, QPoint start, QPoint end) {
        auto *animation = new QPropertyAnimation(page, "pos", group);
        animation->setDuration(slideDuration);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(start);
        animation->setEndValue(end);
        group->addAnimation(animation);
    };
    move(leaving, QPoint(0, 0), QPoint(-offset, 0));
    move(arriving, QPoint(offset, 0), QPoint(0, 0));
    m_slide = group;
    connect(group, &QAbstractAnimation::finished, this, [this, group, leaving, arriving, from, to] {
        if (m_slide == group)
            m_slide = nullptr;
        if (m_pages->currentWidget() != leaving)
            leaving->hide();
        leaving->move(0, 0);
        arriving->move(0, 0);
        pageDidChange(from);
        emit pageDidSlide(to);
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void QVZRTourView::finishSlide()
{
    if (QParallelAnimationGroup *group = m_slide)
        group->setCurrentTime(group->totalDuration());
}

void QVZRTourView::pageDidChange(int previous)
{
    // The clip left behind starts again from its beginning next time.
    if (QMovie *left = clip(previous)) {
        left->stop();
        left->jumpToFrame(0);
    }
    if (currentIndex() == 0)
        revealFirstPage(true);
    else if (m_activatingText->isHidden() || m_activatingImage->isHidden() || m_activatingTitle->isHidden())
        revealFirstPage(false);
    playFromBeginning(currentIndex());
    m_matrix->selectCellAtRow(0, currentIndex());
    updateButtons();
    updateNavigationButtonsVisibility();
    updateReplayLabelVisibility();
}

void QVZRTourView::updateButtons()
{
    m_backButton->setEnabled(currentIndex() > 0);
    m_nextButton->setEnabled(currentIndex() < m_pages->count() - 1);
    if (!m_nextButton->isHidden() || !m_backButton->isHidden())
        setNavigationButtonsHidden(false);
}

void QVZRTourView::setNavigationButtonsHidden(bool hidden)
{
    // Shown, there is still no going back from the first page nor on from
    // the last.
    m_backButton->setHidden(hidden || currentIndex() == 0);
    m_nextButton->setHidden(hidden || currentIndex() == m_pages->count() - 1);
}

void QVZRTourView::updateNavigationButtonsVisibility()
{
    QWidget *top = window();
    setNavigationButtonsHidden(!top->isVisible() || !top->rect().contains(top->mapFromGlobal(QCursor::pos())));
}

void QVZRTourView::updateReplayLabelVisibility()
{
    QMovie *movie = clip(currentIndex());
    m_replayLabel->setVisible(movie && movie->state() != QMovie::Running && !m_matrix->isShowingTooltip());
}

bool QVZRTourView::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a clip or on the replay label plays the clip again.
    if (event->type() == QEvent::MouseButtonPress
        && (watched == m_replayLabel || watched->objectName() == QLatin1String("clip"))) {
        replayClip();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void QVZRTourView::enterEvent(QEnterEvent *event)
{
    setNavigationButtonsHidden(false);
    QWidget::enterEvent(event);
}

void QVZRTourView::leaveEvent(QEvent *event)
{
    setNavigationButtonsHidden(true);
    QWidget::leaveEvent(event);
}

void QVZRTourView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Right)
        selectNextPage();
    else if (event->key() == Qt::Key_Left)
        selectPreviousPage();
    else
        QWidget::keyPressEvent(event);
}

void QVZRTourView::wheelEvent(QWheelEvent *event)
{
    // A swipe is a horizontal scroll in phases; it turns one page when it
    // ends having gone far enough (a wheel without phases: once it has).
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() : event->pixelDelta();
    const Qt::ScrollPhase phase = event->phase();
    if (phase == Qt::ScrollBegin) {
        m_swipe = 0;
        event->accept();
        return;
    }
    if (phase != Qt::ScrollEnd) {
        // Scrolling mostly up or down is no swipe.
        if (std::abs(delta.x()) <= std::abs(delta.y())) {
            event->ignore();
            return;
        }
        m_swipe += delta.x();
    }
    if ((phase == Qt::ScrollEnd || phase == Qt::NoScrollPhase) && std::abs(m_swipe) >= kSwipeDistance) {
        // Content follows the fingers: a swipe to the left shows the next page.
        if (m_swipe < 0)
            selectNextPage();
        else
            selectPreviousPage();
        m_swipe = 0;
    }
    if (phase == Qt::ScrollEnd)
        m_swipe = 0;
    event->accept();
}

} // namespace zinnor

#include "moc_QVZRTourView.cpp"
