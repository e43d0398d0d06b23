#include "QVZRTourView.h"

#include "QVBundle.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVUserDefaults.h"
#include "QVZRHotkey.h"
#include "QVZRTooltipMatrix.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

QString text(const QString &key)
{
    return QVLocalizedStringFromTable(key, QStringLiteral("Welcome"));
}

QString gClipFolder;

QString clipFolder()
{
    if (!gClipFolder.isEmpty())
        return gClipFolder;
    const auto bundle = QVBundle::mainBundle();
    return bundle ? bundle->resourcePath() + QStringLiteral("/Tour") : QString();
}

// A horizontal scroll this far (in pixels of a touchpad's swipe, or eighths
// of a wheel's degree) turns the page.
constexpr qreal kSwipeDistance = 120;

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
        title->setFont(font);
        title->setAlignment(Qt::AlignHCenter);
        pageLayout->addWidget(title);
        QMovie *movie = nullptr;
        const QString clipPath = clipFolder() + u'/' + identifier + QStringLiteral(".gif");
        if (QFileInfo(clipPath).isFile()) {
            movie = new QMovie(clipPath, QByteArray(), page);
            movie->setCacheMode(QMovie::CacheAll);
            auto *view = new QLabel;
            view->setObjectName(QStringLiteral("clip"));
            view->setAlignment(Qt::AlignCenter);
            view->setMovie(movie);
            movie->jumpToFrame(0);
            pageLayout->addWidget(view, 1);
        }
        m_clips.append(movie);
        auto *info = new QLabel(i == 0 ? activatingZinnorText() : text(identifier + QStringLiteral("Info")));
        info->setWordWrap(true);
        info->setAlignment(Qt::AlignHCenter);
        pageLayout->addWidget(info, movie ? 0 : 1);
        if (i == 0)
            m_activatingText = info;
        m_pages->addWidget(page);
    }
    // The first page follows the hot key's settings.
    for (const QString &key : {QStringLiteral("ZinnorHotKey"), QStringLiteral("ZinnorHotKeyEnabled")})
        QVUserDefaults::standardUserDefaults().observe(key, this,
                                                       [this] { m_activatingText->setText(activatingZinnorText()); });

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

void QVZRTourView::selectPage(int index)
{
    const int previous = currentIndex();
    if (index < 0 || index >= m_pages->count() || index == previous)
        return;
    m_pages->setCurrentIndex(index);
    pageDidChange(previous);
}

void QVZRTourView::pageDidChange(int previous)
{
    // The clip left behind starts again from its beginning next time.
    if (QMovie *left = clip(previous)) {
        left->stop();
        left->jumpToFrame(0);
    }
    if (QMovie *arrived = clip(currentIndex())) {
        arrived->stop();
        arrived->start();
    }
    m_matrix->selectCellAtRow(0, currentIndex());
    updateButtons();
}

void QVZRTourView::updateButtons()
{
    m_backButton->setEnabled(currentIndex() > 0);
    m_nextButton->setEnabled(currentIndex() < m_pages->count() - 1);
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
