// How the input area draws itself, and what decides the visibility of the
// action-menu area and the menu button.
#include "QVBezierPath.h"
#include "QVColor.h"
#include "QVUserDefaults.h"
#include "QVZRInputAreaView.h"
#include "QVZRItem.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRTextInputHandler.h"
#include "QVZRTextInputTextField.h"
#include "QVZRTextMetrics.h"
#include "QVZRTheme.h"
#include "QVZRThemeDrawing.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <cmath>

namespace {

// A theme's image where the theme names one (images are optional).
QVImage optionalThemeImage(QVZRTheme &theme, const QString &key)
{
    // The lookup without resolving comes first, so imageForKey() is asked only for a key the theme
    // defines. For any other key the result is a null image, and callers test isNull() before they
    // draw or take a size.
    return theme.primitiveUnresolvedObjectForKey(key).isValid() ? theme.imageForKey(key) : QVImage();
}

// Applied on both sides of the badge: with a 32-point icon, drawRect() reserves 8 + 32 + 8 = 48
// points at the right end and the abbreviation ends to the left of that.
constexpr double stagedBadgeMargin = 8;

bool boolDefault(const QString &key, bool fallback)
{
    // The fallback counts only while nothing is stored under the key; a stored false is returned
    // as false even when the fallback is true.
    const QVariant value = QVUserDefaults::standardUserDefaults().objectForKey(key);
    return value.isValid() ? value.toBool() : fallback;
}

QColor withAlpha(QColor color, double alpha)
{
    // Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with a
    // factor of 0.4 ends at 0.2.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

} // namespace

// While this is false, drawRect() uses the key-window look whether or not the window is active.
// The dimmed look therefore needs three things at once: "Autohide" stored as off, a null dragging
// title and an inactive window. An empty but non-null dragging title still counts as a drag.
bool QVZRInputAreaView::dimmedNonKeyWindowIndication() const
{
    return !boolDefault(QStringLiteral("Autohide"), true) && m_draggingTitle.isNull();
}

// Answers at most three characters, which the badge's font sizes rely on.
QString QVZRInputAreaView::stagedItemsCountText(quint64 n)
{
    if (n <= 999)
        return QString::number(n);
    if (n <= 9999) {
        // Takes the hundreds digit by truncation, not rounding: 1999 gives 19 % 10 = 9 and "1k9",
        // while 1050 gives 10 % 10 = 0 and plain "1k".
        const quint64 hundreds = (n / 100) % 10;
        return hundreds ? QStringLiteral("%1k%2").arg(n / 1000).arg(hundreds) : QStringLiteral("%1k").arg(n / 1000);
    }
    return QStringLiteral("∞");
}

QVImage QVZRInputAreaView::stagedItemsIconWithSize(const QSizeF &size, const std::shared_ptr<QVZRTheme> &theme) const
{
    // The drawing function below may outlive this view, so it holds the view through a QPointer
    // that turns null on destruction, and shares ownership of the theme and the staged item. Which
    // staged item is shown is fixed here; its count and the search state are read when the
    // function runs.
    QPointer<const QVZRInputAreaView> view(this);
    const std::shared_ptr<QVZRMultipleSelectionItem> staged = m_multipleSelectionItem;
    return QVImage::imageWithSize(size, false, [view, theme, staged, size](QPainter &painter, const QRectF &) {
        if (!theme)
            return true;
        const double w = size.width();
        const double h = size.height();
        // The margin is a sixteenth of the width on all four sides, the vertical ones too. A 32 x
        // 32 badge gets a 28 x 28 box with a corner radius of 4.
        const QRectF inset = QRectF(0, 0, w, h).adjusted(w / 16, w / 16, -w / 16, -w / 16);
        // With the view gone the badge falls back to the normal highlight colour.
        const bool subsearch = view && (view->abbreviationSearchState() & SubsearchShown);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(bezierPathWithRoundedRect(inset, w / 8),
                         theme->colorForKey(subsearch ? QStringLiteral("itemListSelectionSubsearchHighlightColor")
                                                      : QStringLiteral("itemListSelectionHighlightColor")));
        const QString text = stagedItemsCountText(staged ? staged->numberOfItems() : 0);
        // Fewer characters get a larger font so that the text fills the box: at a height of 32
        // that is 20 pixels for "7" or "∞", 18 for "42" or "1k", and 14 for "999" or "1k9".
        const double factor = text.size() == 1 ? 0.625 : text.size() == 2 ? 0.5625 : 0.4375;
        QFont font(QStringLiteral("Helvetica"));
        // QFont needs a pixel size above zero, so a very small badge is held at 1.
        font.setPixelSize(std::max(1, int(std::lround(h * factor))));
        painter.setFont(font);
        painter.setPen(theme->colorForKey(QStringLiteral("itemListSelectedTitleTextColor")).color());
        const QFontMetricsF metrics(font);
        const QSizeF textSize(metrics.horizontalAdvance(text), metrics.height());
        QRectF textRect(inset.center() - QPointF(textSize.width() / 2, textSize.height() / 2), textSize);
        // The origin goes to whole coordinates and the size is rounded up, so the rectangle never
        // becomes smaller than the measured text.
        textRect = QRectF(std::round(textRect.x()), std::round(textRect.y()), std::ceil(textRect.width()),
                          std::ceil(textRect.height()));
        painter.drawText(textRect, Qt::AlignCenter, text);
        painter.restore();
        return true;
    });
}

// Picks the first icon available, in this order: the text input handler's, the dragged one, the
// source item's, the placeholder. The dragged icon is considered only without a handler; a handler
// that has no icon leads straight to the source item.
QVImage QVZRInputAreaView::iconForTheme(QVZRTheme &theme) const
{
    const QSizeF size = theme.sizeForKey(QStringLiteral("inputAreaIconSize"));
    const bool highlighted = theme.boolForKey(QStringLiteral("windowBackgroundIsDark"));
    if (m_textInputHandler) {
        const QVImage icon = m_textInputHandler->iconWithSize(size, highlighted);
        if (!icon.isNull())
            return icon;
    } else if (!m_draggingIcon.isNull()) {
        return m_draggingIcon;
    }
    const std::shared_ptr<QVZRItem> source = sendToSourceItem();
    const QVImage icon = source ? source->iconWithSize(size, highlighted) : QVImage();
    return icon.isNull() ? QVZRItem::placeholderIconWithSize(size) : icon;
}

void QVZRInputAreaView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawRect(painter, QRectF(rect()));
}

void QVZRInputAreaView::drawRect(QPainter &painter, const QRectF &r)
{
    // Without a theme nothing is painted and the tool tip keeps its last value.
    if (!m_theme)
        return;
    QVZRTheme &theme = *m_theme;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, theme.boolForKey(QStringLiteral("inputAreaShouldSmoothFonts")));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const bool key = !dimmedNonKeyWindowIndication() || (window() && window()->isActiveWindow());
    const double dimmedAlpha = theme.numberForKey(QStringLiteral("inputAreaDimmedIconAlpha"));
    const bool dark = theme.boolForKey(QStringLiteral("windowBackgroundIsDark"));
    const double centreY = r.center().y();

    // Icon.
    {
        // During a send-to the icon is dimmed even in the key window, because the focus is then on
        // the target in the title line.
        const double fraction = key && !isSendToInProgress() ? 1.0 : dimmedAlpha;
        painter.save();
        painter.setOpacity(fraction);
        QVZRThemeDrawing::sharedInstance().drawItemListIcon(painter, theme, iconForTheme(theme), dark, iconFrame());
        painter.restore();
    }

    // Key-cap image.
    bool keyCapDrawn = false;
    // Auto-activation wins over instant send. If the theme has no image for the winning
    // indication, the other one is not tried; keyCapDrawn stays false and the normal right end is
    // drawn. A key cap that is drawn suppresses the badge, the tags and the abbreviation.
    if (isZinnorMenuButtonHidden()) {
        QVImage keyCap;
        if (m_showsAutoActivationIndication)
            keyCap = optionalThemeImage(theme, QStringLiteral("inputAreaAutoActivationImage"));
        else if (m_showsInstantSendIndication)
            keyCap = optionalThemeImage(theme, QStringLiteral("inputAreaInstantSendImage"));
        if (!keyCap.isNull()) {
            const QSizeF k = theme.sizeForKey(QStringLiteral("inputAreaKeyCapImageSize"));
            const double padding = theme.numberForKey(QStringLiteral("inputAreaKeyCapImagePaddingRight"));
            keyCap.draw(painter,
                        alignedRect(QRectF(r.right() - k.width() - padding, centreY - k.height() * 0.5, k.width(),
                                           k.height())));
            keyCapDrawn = true;
        }
    }

    // Painted before the right end, so whatever is drawn there lies on top where the two overlap.
    drawTitleInKeyWindow(painter, key);

    // Right end.
    double used = 0;
    // The right end holds at most one thing: the staged badge, else the autohide-off image, else
    // the tag colours. The width it takes goes into "used", which later shifts the abbreviation to
    // the left.
    if (isZinnorMenuButtonHidden() && !keyCapDrawn && !isTextInputInProgress()) {
        QVImage image;
        QSizeF size;
        double rightMargin = 0;
        double leftMargin = 0;
        if (m_multipleSelectionItem) {
            size = theme.sizeForKey(QStringLiteral("inputAreaIconSize"));
            image = stagedItemsIconWithSize(size, m_theme);
            rightMargin = leftMargin = stagedBadgeMargin;
        } else if (m_showsAutohideOffIndication) {
            image = optionalThemeImage(theme, QStringLiteral("inputAreaAutohideOffImage"));
            size = theme.sizeForKey(QStringLiteral("inputAreaAutohideOffImageSize"));
            rightMargin = theme.numberForKey(QStringLiteral("inputAreaAutohideOffImagePaddingRight"));
            leftMargin = theme.numberForKey(QStringLiteral("inputAreaAutohideOffImagePaddingLeft"));
        }
        // A null image, for instance from a theme without an autohide-off image, does not end the
        // choice: the tag colours are then tried.
        if (!image.isNull()) {
            const QRectF target = alignedRect(QRectF(r.right() - size.width() - rightMargin,
                                                     centreY - size.height() * 0.5, size.width(), size.height()));
            image.draw(painter, target, QRectF(), QPainter::CompositionMode_SourceOver, key ? 1.0 : dimmedAlpha);
            used = rightMargin + leftMargin + size.width();
        } else if (!isSendToInProgress() && !m_isItemListOpen && boolDefault(QStringLiteral("ShowTags"), true)
                   && m_sourceItem) {
            const QList<QColor> colors = m_sourceItem->labelColors();
            if (!colors.isEmpty()) {
                QVZRThemeDrawing &drawing = QVZRThemeDrawing::sharedInstance();
                const QSizeF s = drawing.sizeOfItemListColorLabels(theme, colors);
                // Labels 24 points wide start 40 points from the right edge, and "used" becomes
                // 50, so the abbreviation ends 10 points before them.
                const double t = s.width() + 16;
                drawing.drawItemListColorLabels(painter, theme, colors, dark,
                                                QPointF(r.right() - t, centreY - s.height() * 0.5));
                used = t + 10;
            }
        }
    }

    // Abbreviation and search progress.
    if (!keyCapDrawn && m_abbreviationSize.width() != 0) {
        const QSizeF a = m_abbreviationSize;
        // A "used" of 0 means that the right end is empty, and the theme's padding applies
        // instead. In a 400-point view a 30-point abbreviation starts at 322 when 48 points are
        // used, or at 358 with a padding of 12.
        const double x = alignToPixels(
            r.right() - a.width() - (used != 0 ? used : theme.numberForKey(QStringLiteral("inputAreaPaddingRight"))));
        // The baseline offset raises the text (y grows downward here).
        const double top = alignToPixels(centreY - a.height() * 0.5
                                         - theme.numberForKey(QStringLiteral("inputAreaAbbreviationBaselineOffset")));
        const QFont font = theme.fontForKey(QStringLiteral("inputAreaAbbreviationFont"));
        QColor color = theme.colorForKey(QStringLiteral("inputAreaAbbreviationTextColor")).color();
        if (!key)
            color = offsetWithLevel(color,
                                    theme.numberForKey(QStringLiteral("inputAreaNonKeyWindowTextColorOffsetLevel")));
        const QVShadow shadow = theme.shadowForKey(key ? QStringLiteral("inputAreaTextShadow")
                                                       : QStringLiteral("inputAreaNonKeyWindowTextShadow"));
        // Drawing text at a point places its baseline there, not its top, hence the added ascent.
        const double baseline = top + QVZRTextMetrics::sharedMetrics().ascent(font);
        painter.save();
        painter.setFont(font);
        // The shadow is the same text drawn first, so the real text covers it. Its height is
        // subtracted, so a positive height moves it up; a fully transparent shadow is skipped.
        if (shadow.color.alpha() > 0) {
            painter.setPen(shadow.color);
            painter.drawText(QPointF(x + shadow.offset.width(), baseline - shadow.offset.height()), m_abbreviation);
        }
        painter.setPen(color);
        painter.drawText(QPointF(x, baseline), m_abbreviation);
        painter.restore();

        // SearchPending alone decides whether there is a bar; SubsearchShown only changes its
        // colour and alpha. State 1 gives the normal bar, 3 the subsearch bar, and 2 none.
        if (m_abbreviationSearchState & SearchPending) {
            const bool subsearch = m_abbreviationSearchState & SubsearchShown;
            const QColor barColor = subsearch
                ? withAlpha(
                    theme.colorForKey(QStringLiteral("itemListSelectionSubsearchHighlightColor")).color(),
                    theme.numberForKey(QStringLiteral("inputAreaAbbreviationInputSubsearchProgressIndicationAlpha")))
                : withAlpha(theme.colorForKey(QStringLiteral("itemListSelectionHighlightColor")).color(),
                            theme.numberForKey(QStringLiteral("inputAreaAbbreviationInputProgressIndicationAlpha")));
            const double thickness
                = theme.numberForKey(QStringLiteral("inputAreaAbbreviationInputProgressIndicationThickness"));
            // The offset runs from the text's bottom to the bar's lower edge, not its upper one:
            // text at 10 with height 20, offset 3 and thickness 2 gives a bar from 31 to 33.
            const double offset
                = theme.numberForKey(QStringLiteral("inputAreaAbbreviationInputProgressIndicationOffset"));
            const double radius
                = theme.numberForKey(QStringLiteral("inputAreaAbbreviationInputProgressIndicationRadius"));
            // Below the text's bottom edge by the offset.
            const QRectF bar(x, top + a.height() + offset - thickness, a.width(), thickness);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(bezierPathWithRoundedRect(bar, radius), barColor);
            painter.restore();
        }
    }
    painter.restore();

    // The tool tip covers the action-menu area up to the title's end.
    QRectF tip = m_actionMenuButtonTrackingRect;
    // Moving only the right edge can leave the rectangle empty, when the title ends before the
    // area begins. The tool tip is then cleared, as it is when no item has the focus.
    tip.setRight(titleFrame().right());
    const std::shared_ptr<QVZRItem> item = focusedItem();
    setToolTip(item && !tip.isEmpty() ? item->toolTip() : QString());
}

// Relies on drawRect() having checked the theme, which is dereferenced here without a test.
void QVZRInputAreaView::drawTitleInKeyWindow(QPainter &painter, bool key)
{
    // Has to come first, since the code below draws the cached components and reads their frames.
    updateLayoutOfTitleComponents();
    QVZRTheme &theme = *m_theme;
    // This getter can clear the flag it reads, so it is asked once and the whole title line is
    // drawn from that one answer.
    const bool actionVisible = isActionMenuButtonVisible();
    QVShadow shadow;
    if (actionVisible) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(bezierPathWithRoundedRect(
                             m_actionMenuButtonFrame,
                             theme.numberForKey(QStringLiteral("inputAreaActionMenuAreaHighlightCornerRadius"))),
                         theme.colorForKey(QStringLiteral("inputAreaActionMenuAreaBackgroundColor")));
        painter.restore();
        const QVImage triangle
            = optionalThemeImage(theme, QStringLiteral("inputAreaActionMenuAreaPullDownTriangleImage"));
        if (!triangle.isNull()) {
            const QSizeF t = triangle.size();
            // The triangle follows the end of the open action's text; with no such component it is
            // placed from the view's left edge.
            const double x = (m_titleActionSuffix ? m_titleActionSuffix->componentFrame().right() : 0)
                + theme.numberForKey(QStringLiteral("inputAreaActionMenuAreaImagePaddingLeft"));
            // One point lower, as the triangle sits on the text's baseline.
            triangle.draw(painter,
                          alignedRect(QRectF(x, m_actionMenuButtonFrame.center().y() - t.height() * 0.5 + 1, t.width(),
                                             t.height())));
        }
        shadow = theme.shadowForKey(key ? QStringLiteral("inputAreaActionMenuAreaTextShadow")
                                        : QStringLiteral("inputAreaNonKeyWindowTextShadow"));
    } else {
        shadow = theme.shadowForKey(key ? QStringLiteral("inputAreaTextShadow")
                                        : QStringLiteral("inputAreaNonKeyWindowTextShadow"));
    }
    QColor text = theme.colorForKey(QStringLiteral("inputAreaTextColor")).color();
    QColor dim = theme.colorForKey(QStringLiteral("inputAreaDimmedTextColor")).color();
    if (!key) {
        const double level = theme.numberForKey(QStringLiteral("inputAreaNonKeyWindowTextColorOffsetLevel"));
        text = offsetWithLevel(text, level);
        dim = offsetWithLevel(dim, level);
    }
    // The two styles share the shadow and differ in colour and baseline offset. The components
    // take them at draw time, so a change of focus colour needs no new layout.
    const QVZRTitleComponent::Attributes focused{
        text, shadow, theme.numberForKey(QStringLiteral("inputAreaFocusedItemBaselineOffset"))};
    const QVZRTitleComponent::Attributes defocused{
        dim, shadow, theme.numberForKey(QStringLiteral("inputAreaDefocusedItemBaselineOffset"))};
    const bool textInput = isTextInputInProgress();

    if (actionVisible) {
        if (m_titleActionPrefix)
            m_titleActionPrefix->drawWithAdditionalAttributes(painter, focused);
        if (!textInput) {
            if (m_titleActionSeparator)
                m_titleActionSeparator->drawWithAdditionalAttributes(
                    painter,
                    {dim, shadow,
                     theme.numberForKey(QStringLiteral("inputAreaActionMenuAreaSeparatorBaselineOffset"))});
            if (m_titleActionSuffix)
                m_titleActionSuffix->drawWithAdditionalAttributes(painter, defocused);
        }
        return;
    }
    // Normally the title is the focused part. In a send-to the target in the suffix takes that
    // role and the title is dimmed, except during text input, when the title keeps the focused
    // style and the other two parts are left out to make room for the field.
    if (m_titlePrefix)
        m_titlePrefix->drawWithAdditionalAttributes(painter, textInput || !isSendToInProgress() ? focused : defocused);
    if (!textInput) {
        if (m_titleSeparator)
            m_titleSeparator->drawWithAdditionalAttributes(painter, defocused);
        if (m_titleSuffix)
            m_titleSuffix->drawWithAdditionalAttributes(painter, isSendToInProgress() ? focused : defocused);
    }
}

// ----------------------------------------------------------------------
// The action-menu area and the menu button.

bool QVZRInputAreaView::allowsShowingActionMenuButton() const
{
    // Either modifier is enough to refuse. On macOS Qt reports the Control key as MetaModifier and
    // Command as ControlModifier, so Command does not block the area.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    if (modifiers & (Qt::ShiftModifier | Qt::MetaModifier))
        return false;
    return !isSendToInProgress() && !isTextInputInProgress();
}

// Not a plain getter: when the area is no longer allowed, the flag is dropped here and stays off
// until setActionMenuButtonVisible(true) is called again. It requests no repaint, and drawing
// itself calls it.
bool QVZRInputAreaView::isActionMenuButtonVisible()
{
    if (m_isActionMenuButtonVisible && !allowsShowingActionMenuButton())
        m_isActionMenuButtonVisible = false;
    return m_isActionMenuButtonVisible;
}

void QVZRInputAreaView::setActionMenuButtonVisible(bool visible)
{
    // A request to show that comes while showing is not allowed is lost, not remembered for later.
    const bool value = allowsShowingActionMenuButton() && visible;
    if (value == m_isActionMenuButtonVisible)
        return;
    m_isActionMenuButtonVisible = value;
    update();
}

void QVZRInputAreaView::updateZinnorMenuButtonVisibility()
{
    // Text input hides the button even with the pointer over it.
    const bool hide = isTextInputInProgress() || !mouseIsInsideZinnorMenuButton();
    // Leaving early when nothing changes keeps repeated calls from discarding the measured title
    // line.
    if (hide == isZinnorMenuButtonHidden())
        return;
    m_zinnorMenuButtonAlpha = hide ? 0 : 1;
    m_zinnorMenuButton->setVisible(!hide);
    // What drawRect() puts at the right end depends on whether the button is hidden, so the title
    // line is laid out again.
    invalidateLayoutOfTitleComponents();
}

QRectF QVZRInputAreaView::zinnorMenuButtonFrame() const
{
    if (!m_theme)
        return {};
    // For example, a 20 x 20 image in a 400-point view with a padding of 10 and a strip height of
    // 60 is placed at (370, 20).
    const QSizeF m = m_theme->sizeForKey(QStringLiteral("inputAreaMenuButtonImageSize"));
    // The theme's height, not the view's: the button stays in the strip.
    return alignedRect(
        QRectF(width() - m.width() - m_theme->numberForKey(QStringLiteral("inputAreaMenuButtonPaddingRight")),
               (m_theme->numberForKey(QStringLiteral("inputAreaHeight")) - m.height()) * 0.5, m.width(), m.height()));
}

void QVZRInputAreaView::updateZinnorMenuButtonFrame()
{
    if (!m_theme)
        return;
    const QVImage image = optionalThemeImage(*m_theme, QStringLiteral("inputAreaMenuButtonImage"));
    // Rendered at the screen's pixel ratio to stay sharp. A theme without this image leaves the
    // button's current icon in place.
    if (!image.isNull())
        m_zinnorMenuButton->setIcon(QIcon(QPixmap::fromImage(image.toImage(devicePixelRatioF()))));
    // Widget geometry is in whole numbers, so the frame is widened to the smallest integer
    // rectangle that contains it. The hover areas are updated after that.
    m_zinnorMenuButton->setGeometry(zinnorMenuButtonFrame().toAlignedRect());
    updateTrackingAreas();
}

// setTheme() only stores the pointer, so this has to be called after it for the title line, the
// button and an open text field to take up the new values.
void QVZRInputAreaView::themeDidChange()
{
    invalidateLayoutOfTitleComponents();
    updateZinnorMenuButtonFrame();
    if (m_textInputTextField)
        updateTextInputField();
}

void QVZRInputAreaView::popUpZinnorMenu()
{
    updateZinnorMenuButtonVisibility();
    // Just left of the button and 10 points below it.
    const QRectF button = zinnorMenuButtonFrame();
    // A button with its left edge at 370 and its bottom at 40 gives the local point (368, 50).
    // popup() returns at once, while the menu is still open.
    m_zinnorMenu->popup(mapToGlobal(QPointF(button.left() - 2, button.bottom() + 10).toPoint()));
}

