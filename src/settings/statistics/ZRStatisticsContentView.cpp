#include "ZRStatisticsContentView.h"

#include "ZRStatisticsGeometry.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QLoggingCategory>

namespace zinnor {

// The design's font is not installed here: the desktop's font takes its
// place, which is no fault, so it is named only when asked for.
Q_LOGGING_CATEGORY(lcStatisticsFonts, "zinnor.settings.statistics.fonts", QtInfoMsg)

ZRStatisticsContentView::ZRStatisticsContentView(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
{
    setScene(m_scene);
    setBackgroundBrush(Qt::white);
    setFrameShape(QFrame::NoFrame);
    setRenderHint(QPainter::Antialiasing);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A page only shows; the arrow keys belong to the window, which turns
    // the pages with them (a graphics view with the focus would scroll).
    setFocusPolicy(Qt::NoFocus);
}

void ZRStatisticsContentView::setIsContentVisible(bool visible)
{
    if (visible == m_contentVisible)
        return;
    m_contentVisible = visible;
    if (visible)
        viewContentDidBecomeVisible();
    else
        viewContentDidBecomeInvisible();
    if (m_contentVisible && m_pendingAnimations)
        performPendingAnimations(true, true);
}

void ZRStatisticsContentView::updateViewWithData(const QVariant &data, bool animate)
{
    Q_UNUSED(data)
    Q_UNUSED(animate)
    m_pendingAnimations = true;
}

void ZRStatisticsContentView::performPendingAnimations(bool animate, bool persistent)
{
    Q_UNUSED(animate)
    Q_UNUSED(persistent)
    m_pendingAnimations = false;
}

void ZRStatisticsContentView::temporarilyReflectFinalVisualAppearance()
{
    const bool pending = m_pendingAnimations;
    performPendingAnimations(false, false);
    m_pendingAnimations = pending;
}

void ZRStatisticsContentView::viewContentDidBecomeVisible()
{
    if (m_pendingAnimations)
        performPendingAnimations(true, true);
}

QFont ZRStatisticsContentView::statisticsFont(double pointSize)
{
    static const bool available = [] {
        const bool found = QFontDatabase::families().contains(ZRStatisticsTheme::FontName);
        if (!found)
            qCDebug(lcStatisticsFonts) << "statistics font" << ZRStatisticsTheme::FontName
                                 << "missing, using the system font";
        return found;
    }();
    QFont font = available ? QFont(ZRStatisticsTheme::FontName) : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace zinnor

#include "moc_ZRStatisticsContentView.cpp"
