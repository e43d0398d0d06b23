// What the input area shows, the layout of its title line, its text input
// field, its drawing and its mouse handling.
#include "QVZRInputAreaView.h"

#include "QVBezierPath.h"
#include "QVColor.h"
#include "QVImage.h"
#include "QVLocalization.h"
#include "QVSearchCharacters.h"
#include "QVStringTransformations.h"
#include "QVUserDefaults.h"
#include "QVZRAppSettings.h"
#include "QVZRDisplayContext.h"
#include "QVZRItem.h"
#include "QVZRItemMimeData.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRTextInputHandler.h"
#include "QVZRTextInputTextField.h"
#include "QVZRTextMetrics.h"
#include "QVZRTheme.h"
#include "QVZRThemeDrawing.h"
#include "QVZRWindow.h"
#include "QVZRWindowDelegate.h"
#include "QVZRWindowManager.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <cmath>

namespace zinnor {

namespace {

// A theme's image where the theme names one (images are optional).
QVImage optionalThemeImage(QVZRTheme &theme, const QString &key)
{
    // The raw entry is tested first, so a key the theme does not define gives a null image.
    // Callers test for null before drawing, and a null image's size adds nothing useful to a
    // layout.
    return theme.primitiveUnresolvedObjectForKey(key).isValid() ? theme.imageForKey(key) : QVImage();
}

// Tunables of the title line, in points.
constexpr double minimumTitleWidthBesideAbbreviation = 32; // an abbreviation shows only with more left
constexpr double stagedBadgeMargin = 8; // on each side of the staged-items badge
constexpr double defocusedShareWhileFocusedNeedsRoom = 0.25; // of the width, in a two-part line
constexpr int modifierRelayoutDelay = 50; // ms
constexpr int accessibilityAnnouncementDelay = 200; // ms

using QVZRAppSettings::defaults;

// An invalid QVariant means that the key has no value, which differs from a stored false. With the
// key unset, boolDefault("Autohide", true) is true; once the user has stored false, the fallback
// no longer counts.
bool boolDefault(const QString &key, bool fallback)
{
    const QVariant value = defaults().objectForKey(key);
    return value.isValid() ? value.toBool() : fallback;
}

double textWidth(const QString &string, const QFont &font)
{
    return QVZRTextMetrics::sharedMetrics().width(string, font);
}

// Whether two images are the same image (not merely look alike).
bool sameImage(const QVImage &a, const QVImage &b)
{
    // Two null images count as the same, a null and a real one do not. This must come first, since
    // the tests below compare representations that a null image may lack.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.size() != b.size() || a.representations().size() != b.representations().size())
        return false;
    // Cache keys identify the pixel data, so copies that share data match without a look at the
    // pixels, while two equal pictures loaded separately count as different and merely cost one
    // more layout.
    for (qsizetype i = 0; i < a.representations().size(); ++i)
        if (a.representations().at(i).cacheKey() != b.representations().at(i).cacheKey())
            return false;
    // What a drawing handler would paint can't be compared, so images with a handler count as
    // different even from themselves, and setDraggingTitle() lays out again for them.
    return a.hasDrawingHandler() == b.hasDrawingHandler() && !a.hasDrawingHandler();
}

// The union of two rectangles where an empty one counts for nothing.
QRectF unionOf(const QRectF &a, const QRectF &b)
{
    // QRectF::united() skips only null rectangles, those with both width and height zero. A title
    // part for an empty string can have height but no width, and its position would then stretch
    // the union, so any empty rectangle is dropped here.
    if (a.isEmpty())
        return b.isEmpty() ? QRectF() : b;
    if (b.isEmpty())
        return a;
    return a.united(b);
}

} // namespace

// Sets up the menu button hidden, the two single-shot timers and the hover handling. Both timers
// are restarted by each new event, so a burst of changes ends in one layout or one announcement.
// initMouseEvents() comes last because it connects to m_zinnorMenu, which must exist by then.
QVZRInputAreaView::QVZRInputAreaView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);

    m_zinnorMenu = new QMenu(this);
    m_zinnorMenuButton = new QToolButton(this);
    m_zinnorMenuButton->setAutoRaise(true);
    // A click on the menu button must not take the keyboard focus away from the view or its text
    // field.
    m_zinnorMenuButton->setFocusPolicy(Qt::NoFocus);
    m_zinnorMenuButton->setMenu(m_zinnorMenu);
    m_zinnorMenuButton->setPopupMode(QToolButton::InstantPopup);
    m_zinnorMenuButton->hide();

    m_flagsChangedLayout.setSingleShot(true);
    m_flagsChangedLayout.setInterval(modifierRelayoutDelay);
    connect(&m_flagsChangedLayout, &QTimer::timeout, this, &QVZRInputAreaView::invalidateLayoutOfTitleComponents);
    m_accessibilityAnnouncement.setSingleShot(true);
    m_accessibilityAnnouncement.setInterval(accessibilityAnnouncementDelay);
    connect(&m_accessibilityAnnouncement, &QTimer::timeout, this, &QVZRInputAreaView::postAccessibilityTitleChanged);

    // Set-up as the window's nib did it.
    m_showsAutohideOffIndication = !boolDefault(QStringLiteral("Autohide"), true);
    defaults().observe(QStringLiteral("ShowTags"), this, [this] { invalidateLayoutOfTitleComponents(); });
    initMouseEvents();
}

// Ends a text input that is still running, unless invalidateTextInputHandler() has ended it
// already. The field is a child widget and is destroyed later, by QWidget's destructor, so it
// still exists during this call.
QVZRInputAreaView::~QVZRInputAreaView()
{
    if (m_textInputHandler && !m_didInvalidateTextInputHandler)
        m_textInputHandler->endTextInput();
}

// ----------------------------------------------------------------------
// What is shown.

void QVZRInputAreaView::setItem(std::shared_ptr<QVZRItem> item, std::shared_ptr<QVZRDisplayContext> context,
                                const QString &abbreviation, const QString &accessibilitySupplement)
{
    // During a send-to the new item replaces the target and the source stays; otherwise it
    // replaces the source. The choice is made in setFocusedItem().
    setFocusedItem(std::move(item));
    const QString display = abbreviationDisplayString(abbreviation);
    if (display != m_abbreviation)
        m_abbreviation = display;
    if (accessibilitySupplement != m_accessibilitySupplement)
        m_accessibilitySupplement = accessibilitySupplement;
    // Contexts are compared by content as well as by pointer, so an equal context does not replace
    // the one already held. Two null contexts are equal through the pointer test.
    const bool sameContext = context == m_displayContext
        || (context && m_displayContext && context->isEqualToDisplayContext(*m_displayContext));
    if (!sameContext)
        m_displayContext = std::move(context);
    invalidateLayoutOfTitleComponents();
    // Restarts the 200 ms delay. While items change quickly, as during typing, nothing is
    // announced; the title is posted once, 200 ms after the last change.
    m_accessibilityAnnouncement.start();
}

void QVZRInputAreaView::setSendToTargetItem(std::shared_ptr<QVZRItem> target, std::shared_ptr<QVZRItem> transientSource)
{
    // Target and transient source are set together, since the title line shows both. The transient
    // source takes the place of m_sourceItem in sendToSourceItem() for as long as it is set,
    // without overwriting it; passing null brings the old source back.
    m_targetItem = std::move(target);
    m_transientSendToSourceItem = std::move(transientSource);
    invalidateLayoutOfTitleComponents();
}

void QVZRInputAreaView::setMultipleSelectionItem(std::shared_ptr<QVZRMultipleSelectionItem> item)
{
    m_multipleSelectionItem = std::move(item);
    invalidateLayoutOfTitleComponents();
}

void QVZRInputAreaView::setDraggingTitle(const QString &title, const QVImage &icon)
{
    const bool sameTitle = (title.isNull() && m_draggingTitle.isNull()) || title == m_draggingTitle;
    if (sameTitle && sameImage(icon, m_draggingIcon))
        return;
    m_draggingTitle = title;
    m_draggingIcon = icon;
    invalidateLayoutOfTitleComponents();
}

void QVZRInputAreaView::setPlaceholderTitle(const QString &title)
{
    if (title == m_placeholderTitle)
        return;
    m_placeholderTitle = title;
    invalidateLayoutOfTitleComponents();
}

void QVZRInputAreaView::setAbbreviationSearchState(quint64 state)
{
    if (state == m_abbreviationSearchState)
        return;
    // The state picks colours and whether the progress bar is drawn, but changes no width. A
    // repaint is therefore enough and the title layout is kept.
    m_abbreviationSearchState = state;
    update();
}

void QVZRInputAreaView::setShowsInstantSendIndication(bool shows)
{
    if (shows == m_showsInstantSendIndication)
        return;
    m_showsInstantSendIndication = shows;
    invalidateLayoutOfTitleComponents();
}

void QVZRInputAreaView::setShowsAutohideOffIndication(bool shows)
{
    if (shows == m_showsAutohideOffIndication)
        return;
    m_showsAutohideOffIndication = shows;
    invalidateLayoutOfTitleComponents();
}

void QVZRInputAreaView::setShowsAutoActivationIndication(bool shows)
{
    if (shows == m_showsAutoActivationIndication)
        return;
    m_showsAutoActivationIndication = shows;
    // The key cap takes its room from the right end of the text field, so a field on screen has to
    // be placed again. The title layout alone would not move it.
    if (m_textInputTextField)
        m_textInputTextField->setGeometry(textInputTextFieldFrame().toAlignedRect());
    invalidateLayoutOfTitleComponents();
}

void QVZRInputAreaView::setIsItemListOpen(bool open)
{
    if (open == m_isItemListOpen)
        return;
    m_isItemListOpen = open;
    invalidateLayoutOfTitleComponents();
}

void QVZRInputAreaView::flagsChanged()
{
    // The 50 ms delay gathers several modifier keys pressed together into one layout. The layout
    // reads the keyboard modifiers itself when it runs, so none are passed on.
    m_flagsChangedLayout.start();
}

std::shared_ptr<QVZRItem> QVZRInputAreaView::sendToSourceItem() const
{
    // The item whose icon and title stand on the left of the line. It differs from m_sourceItem
    // only while a transient source is set.
    return m_transientSendToSourceItem ? m_transientSendToSourceItem : m_sourceItem;
}

std::shared_ptr<QVZRItem> QVZRInputAreaView::focusedItem() const
{
    // The item that the user is acting on: the target once there is one, else the source. The tool
    // tip and the accessibility title follow it.
    return m_targetItem ? m_targetItem : m_sourceItem;
}

void QVZRInputAreaView::setFocusedItem(std::shared_ptr<QVZRItem> item)
{
    if (isSendToInProgress())
        m_targetItem = std::move(item);
    else
        m_sourceItem = std::move(item);
}

void QVZRInputAreaView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The field, the menu button and the title widths all derive from the view's size, so each of
    // them is renewed on a resize. The menu button's update also renews the hover areas.
    if (m_textInputTextField)
        m_textInputTextField->setGeometry(textInputTextFieldFrame().toAlignedRect());
    updateZinnorMenuButtonFrame();
    invalidateLayoutOfTitleComponents();
}

// ----------------------------------------------------------------------
// Geometry.

double QVZRInputAreaView::titleOriginX(QVZRTheme &theme)
{
    return theme.numberForKey(QStringLiteral("inputAreaPaddingLeft"))
        + theme.sizeForKey(QStringLiteral("inputAreaIconSize")).width()
        + theme.numberForKey(QStringLiteral("inputAreaTitlePaddingLeft"));
}

QRectF QVZRInputAreaView::iconFrame() const
{
    if (!m_theme)
        return {};
    const QSizeF size = m_theme->sizeForKey(QStringLiteral("inputAreaIconSize"));
    const double x = m_theme->numberForKey(QStringLiteral("inputAreaPaddingLeft"));
    // The icon is centred vertically: in a view 40 high, an icon 32 high starts at (40 - 32) * 0.5
    // = 4.
    return alignedRect(QRectF(x, (height() - size.height()) * 0.5, size.width(), size.height()));
}

QRectF QVZRInputAreaView::titleFrame() const
{
    // Joins those parts that exist; a line with a title alone has only a prefix. Between an
    // invalidation and the next layout there are no parts and the result is empty.
    QRectF frame;
    for (const auto *component : {&m_titlePrefix, &m_titleSeparator, &m_titleSuffix})
        if (*component)
            frame = unionOf(frame, (*component)->componentFrame());
    return frame;
}

QRectF QVZRInputAreaView::iconAndPrefixFrame() const
{
    // The area that counts as the item for clicks and drags. It uses the action row's prefix,
    // which exists only when the source has an action name and the line has been laid out;
    // otherwise the icon alone remains.
    return unionOf(iconFrame(), m_titleActionPrefix ? m_titleActionPrefix->componentFrame() : QRectF());
}

double QVZRInputAreaView::alignToPixels(double value) const
{
    const double ratio = devicePixelRatioF();
    // Rounds to whole device pixels, not whole points. At a ratio of 2, 10.3 becomes round(20.6) /
    // 2 = 10.5; at a ratio of 1 it becomes 10.
    return std::round(value * ratio) / ratio;
}

QRectF QVZRInputAreaView::alignedRect(const QRectF &rect) const
{
    // The edges are rounded, not the origin and the size, so rectangles that share an edge still
    // share it afterwards. The width may change by up to one device pixel.
    return QRectF(QPointF(alignToPixels(rect.left()), alignToPixels(rect.top())),
                  QPointF(alignToPixels(rect.right()), alignToPixels(rect.bottom())));
}

// ----------------------------------------------------------------------
// Title layout.

void QVZRInputAreaView::invalidateLayoutOfTitleComponents()
{
    // Clearing the parts is what marks the layout as stale: updateLayoutOfTitleComponents() takes
    // an existing m_titlePrefix as a finished layout. Nothing is measured here; the next paint
    // does it, so several changes in a row cost one layout.
    m_titlePrefix.reset();
    m_titleSeparator.reset();
    m_titleSuffix.reset();
    m_titleActionPrefix.reset();
    m_titleActionSeparator.reset();
    m_titleActionSuffix.reset();
    update();
}

void QVZRInputAreaView::updateLayoutOfTitleComponents()
{
    // An existing prefix means the layout is current. This works because each path through
    // layoutTitleComponentsForWidth() creates m_titlePrefix, with an empty string if need be; a
    // path that left it out would lay out again on every paint.
    if (m_titlePrefix || !m_theme)
        return;
    ++m_layoutCount;
    QVZRTheme &theme = *m_theme;
    m_abbreviationSize = QSizeF();
    if (isTextInputInProgress()) {
        // The text field covers the title, so the line is laid out empty. The call is still
        // needed, as it creates the prefix and renews the hover areas.
        layoutTitleComponentsForWidth(0);
        return;
    }
    // From here the width left for the title is found by taking away what stands at the right end.
    // The cases follow what drawRect() draws there: the menu button first, then a key cap, then
    // the abbreviation with the badge, image or labels.
    double w = width() - titleOriginX(theme);
    const double titlePaddingRight = theme.numberForKey(QStringLiteral("inputAreaTitlePaddingRight"));
    if (!isZinnorMenuButtonHidden()) {
        w -= titlePaddingRight + zinnorMenuButtonFrame().width()
            + theme.numberForKey(QStringLiteral("inputAreaMenuButtonPaddingRight"));
    } else if (m_showsAutoActivationIndication || m_showsInstantSendIndication) {
        w -= titlePaddingRight + theme.sizeForKey(QStringLiteral("inputAreaKeyCapImageSize")).width()
            + theme.numberForKey(QStringLiteral("inputAreaKeyCapImagePaddingRight"));
    } else {
        w -= theme.numberForKey(QStringLiteral("inputAreaPaddingRight"));
        if (!m_abbreviation.isEmpty()) {
            const QFont font = theme.fontForKey(QStringLiteral("inputAreaAbbreviationFont"));
            const QVZRTextMetrics &metrics = QVZRTextMetrics::sharedMetrics();
            const QSizeF size(metrics.width(m_abbreviation, font), metrics.ascent(font) + metrics.descent(font));
            // The abbreviation gets room only if more than 32 points stay for the title. With 300
            // left, a padding of 8 and an abbreviation 60 wide, rest is 232 and the title is cut
            // to that; with 90 left, rest would be 22 and the title keeps all 90.
            const double rest = w - (titlePaddingRight + size.width());
            if (rest > minimumTitleWidthBesideAbbreviation) {
                m_abbreviationSize = size;
                w = rest;
            }
        }
        const std::shared_ptr<QVZRItem> source = m_sourceItem;
        if (m_multipleSelectionItem) {
            // The badge is as wide as the icon and has a margin on both sides. drawRect() uses the
            // same constant, so the two must change together.
            w -= theme.sizeForKey(QStringLiteral("inputAreaIconSize")).width() + 2 * stagedBadgeMargin;
        } else if (m_showsAutohideOffIndication) {
            w -= theme.sizeForKey(QStringLiteral("inputAreaAutohideOffImageSize")).width()
                + theme.numberForKey(QStringLiteral("inputAreaAutohideOffImagePaddingLeft"))
                + theme.numberForKey(QStringLiteral("inputAreaAutohideOffImagePaddingRight"));
        } else if (!isSendToInProgress() && source) {
            const QList<QColor> colors = source->labelColors();
            if (!colors.isEmpty())
                w -= QVZRThemeDrawing::sharedInstance().sizeOfItemListColorLabels(theme, colors).width();
        }
    }
    layoutTitleComponentsForWidth(w);
}

// Fills two rows at once: the plain title row, and the action row shown while the pointer is on
// the action-menu area. With both ready, hovering needs a repaint but no layout. The first case
// that applies gives the title: text input, a drag, a send-to, the source item, else the
// placeholder.
void QVZRInputAreaView::layoutTitleComponentsForWidth(double w)
{
    QVZRTheme &theme = *m_theme;
    const QFont focusedFont = theme.fontForKey(QStringLiteral("inputAreaFocusedItemFont"));
    const std::shared_ptr<QVZRItem> source = sendToSourceItem();
    QString title;
    QString actionName;
    bool titleOnly = true;

    if (isTextInputInProgress()) {
        title = QString();
    } else if (!m_draggingTitle.isEmpty()) {
        title = m_draggingTitle;
    } else if (isSendToInProgress()) {
        title = source ? source->shortTitle() : QString();
        // The action's name may depend on the modifiers held, which is why a modifier key leads to
        // a new layout through flagsChanged().
        const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
        QString suffix;
        if (m_multipleSelectionItem)
            suffix = m_multipleSelectionItem->sendToActionNameForSourceItem(source, modifiers);
        // A null name means no answer, and the next source is asked: first the staged items, then
        // the target, then the fallback below. An empty but non-null name is an answer and ends
        // the search.
        if (suffix.isNull())
            suffix = m_targetItem->sendToActionNameForSourceItem(source, modifiers);
        if (suffix.isNull()) {
            // A target with children is shown by its own title, as there is more to choose inside
            // it. Any other target gets the general "Send to" text with an ellipsis.
            suffix = m_targetItem->hasChildrenForDisplayContext(m_displayContext.get(), 0)
                ? m_targetItem->shortTitle()
                : stringByAppendingEllipsis(QVLocalizeString<QVZRInputAreaView>(QStringLiteral("Send to")));
        }
        // An empty suffix leaves titleOnly set, so the source's title stands alone without a
        // separator.
        if (!suffix.isEmpty()) {
            layoutComponentsWithAction(false, w, title, suffix, false);
            titleOnly = false;
        }
    } else if (source) {
        title = source->titleForDisplayContext(m_displayContext.get());
        // Kept until the title row is placed, because the action row is built from the same title
        // further down. It stays empty in the other cases, and then no action row is made.
        actionName = source->openActionName();
        const bool showSubtitles = boolDefault(QStringLiteral("ShowItemListSubtitles"), false);
        // With the setting on, a subtitle shows while the list is closed, or while it is open on
        // the item's siblings. With it off, the list must be closed and the item class must
        // enforce subtitles.
        const bool subtitles = showSubtitles
            ? (!m_isItemListOpen || (m_displayContext && m_displayContext->isShowingSiblingsOfItem(*source)))
            : (!m_isItemListOpen && QVZRItem::enforceShowItemListSubtitles());
        if (subtitles) {
            const QString subtitle = source->subtitleForDisplayContext(m_displayContext.get());
            if (!subtitle.isEmpty()) {
                layoutSubtitle(theme, w, title, subtitle, *source);
                titleOnly = false;
            }
        }
    } else {
        title = m_placeholderTitle;
    }
    if (titleOnly)
        m_titlePrefix.emplace(QVZRTruncatedTitleString(title, Qt::ElideRight, w, focusedFont), focusedFont, this);

    // Placement from the title line's start.
    const double L = titleOriginX(theme);
    // The parts are created without a position, because each one starts where the one before it
    // ends. They can be placed only once all widths are known: prefix at L, separator at the
    // prefix's right edge, suffix at the separator's.
    auto place = [L](std::optional<QVZRTitleComponent> &prefix, std::optional<QVZRTitleComponent> &separator,
                     std::optional<QVZRTitleComponent> &suffix) {
        double x = L;
        if (prefix) {
            prefix->setOriginX(x);
            x = prefix->componentFrame().right();
        } else {
            x = 0;
        }
        if (separator) {
            separator->setOriginX(x);
            x = separator->componentFrame().right();
        }
        if (suffix)
            suffix->setOriginX(x);
    };
    place(m_titlePrefix, m_titleSeparator, m_titleSuffix);

    const QVImage triangle = optionalThemeImage(theme, QStringLiteral("inputAreaActionMenuAreaPullDownTriangleImage"));
    const double imagePaddingLeft = theme.numberForKey(QStringLiteral("inputAreaActionMenuAreaImagePaddingLeft"));
    const double imagePaddingRight = theme.numberForKey(QStringLiteral("inputAreaActionMenuAreaImagePaddingRight"));
    if (!actionName.isEmpty()) {
        // The pull-down triangle follows the action's name, so its width and paddings are taken
        // off before the row is cut to fit. Otherwise a long title would push the triangle beyond
        // the room for the title.
        const double w2 = w - (triangle.size().width() + imagePaddingLeft + imagePaddingRight);
        layoutComponentsWithAction(true, w2, title, actionName, true);
    }
    place(m_titleActionPrefix, m_titleActionSeparator, m_titleActionSuffix);

    // The highlight of the action-menu area.
    const double offsetX = theme.numberForKey(QStringLiteral("inputAreaActionMenuAreaHighlightOffsetX"));
    const QRectF prefixFrame = m_titlePrefix ? m_titlePrefix->componentFrame() : QRectF();
    const double suffixRight = m_titleActionSuffix ? m_titleActionSuffix->componentFrame().right() : 0;
    const double actionPrefixX = m_titleActionPrefix ? m_titleActionPrefix->componentFrame().x() : 0;
    // Both rows begin at the same x. With the title at 50, the action suffix ending at 250, a
    // triangle of 10, paddings of 4 and 6 and an offset of 5, the width is 200 + 10 + 10 + 5 =
    // 225. Moving the frame left by 5 makes it run from 45 to 270, so only the left edge gains the
    // offset.
    QRectF frame(prefixFrame.x(), prefixFrame.y(),
                 suffixRight - actionPrefixX + triangle.size().width() + imagePaddingLeft + imagePaddingRight + offsetX,
                 prefixFrame.height());
    frame.translate(-offsetX, 0);
    const QMarginsF insets = theme.edgeInsetsForKey(QStringLiteral("inputAreaActionMenuAreaEdgeInsets"));
    frame = frame.marginsRemoved(insets);
    m_actionMenuButtonFrame = alignedRect(frame);
    // The action-menu hover area is derived from the frame just computed, so it has to follow
    // every layout.
    updateTrackingRects();
}

// Fits title, separator and subtitle into w, the title first. The subtitle gives way before the
// separator, and the separator before the title. Each way out creates m_titlePrefix, on which the
// test for a finished layout depends.
void QVZRInputAreaView::layoutSubtitle(QVZRTheme &theme, double w, const QString &title, const QString &subtitle,
                                       const QVZRItem &source)
{
    const QFont focusedFont = theme.fontForKey(QStringLiteral("inputAreaFocusedItemFont"));
    const QFont defocusedFont = theme.fontForKey(QStringLiteral("inputAreaDefocusedItemFont"));
    const QString separator = source.subtitleSeparator();
    const QString ellipsis = QStringLiteral("…");
    // Widths are rounded up, so that the parts are never given a fraction less than they need and
    // cut for it.
    const double tW = std::ceil(textWidth(title, focusedFont));
    double sW = textWidth(separator, defocusedFont);
    double uW = textWidth(subtitle, defocusedFont);
    const double eW = textWidth(ellipsis, defocusedFont);

    if (tW > w) {
        m_titlePrefix.emplace(QVZRTruncatedTitleString(title, Qt::ElideRight, w, focusedFont), focusedFont, this);
        return;
    }
    // The title would fit, but not even an ellipsis after it. The title itself then has to show
    // that something was left out.
    if (tW + eW > w) {
        // Cut below its own width, so that it ends in an ellipsis.
        m_titlePrefix.emplace(QVZRTruncatedTitleString(title, Qt::ElideRight, tW - 1, focusedFont), focusedFont, this);
        return;
    }
    m_titlePrefix.emplace(title, focusedFont, this);
    const double rest = w - tW;
    sW = std::ceil(sW);
    // No room for the separator and at least an ellipsis of the subtitle. With 25 left, a
    // separator of 20 and an ellipsis of 10, the separator and ellipsis are shown as one string
    // cut to 25, and there is no suffix.
    if (eW + sW > rest) {
        m_titleSeparator.emplace(QVZRTruncatedTitleString(separator + ellipsis, Qt::ElideRight, rest, defocusedFont),
                                 defocusedFont, this);
        return;
    }
    m_titleSeparator.emplace(separator, defocusedFont, this);
    // With w 300, a title of 120 and a separator of 20, rest is 180 and rest2 is 160. A subtitle
    // 200 wide is cut to 160, at the place the item asks for; one 150 wide is shown whole.
    const double rest2 = rest - sW;
    uW = std::ceil(uW);
    const QString shown
        = uW > rest2 ? QVZRTruncatedTitleString(subtitle, source.subtitleTruncation(), rest2, defocusedFont) : subtitle;
    m_titleSuffix.emplace(shown, defocusedFont, this);
}

std::pair<QString, QString> QVZRInputAreaView::twoPartTruncation(double w, double separatorWidth,
                                                                 const QString &focused, const QString &other,
                                                                 const QFont &focusedFont, const QFont &defocusedFont)
{
    // The other part first gets its own width, but at most a quarter of w, and the focused part is
    // cut to what remains. If the focused part fits, the other gets all the room left. With w 400,
    // a separator of 20, focused 100 and other 300, the focused part may use 280, fits, and the
    // other then gets 280 instead of 100.
    double otherWidth = std::min(defocusedShareWhileFocusedNeedsRoom * w, textWidth(other, defocusedFont));
    bool fitted = false;
    const QString focusedShown
        = QVZRTruncatedTitleString(focused, Qt::ElideMiddle, w - otherWidth - separatorWidth, focusedFont, &fitted);
    if (fitted)
        otherWidth = w - textWidth(focused, focusedFont) - separatorWidth;
    const QString otherShown = QVZRTruncatedTitleString(other, Qt::ElideRight, otherWidth, defocusedFont);
    return {focusedShown, otherShown};
}

// Builds one row of prefix, separator and suffix: the action row when action is set, else the
// plain title row. focusOnPrefix tells which part is the focused one; it gets the larger share of
// the width and the focused font.
void QVZRInputAreaView::layoutComponentsWithAction(bool action, double w, const QString &prefix, const QString &suffix,
                                                   bool focusOnPrefix)
{
    QVZRTheme &theme = *m_theme;
    // The caller has already taken off the room for a shown menu button. The action row takes back
    // the title padding and the button's width and keeps just the normal right padding, since the
    // two hover areas never hold the pointer together.
    if (action && !isZinnorMenuButtonHidden()) {
        w += theme.numberForKey(QStringLiteral("inputAreaTitlePaddingRight")) + zinnorMenuButtonFrame().width()
            - theme.numberForKey(QStringLiteral("inputAreaPaddingRight"));
    }
    QString s = suffix;
    QString separatorText;
    // With the action's name switched off, the row still exists, since its prefix is the clickable
    // title and its suffix marks where the triangle goes. A single space then keeps the triangle
    // off the title.
    if (action && !boolDefault(QStringLiteral("ShowDefaultAction"), false)) {
        s = QStringLiteral("");
        separatorText = QStringLiteral(" ");
    } else {
        separatorText = QStringLiteral("  %1  ").arg(QChar(action ? 0x21A9 : 0x21E5));
    }
    const QFont separatorFont = theme.fontForKey(QStringLiteral("inputAreaTitleSeparatorFont"));
    const QFont focusedFont = theme.fontForKey(QStringLiteral("inputAreaFocusedItemFont"));
    const QFont defocusedFont = theme.fontForKey(QStringLiteral("inputAreaDefocusedItemFont"));
    std::optional<QVZRTitleComponent> &separator = action ? m_titleActionSeparator : m_titleSeparator;
    if (action) {
        separator.emplace(separatorText, separatorFont, this,
                          theme.numberForKey(QStringLiteral("inputAreaActionMenuAreaSeparatorBaselineOffset")));
    } else {
        separator.emplace(separatorText, separatorFont, this);
    }
    // The separator is never cut, so it is made first and its measured width is taken off before
    // the two texts share the rest.
    const double separatorWidth = separator->componentFrame().width();

    const QString &focused = focusOnPrefix ? prefix : s;
    const QString &other = focusOnPrefix ? s : prefix;
    const auto [focusedShown, otherShown]
        = twoPartTruncation(w, separatorWidth, focused, other, focusedFont, defocusedFont);

    std::optional<QVZRTitleComponent> &prefixComponent = action ? m_titleActionPrefix : m_titlePrefix;
    std::optional<QVZRTitleComponent> &suffixComponent = action ? m_titleActionSuffix : m_titleSuffix;
    if (focusOnPrefix) {
        prefixComponent.emplace(focusedShown, focusedFont, this);
        suffixComponent.emplace(otherShown, defocusedFont, this);
    } else {
        prefixComponent.emplace(otherShown, defocusedFont, this);
        suffixComponent.emplace(focusedShown, focusedFont, this);
    }
}

// ----------------------------------------------------------------------
// The hover handling's seams.

void QVZRInputAreaView::initMouseEvents()
{
    // Without mouse tracking, Qt reports moves only while a button is held, and the hover areas
    // would miss the pointer moving between them.
    setMouseTracking(true);
    // A button shown for a menu stays until the pointer really moves.
    connect(m_zinnorMenu, &QMenu::aboutToHide, this, [this] { updateActiveTrackingRectIDBecauseMouseMoved(false); });
    updateTrackingAreas();
}

bool QVZRInputAreaView::mouseIsInsideZinnorMenuButton() const
{
    // Asks for the pointer's present position, so it also answers correctly when no mouse event is
    // being handled, such as when a text input ends.
    return m_zinnorMenuButtonTrackingRect.contains(mapFromGlobal(QCursor::pos()));
}

void QVZRInputAreaView::updateTrackingAreas()
{
    if (m_disableActionMenuTrackingArea)
        return;
    updateTrackingRects();
}

void QVZRInputAreaView::updateTrackingRects()
{
    // The application-menu area runs from 11 points left of the menu button
    // to the resizing handle, the whole height; the action-menu area is the
    // icon and the action-menu button, the button cut where it reaches the
    // other area.
    const QRectF button = zinnorMenuButtonFrame();
    // With the button at x 560 in a view 600 wide and a handle of 5, the area starts at 549 and is
    // 600 - 554 = 46 wide, so it ends at 595 and leaves the handle to resizing.
    const double x = (button.isEmpty() ? 0.0 : button.x()) - 11;
    const double handle
        = m_theme ? m_theme->numberForKey(QStringLiteral("inputAreaResizingHandleWidthRight")) : 0.0;
    m_zinnorMenuButtonTrackingRect = QRectF(x, 0, width() - (x + handle), height());
    QRectF actionButton = m_actionMenuButtonFrame;
    // A long action row can reach under the menu button's area. Its right end is cut back to x,
    // and the width stops at zero if the whole button lies beyond it.
    if (const double overshoot = actionButton.right() - x; overshoot > 0 && !actionButton.isNull())
        actionButton.setWidth(std::max(0.0, actionButton.width() - overshoot));
    m_actionMenuButtonTrackingRect = unionOf(iconFrame(), actionButton);
    // The areas moved under a pointer that may have stayed still. Passing false lets a button
    // disappear if the pointer is now outside, but does not make one appear.
    updateActiveTrackingRectIDBecauseMouseMoved(false);
}

bool QVZRInputAreaView::event(QEvent *event)
{
    // Both press and release matter, as the names of actions change in either direction. The event
    // is only watched here and goes on to QWidget unchanged.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (auto *key = static_cast<QKeyEvent *>(event); key->key() == Qt::Key_Shift || key->key() == Qt::Key_Meta
            || key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt || key->key() == Qt::Key_Super_L
            || key->key() == Qt::Key_Super_R)
            flagsChanged();
    }
    return QWidget::event(event);
}

// ----------------------------------------------------------------------
// Accessibility.

QString QVZRInputAreaView::accessibilityTitle() const
{
    const std::shared_ptr<QVZRItem> item = focusedItem();
    QString title = item ? item->accessibilityTitle() : QString();
    // Null means that there is no supplement. The title "Report" with the supplement "open" gives
    // "Report, open".
    if (!m_accessibilitySupplement.isNull())
        title += QStringLiteral(", %1").arg(m_accessibilitySupplement);
    return title;
}

void QVZRInputAreaView::postAccessibilityTitleChanged()
{
    // The name is set before the event is sent, since assistive technologies read it in answer to
    // the event.
    setAccessibleName(accessibilityTitle());
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

// ----------------------------------------------------------------------
// Text input: attaching and detaching the handler, and making, placing and
// styling its field.

namespace {

// The field keeps at least this share of a 600-point-wide view and grows
// toward it more slowly beyond (150 at 600, 120 at 400, 180 at 900).
double minimumFieldWidth(double viewWidth)
{
    // The value is 0 for a width of 0 and stays below 300 however wide the view becomes.
    return (1 - 1 / (viewWidth / 600 + 1)) * 300;
}

} // namespace

// Handles two changes only: attaching when there is no handler, and detaching with null. A second
// handler passed while one is attached is not taken; the first must be detached before.
void QVZRInputAreaView::setTextInputHandler(std::shared_ptr<QVZRTextInputHandler> handler)
{
    if (handler && !m_textInputHandler) {
        // The flag belongs to one attachment. Left set from the last one, it would keep this
        // handler's endTextInput() from being called.
        m_didInvalidateTextInputHandler = false;
        m_textInputHandler = std::move(handler);
        m_textInputTextField = new QVZRTextInputTextField(this);
        // Geometry and theme are applied before show(), so the field never appears unstyled or in
        // the wrong place, and the handler receives a field that is ready.
        updateTextInputField();
        m_textInputTextField->show();
        m_textInputHandler->beginTextInputInTextField(m_textInputTextField);
        m_textInputTextField->setFocus(Qt::OtherFocusReason);
        invalidateLayoutOfTitleComponents();
    } else if (!handler && m_textInputHandler) {
        // The order matters: the handler ends its input while its field still exists, and only
        // then is it released and the field deleted.
        invalidateTextInputHandler();
        m_textInputHandler.reset();
        // Read before the field is deleted. The view takes the focus back only if the field had
        // it, so focus that has moved elsewhere is not pulled back.
        const bool hadFocus = m_textInputTextField && m_textInputTextField->hasFocus();
        delete m_textInputTextField.data();
        m_textInputTextField = nullptr;
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
        invalidateLayoutOfTitleComponents();
    }
    // Text input hides the menu button, so its visibility is decided again after either change.
    updateZinnorMenuButtonVisibility();
}

void QVZRInputAreaView::invalidateTextInputHandler()
{
    // Makes endTextInput() run at most once for each attachment, whether the end comes from here,
    // from detaching or from the destructor. The handler and its field stay in place until they
    // are detached.
    if (!m_textInputHandler || m_didInvalidateTextInputHandler)
        return;
    m_textInputHandler->endTextInput();
    m_didInvalidateTextInputHandler = true;
}

QRectF QVZRInputAreaView::textInputTextFieldFrame() const
{
    const QRectF b = rect();
    const QMarginsF e = m_theme ? m_theme->edgeInsetsForKey(QStringLiteral("textInputEdgeInsets")) : QMarginsF();
    const double L = m_theme ? titleOriginX(*m_theme) : 0;
    double x = L + e.left();
    double w = b.width() - L - e.left() - e.right();
    const double h = b.height() - e.top() - e.bottom();
    // Counted from the bottom, as the insets are.
    const double bottomUp = std::floor((e.top() + e.bottom()) * 0.5);
    if (m_theme && (m_showsAutoActivationIndication || m_showsInstantSendIndication))
        w -= m_theme->sizeForKey(QStringLiteral("inputAreaKeyCapImageSize")).width()
            + m_theme->numberForKey(QStringLiteral("inputAreaKeyCapImagePaddingRight"));
    const double m = minimumFieldWidth(b.width());
    // The right edge stays fixed while the field widens. In a view 120 wide the minimum is 50; a
    // field at x 74 with w 40 moves to x 64 with w 50, and both end at 114.
    if (w < m) {
        // It grows to the left, over the icon if need be.
        x += w - m;
        w = m;
    }
    return QRectF(x, b.height() - bottomUp - h, w, h);
}

void QVZRInputAreaView::updateTextInputField()
{
    if (!m_textInputTextField)
        return;
    m_textInputTextField->setGeometry(textInputTextFieldFrame().toAlignedRect());
    if (m_theme)
        m_textInputTextField->applyTheme(*m_theme);
}

// ----------------------------------------------------------------------
// Drawing, and what decides the visibility of the action-menu area and the
// menu button.

namespace {

QColor withAlpha(QColor color, double alpha)
{
    // Scales the colour's own alpha instead of replacing it: a colour at 0.5 with a factor of 0.4
    // ends at 0.2.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

} // namespace

bool QVZRInputAreaView::dimmedInactiveWindowIndication() const
{
    // The inactive look is used only when the window does not hide by itself, and not while a
    // dragged title is shown. In the other cases the input area is drawn as active whatever the
    // window's state.
    return !boolDefault(QStringLiteral("Autohide"), true) && m_draggingTitle.isNull();
}

// Keeps the badge to at most three characters, cutting and never rounding up: 999 stays 999, 1000
// gives 1k, 1250 gives 1k2, 9999 gives 9k9, and from 10000 on the infinity sign stands for the
// number.
QString QVZRInputAreaView::stagedItemsCountText(quint64 n)
{
    if (n <= 999)
        return QString::number(n);
    if (n <= 9999) {
        const quint64 hundreds = (n / 100) % 10;
        return hundreds ? QStringLiteral("%1k%2").arg(n / 1000).arg(hundreds) : QStringLiteral("%1k").arg(n / 1000);
    }
    return QStringLiteral("∞");
}

QVImage QVZRInputAreaView::stagedItemsIconWithSize(const QSizeF &size, const std::shared_ptr<QVZRTheme> &theme) const
{
    // The image draws later and may outlive the view, so the handler holds the view weakly and
    // tests it. Theme and staged item are shared pointers and stay alive as long as the handler.
    // Count and colour are read at drawing time.
    QPointer<const QVZRInputAreaView> view(this);
    const std::shared_ptr<QVZRMultipleSelectionItem> staged = m_multipleSelectionItem;
    return QVImage::imageWithSize(size, false, [view, theme, staged, size](QPainter &painter, const QRectF &) {
        if (!theme)
            return true;
        const double w = size.width();
        const double h = size.height();
        const QRectF inset = QRectF(0, 0, w, h).adjusted(w / 16, w / 16, -w / 16, -w / 16);
        const bool subsearch = view && (view->abbreviationSearchState() & SubsearchShown);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(bezierPathWithRoundedRect(inset, w / 8),
                         theme->colorForKey(subsearch ? QStringLiteral("itemListSelectionSubsearchHighlightColor")
                                                      : QStringLiteral("itemListSelectionHighlightColor")));
        const QString text = stagedItemsCountText(staged ? staged->numberOfItems() : 0);
        // Shorter texts get a larger font. At a height of 32 one character is drawn at 20 pixels,
        // two at 18 and three at 14.
        const double factor = text.size() == 1 ? 0.625 : text.size() == 2 ? 0.5625 : 0.4375;
        QFont font(QStringLiteral("Helvetica"));
        // Qt refuses a pixel size of zero or less, so a very small badge still gets one pixel.
        font.setPixelSize(std::max(1, int(std::lround(h * factor))));
        painter.setFont(font);
        painter.setPen(theme->colorForKey(QStringLiteral("itemListSelectedTitleTextColor")).color());
        const QFontMetricsF metrics(font);
        const QSizeF textSize(metrics.horizontalAdvance(text), metrics.height());
        QRectF textRect(inset.center() - QPointF(textSize.width() / 2, textSize.height() / 2), textSize);
        textRect = QRectF(std::round(textRect.x()), std::round(textRect.y()), std::ceil(textRect.width()),
                          std::ceil(textRect.height()));
        painter.drawText(textRect, Qt::AlignCenter, text);
        painter.restore();
        return true;
    });
}

QVImage QVZRInputAreaView::iconForTheme(QVZRTheme &theme) const
{
    const QSizeF size = theme.sizeForKey(QStringLiteral("inputAreaIconSize"));
    const bool highlighted = theme.boolForKey(QStringLiteral("windowBackgroundIsDark"));
    // A handler's icon comes first. If it has none, the source item's icon is used, not the
    // dragged one, which counts only without a text input. The placeholder is the last resort, so
    // the icon's place is not left blank.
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
    if (!m_theme)
        return;
    QVZRTheme &theme = *m_theme;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, theme.boolForKey(QStringLiteral("inputAreaShouldSmoothFonts")));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // Here key means drawn as active, not that the window really is: it is also true whenever the
    // inactive look is switched off.
    const bool key = !dimmedInactiveWindowIndication() || (window() && window()->isActiveWindow());
    const double dimmedAlpha = theme.numberForKey(QStringLiteral("inputAreaDimmedIconAlpha"));
    const bool dark = theme.boolForKey(QStringLiteral("windowBackgroundIsDark"));
    const double centreY = r.center().y();

    // Icon.
    {
        // During a send-to the icon belongs to the source while the target has the focus, so it is
        // dimmed even in an active window.
        const double fraction = key && !isSendToInProgress() ? 1.0 : dimmedAlpha;
        painter.save();
        painter.setOpacity(fraction);
        QVZRThemeDrawing::sharedInstance().drawItemListIcon(painter, theme, iconForTheme(theme), dark, iconFrame());
        painter.restore();
    }

    // Key-cap image.
    bool keyCapDrawn = false;
    // The key cap and the menu button share the right end, and the button wins. Auto activation
    // goes before instant send if both are set. If the theme has no such image, nothing is drawn
    // and the right end stays free for the parts below.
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

    // Has to come before the abbreviation and the tool tip: it runs a pending layout, which sets
    // m_abbreviationSize and the hover rectangles that are read below.
    drawTitleInActiveWindow(painter, key);

    // Right end.
    double used = 0;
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
        if (!image.isNull()) {
            const QRectF target = alignedRect(QRectF(r.right() - size.width() - rightMargin,
                                                     centreY - size.height() * 0.5, size.width(), size.height()));
            image.draw(painter, target, QRectF(), QPainter::CompositionMode_SourceOver, key ? 1.0 : dimmedAlpha);
            // What the right end has taken up, margins included. The abbreviation is placed to the
            // left of it; zero means that only the normal right padding applies.
            used = rightMargin + leftMargin + size.width();
        } else if (!isSendToInProgress() && !m_isItemListOpen && boolDefault(QStringLiteral("ShowTags"), true)
                   && m_sourceItem) {
            const QList<QColor> colors = m_sourceItem->labelColors();
            if (!colors.isEmpty()) {
                QVZRThemeDrawing &drawing = QVZRThemeDrawing::sharedInstance();
                const QSizeF s = drawing.sizeOfItemListColorLabels(theme, colors);
                // The labels keep 16 points to the right edge and 10 to the abbreviation. Labels
                // 20 wide start 36 points from the edge, and the abbreviation ends 46 points from
                // it.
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
        const double baseline = top + QVZRTextMetrics::sharedMetrics().ascent(font);
        painter.save();
        painter.setFont(font);
        // The shadow is the same text drawn first, in the shadow's colour and moved by its offset.
        // A positive offset height moves it up, so it is subtracted. A fully transparent shadow is
        // left out.
        if (shadow.color.alpha() > 0) {
            painter.setPen(shadow.color);
            painter.drawText(QPointF(x + shadow.offset.width(), baseline - shadow.offset.height()), m_abbreviation);
        }
        painter.setPen(color);
        painter.drawText(QPointF(x, baseline), m_abbreviation);
        painter.restore();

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
    // With the title ending left of the area, the rectangle is empty and the tool tip is cleared.
    // Doing this while painting keeps it in step with the layout just used.
    tip.setRight(titleFrame().right());
    const std::shared_ptr<QVZRItem> item = focusedItem();
    setToolTip(item && !tip.isEmpty() ? item->toolTip() : QString());
}

void QVZRInputAreaView::drawTitleInActiveWindow(QPainter &painter, bool key)
{
    // The one place where a stale layout is renewed. It must run before the action button's frame
    // or any title part is used.
    updateLayoutOfTitleComponents();
    QVZRTheme &theme = *m_theme;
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
            // The triangle follows the action suffix, the same order in which
            // layoutTitleComponentsForWidth() summed up the highlight's width.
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
    const QVZRTitleComponent::Attributes focused{
        text, shadow, theme.numberForKey(QStringLiteral("inputAreaFocusedItemBaselineOffset"))};
    const QVZRTitleComponent::Attributes defocused{
        dim, shadow, theme.numberForKey(QStringLiteral("inputAreaDefocusedItemBaselineOffset"))};
    const bool textInput = isTextInputInProgress();

    // The action row replaces the title row while the action-menu area is shown; both start at the
    // same place, so drawing both would put one text over the other.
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
    // The focused colours have to match the fonts chosen in the layout: during a send-to the
    // suffix, the target's side, is the focused part, and otherwise the prefix.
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
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    // With Shift held, a press on the item starts a drag on the first move, so no menu is offered
    // then. The modifiers are read live, and the answer can change without any mouse event.
    if (modifiers & (Qt::ShiftModifier | Qt::MetaModifier))
        return false;
    return !isSendToInProgress() && !isTextInputInProgress();
}

bool QVZRInputAreaView::isActionMenuButtonVisible()
{
    // The stored flag itself is cleared, not merely hidden. Releasing Shift therefore does not
    // bring the button back; it needs a new call of setActionMenuButtonVisible(true).
    if (m_isActionMenuButtonVisible && !allowsShowingActionMenuButton())
        m_isActionMenuButtonVisible = false;
    return m_isActionMenuButtonVisible;
}

void QVZRInputAreaView::setActionMenuButtonVisible(bool visible)
{
    const bool value = allowsShowingActionMenuButton() && visible;
    if (value == m_isActionMenuButtonVisible)
        return;
    m_isActionMenuButtonVisible = value;
    update();
}

void QVZRInputAreaView::updateZinnorMenuButtonVisibility()
{
    const bool hide = isTextInputInProgress() || !mouseIsInsideZinnorMenuButton();
    // Without a change the layout is kept. A change alters the width left for the title, so the
    // title is laid out again.
    if (hide == isZinnorMenuButtonHidden())
        return;
    m_zinnorMenuButtonAlpha = hide ? 0 : 1;
    m_zinnorMenuButton->setVisible(!hide);
    invalidateLayoutOfTitleComponents();
}

QRectF QVZRInputAreaView::zinnorMenuButtonFrame() const
{
    if (!m_theme)
        return {};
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
    if (!image.isNull())
        m_zinnorMenuButton->setIcon(QIcon(QPixmap::fromImage(image.toImage(devicePixelRatioF()))));
    m_zinnorMenuButton->setGeometry(zinnorMenuButtonFrame().toAlignedRect());
    updateTrackingAreas();
}

void QVZRInputAreaView::themeDidChange()
{
    invalidateLayoutOfTitleComponents();
    // Fonts, sizes and paddings come from the theme, so the title parts, the button's icon and
    // frame, the hover areas and an open text field are all renewed.
    updateZinnorMenuButtonFrame();
    if (m_textInputTextField)
        updateTextInputField();
}

void QVZRInputAreaView::popUpZinnorMenu()
{
    updateZinnorMenuButtonVisibility();
    // Just left of the button and 10 points below it.
    const QRectF button = zinnorMenuButtonFrame();
    m_zinnorMenu->popup(mapToGlobal(QPointF(button.left() - 2, button.bottom() + 10).toPoint()));
}

// ----------------------------------------------------------------------
// Mouse handling: which of its two hover areas holds the pointer (showing the
// action-menu button or the application-menu button), the action menu opened
// by a click on the item (on release, only when the window was already
// active), by holding the button on the item for half a second, or at once on
// the action-menu area; and dragging the selected items out of the window once
// the pointer moved 8 points (at once with Shift held).

namespace {

// The pointer moves this far (points) before a press on the item drags.
constexpr double kDragDistance = 8.0;
// Holding the button on the item this long opens the action menu.
constexpr int kHoldDelayMilliseconds = 500;

QVZRInputAreaView::MenuPresenter &menuPresenter()
{
    // One presenter serves all views, and it starts out empty. While it is empty,
    // popUpActionMenu() shows the menu itself; the drag starter and the mouse-button function
    // below fall back to Qt in the same way.
    static QVZRInputAreaView::MenuPresenter presenter;
    return presenter;
}

QVZRInputAreaView::DragStarter &dragStarter()
{
    static QVZRInputAreaView::DragStarter starter;
    return starter;
}

std::function<Qt::MouseButtons()> &pressedMouseButtons()
{
    static std::function<Qt::MouseButtons()> function;
    return function;
}

Qt::MouseButtons currentPressedMouseButtons()
{
    return pressedMouseButtons() ? pressedMouseButtons()() : QGuiApplication::mouseButtons();
}

// Whether the point lies in the rectangle, its minimum edges inside and its
// maximum edges outside, after rounding the point down to whole points.
bool pointIsInsideRect(const QPointF &point, const QRectF &rect)
{
    const double x = std::floor(point.x() - 0.0001);
    const double y = std::floor(point.y() - 0.0001);
    return x >= rect.left() && x < rect.right() && y >= rect.top() && y < rect.bottom();
}

} // namespace

void QVZRInputAreaView::setMenuPresenter(MenuPresenter presenter)
{
    menuPresenter() = std::move(presenter);
}

void QVZRInputAreaView::setDragStarter(DragStarter starter)
{
    dragStarter() = std::move(starter);
}

void QVZRInputAreaView::setPressedMouseButtonsFunction(std::function<Qt::MouseButtons()> function)
{
    pressedMouseButtons() = std::move(function);
}

QVZRWindowDelegate *QVZRInputAreaView::zinnorWindowDelegate() const
{
    // Null if the view sits in another kind of window or the window has no delegate, so callers
    // test the result.
    auto *zinnorWindow = qobject_cast<QVZRWindow *>(window());
    return zinnorWindow ? zinnorWindow->delegate() : nullptr;
}

// ----------------------------------------------------------------------
// Hover areas.

void QVZRInputAreaView::updateActiveTrackingRectIDBecauseMouseMoved(bool moved)
{
    const QPointF mouse = mapFromGlobal(QCursor::pos());
    // The menu button's area is tested first and wins where the two meet. The ids are 2 for that
    // area, 1 for the action-menu area and 0 for neither.
    const quint64 id = pointIsInsideRect(mouse, m_zinnorMenuButtonTrackingRect)   ? 2
        : pointIsInsideRect(mouse, m_actionMenuButtonTrackingRect)               ? 1
                                                                                 : 0;
    const quint64 old = m_activeTrackingRectID;
    // Stored before the handlers below run, so that they and whatever they cause see the new area,
    // and one change is handled once.
    m_activeTrackingRectID = id;
    if (id == old)
        return;
    if (old != 0)
        mouseExitedTrackingRect(old);
    // A button held (a menu being chosen from, a drag) shows no button.
    if (moved && id != 0 && currentPressedMouseButtons() == Qt::NoButton)
        mouseEnteredTrackingRect(id);
}

void QVZRInputAreaView::mouseEnteredTrackingRect(quint64 id)
{
    if (id == 2)
        updateZinnorMenuButtonVisibility();
    else if (id == 1)
        setActionMenuButtonVisible(true);
}

void QVZRInputAreaView::mouseExitedTrackingRect(quint64 id)
{
    if (id == 2)
        updateZinnorMenuButtonVisibility();
    else if (id == 1)
        setActionMenuButtonVisible(false);
}

void QVZRInputAreaView::enterEvent(QEnterEvent *event)
{
    updateActiveTrackingRectIDBecauseMouseMoved(true);
    QWidget::enterEvent(event);
}

void QVZRInputAreaView::leaveEvent(QEvent *event)
{
    updateActiveTrackingRectIDBecauseMouseMoved(true);
    QWidget::leaveEvent(event);
}

bool QVZRInputAreaView::didClickOnItem(const QPointF &position) const
{
    return pointIsInsideRect(position, iconAndPrefixFrame());
}

bool QVZRInputAreaView::didClickOnActionMenuButton(const QPointF &position) const
{
    return pointIsInsideRect(position, m_actionMenuButtonTrackingRect);
}

// ----------------------------------------------------------------------
// Pop-up menus.

void QVZRInputAreaView::popUpActionMenu()
{
    // Keeps the area highlighted while its menu is open, also when the menu came from a right
    // click or a held press. It has no effect while the button is not allowed, as with Shift held.
    setActionMenuButtonVisible(true);
    const QRectF title = titleFrame();
    double offsetX = 0;
    double insetBottom = 0;
    if (m_theme) {
        offsetX = m_theme->numberForKey(QStringLiteral("inputAreaActionMenuAreaHighlightOffsetX"));
        insetBottom = m_theme->edgeInsetsForKey(QStringLiteral("inputAreaActionMenuAreaEdgeInsets")).bottom();
    }
    // View coordinates run downward: the menu's top edge goes below the
    // title by the bottom inset, less the 4 points it overlaps.
    const QPoint position
        = mapToGlobal(QPointF(title.x() - offsetX - 1, title.bottom() + insetBottom - 4).toPoint());
    // Sent before the delegate is asked, so listeners hear of the request even if there is no menu
    // to show.
    emit actionMenuRequested(position);
    QVZRWindowDelegate *delegate = zinnorWindowDelegate();
    QMenu *menu = delegate ? delegate->windowWillReturnContextMenu(nullptr) : nullptr;
    if (!menu)
        return;
    // The returned menu is this view's to dispose of: an empty one is deleted at once, a shown one
    // deletes itself when it closes.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Once the menu is gone the button stays until the pointer moves.
    connect(menu, &QMenu::aboutToHide, this, [this] { updateActiveTrackingRectIDBecauseMouseMoved(false); });
    if (menuPresenter())
        menuPresenter()(menu, position);
    else
        menu->popup(position);
}

// ----------------------------------------------------------------------
// Clicks.

void QVZRInputAreaView::mousePressEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    if (event->button() == Qt::RightButton) {
        if (didClickOnItem(position)) {
            popUpActionMenu();
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    // Anything else belongs to the window (moving it, activation).
    if (event->button() != Qt::LeftButton || isTextInputInProgress() || isSendToInProgress()) {
        event->ignore();
        return;
    }
    // A new press cancels the menu that an earlier click is still waiting to open.
    m_clickMenuTimer.stop();
    auto *zinnorWindow = qobject_cast<QVZRWindow *>(window());
    MouseDown down;
    down.screenLocation = event->globalPosition();
    down.modifiers = event->modifiers();
    // Recorded at the press, because the press itself may activate the window. At the release the
    // window would look active even for a click that was only meant to activate it.
    down.windowWasKey = zinnorWindow ? zinnorWindow->hasWindowFocus() : isActiveWindow();
    down.shift = event->modifiers() & Qt::ShiftModifier;
    // Shift makes the whole view a place to drag from; without it the press must be on the icon or
    // the action row's title.
    down.draggable = didClickOnItem(position) || down.shift;
    int delay = kHoldDelayMilliseconds;
    if (!down.draggable) {
        if (!didClickOnActionMenuButton(position)) {
            event->ignore();
            return;
        }
        // A zero delay still goes through the timer, so the menu opens from the event loop once
        // this press has been handled, not inside it.
        delay = 0;
    }
    m_mouseDown = down;
    m_mouseHoldTimer.setSingleShot(true);
    // Drops the connection made by the previous press. Without this each press would add one more,
    // and the menu would open several times.
    m_mouseHoldTimer.disconnect(this);
    connect(&m_mouseHoldTimer, &QTimer::timeout, this, [this] {
        // The open menu takes the button's release, so the press is ended first; otherwise later
        // moves would still count as part of it.
        endMouseDown();
        popUpActionMenu();
    });
    m_mouseHoldTimer.start(delay);
    event->accept();
}

void QVZRInputAreaView::mouseMoveEvent(QMouseEvent *event)
{
    // Without a press under way this is mere hovering. The event is ignored so that the parent can
    // use it too.
    if (!m_mouseDown) {
        updateActiveTrackingRectIDBecauseMouseMoved(true);
        event->ignore();
        return;
    }
    event->accept();
    if (!(event->buttons() & Qt::LeftButton) || !m_mouseDown->draggable)
        return;
    const QPointF moved = event->globalPosition() - m_mouseDown->screenLocation;
    // The distance is measured in a straight line in screen coordinates: 6 across and 6 down is
    // about 8.5 and drags, 5 and 5 is about 7.1 and does not.
    if (m_mouseDown->shift || std::hypot(moved.x(), moved.y()) >= kDragDistance) {
        // Stops the hold timer before the drag begins. The drag runs its own event loop, in which
        // the timer could still fire and open the menu.
        endMouseDown();
        performDragging();
    }
}

void QVZRInputAreaView::mouseReleaseEvent(QMouseEvent *event)
{
    // If the hold timer has fired or a drag has begun, the press is already over and its release
    // has nothing left to do here.
    if (!m_mouseDown || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Copied first, since endMouseDown() clears the stored press and the tests below still need
    // it.
    const MouseDown down = *m_mouseDown;
    endMouseDown();
    event->accept();
    // A click while another application was active only activates. The
    // menu waits out the double-click interval: a popped-up menu would take
    // the second click of a double click, which belongs to the window.
    if (!down.shift && down.windowWasKey) {
        m_clickMenuTimer.setSingleShot(true);
        m_clickMenuTimer.disconnect(this);
        connect(&m_clickMenuTimer, &QTimer::timeout, this, [this] { popUpActionMenu(); });
        m_clickMenuTimer.start(QApplication::doubleClickInterval());
    }
}

void QVZRInputAreaView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double and further clicks belong to the window.
    endMouseDown();
    // Qt delivers the second press of a double click here and not to mousePressEvent(), so the
    // waiting menu has to be cancelled here as well.
    m_clickMenuTimer.stop();
    event->ignore();
}

void QVZRInputAreaView::contextMenuEvent(QContextMenuEvent *event)
{
    // The right button's press has shown the action menu already.
    event->setAccepted(event->reason() == QContextMenuEvent::Mouse && didClickOnItem(event->pos()));
}

void QVZRInputAreaView::endMouseDown()
{
    m_mouseHoldTimer.stop();
    m_mouseDown.reset();
}

// ----------------------------------------------------------------------
// Dragging the selected items out.

void QVZRInputAreaView::performDragging()
{
    QVZRWindowDelegate *delegate = zinnorWindowDelegate();
    const std::shared_ptr<QVZRItem> dragged = delegate ? delegate->beginDraggingSelectedItems() : nullptr;
    // Without a delegate or an item to drag nothing starts, and the window stays as it is.
    if (!dragged)
        return;
    const QVZRItemList writers = dragged->pasteboardWriterItems();
    // The leader stands for the whole drag in the image. It is the first writer, unless the item
    // shown in the input area is among them.
    std::shared_ptr<QVZRItem> leader = writers.isEmpty() ? dragged : writers.first();
    for (const std::shared_ptr<QVZRItem> &writer : writers)
        if (writer == m_sourceItem)
            leader = writer;

    // The image: the leader's icon with its title beside it, as the input
    // area shows them.
    const QRectF frame = iconFrame();
    const QString title = leader->titleForDisplayContext(nullptr);
    const QFont font = m_titlePrefix ? m_titlePrefix->font() : this->font();
    const QFontMetricsF metrics(font);
    const QSizeF labelSize(std::ceil(metrics.horizontalAdvance(title)), std::ceil(metrics.height()));
    const QPointF labelOrigin
        = m_titlePrefix ? m_titlePrefix->componentFrame().topLeft() - frame.topLeft() : QPointF(frame.width(), 0);
    // The label may start above or left of the icon, so the bounds can have a negative origin. The
    // painter is shifted by it below, and the hot spot accounts for it too.
    const QRectF bounds = QRectF(QPointF(0, 0), frame.size()).united(QRectF(labelOrigin, labelSize));
    const qreal scale = devicePixelRatioF();
    // The image is made in device pixels and painted in points. At least one pixel is kept,
    // because a QImage of size zero is null and can't be painted on.
    QImage image((bounds.size() * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is turned into a pixmap.
        QPainter painter(&image);
        painter.translate(-bounds.topLeft());
        QVImage icon = leader->iconWithSize(frame.size(), false);
        if (icon.isNull())
            icon = QVZRItem::placeholderIconWithSize(frame.size());
        icon.draw(painter, QRectF(QPointF(0, 0), frame.size()));
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRectF(labelOrigin, labelSize), Qt::AlignLeft | Qt::AlignVCenter, title);
    }
    // The pointer's place within the image, so the picture keeps its position under the pointer:
    // with the pointer at (60, 25), the icon at (10, 4) and bounds at the origin, it is (50, 21).
    const QPoint hotSpot = (mapFromGlobal(QCursor::pos()) - frame.topLeft() - bounds.topLeft()).toPoint();

    auto *data = new QVZRItemMimeData(dragged, true);
    // The window hides for the drag.
    QVZRWindowManager::windowManager().hideZinnorWindowForDraggingSession();
    Qt::DropAction action = Qt::IgnoreAction;
    if (dragStarter()) {
        action = dragStarter()(*this, data, QPixmap::fromImage(image), hotSpot);
        // A starter only borrows the data, so it is deleted here. In the other branch the QDrag
        // takes ownership of it, and deleting it as well would free it twice.
        delete data;
    } else {
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        drag->setPixmap(QPixmap::fromImage(image));
        drag->setHotSpot(hotSpot);
        // Blocks in its own event loop until the drop or a cancel. Copying is proposed if the
        // receiver has no preference.
        action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    }
    // The delegate is fetched again, because the window's delegate may have changed while the drag
    // was running.
    if (QVZRWindowDelegate *current = zinnorWindowDelegate())
        current->noteDragOperationDidEnd(action);
    // The pointer has moved during the drag without this view seeing it, so the hover state is
    // brought up to date, without showing a button.
    updateActiveTrackingRectIDBecauseMouseMoved(false);
}

} // namespace zinnor

#include "moc_QVZRInputAreaView.cpp"
