// What the input area shows, and the layout of its title line.
#include "QVZRInputAreaView.h"

#include "QVLocalization.h"
#include "QVNotificationCenter.h"
#include "QVSearchCharacters.h"
#include "QVStringTransformations.h"
#include "QVUserDefaults.h"
#include "QVZRDisplayContext.h"
#include "QVZRItem.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRTextInputHandler.h"
#include "QVZRTextInputTextField.h"
#include "QVZRTextMetrics.h"
#include "QVZRTheme.h"
#include "QVZRThemeDrawing.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <cmath>

namespace {

// A theme's image where the theme names one (images are optional).
QVImage optionalThemeImage(QVZRTheme &theme, const QString &key)
{
    return theme.primitiveUnresolvedObjectForKey(key).isValid() ? theme.imageForKey(key) : QVImage();
}

// Tunables of the title line, in points.
constexpr double minimumTitleWidthBesideAbbreviation = 32; // an abbreviation shows only with more left
constexpr double stagedBadgeMargin = 8; // on each side of the staged-items badge
constexpr double defocusedShareWhileFocusedNeedsRoom = 0.25; // of the width, in a two-part line
constexpr int modifierRelayoutDelay = 50; // ms
constexpr int accessibilityAnnouncementDelay = 200; // ms

const QString kItemListWillOpen = QStringLiteral("QVZRItemListWillOpenNotification");
const QString kItemListDidClose = QStringLiteral("QVZRItemListDidCloseNotification");

QVUserDefaults &defaults()
{
    return QVUserDefaults::standardUserDefaults();
}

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
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.size() != b.size() || a.representations().size() != b.representations().size())
        return false;
    for (qsizetype i = 0; i < a.representations().size(); ++i)
        if (a.representations().at(i).cacheKey() != b.representations().at(i).cacheKey())
            return false;
    return a.hasDrawingHandler() == b.hasDrawingHandler() && !a.hasDrawingHandler();
}

// The union of two rectangles where an empty one counts for nothing.
QRectF unionOf(const QRectF &a, const QRectF &b)
{
    if (a.isEmpty())
        return b.isEmpty() ? QRectF() : b;
    if (b.isEmpty())
        return a;
    return a.united(b);
}

} // namespace

QVZRInputAreaView::QVZRInputAreaView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);

    m_zinnorMenu = new QMenu(this);
    m_zinnorMenuButton = new QToolButton(this);
    m_zinnorMenuButton->setAutoRaise(true);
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
    QVNotificationCenter &center = QVNotificationCenter::defaultCenter();
    center.addObserver(kItemListWillOpen, this, [this](const QVNotification &) { setIsItemListOpen(true); });
    center.addObserver(kItemListDidClose, this, [this](const QVNotification &) { setIsItemListOpen(false); });
    defaults().observe(QStringLiteral("ShowTags"), this, [this] { invalidateLayoutOfTitleComponents(); });
    initMouseEvents();
}

QVZRInputAreaView::~QVZRInputAreaView()
{
    QVNotificationCenter::defaultCenter().removeObserver(this);
    if (m_textInputHandler && !m_didInvalidateTextInputHandler)
        m_textInputHandler->endTextInput();
}

// ----------------------------------------------------------------------
// What is shown.

void QVZRInputAreaView::setItem(std::shared_ptr<QVZRItem> item, std::shared_ptr<QVZRDisplayContext> context,
                                const QString &abbreviation, const QString &accessibilitySupplement)
{
    setFocusedItem(std::move(item));
    const QString display = abbreviationDisplayString(abbreviation);
    if (display != m_abbreviation)
        m_abbreviation = display;
    if (accessibilitySupplement != m_accessibilitySupplement)
        m_accessibilitySupplement = accessibilitySupplement;
    const bool sameContext = context == m_displayContext
        || (context && m_displayContext && context->isEqualToDisplayContext(*m_displayContext));
    if (!sameContext)
        m_displayContext = std::move(context);
    invalidateLayoutOfTitleComponents();
    m_accessibilityAnnouncement.start();
}

void QVZRInputAreaView::setSendToTargetItem(std::shared_ptr<QVZRItem> target, std::shared_ptr<QVZRItem> transientSource)
{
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

void QVZRInputAreaView::setAbbreviationSearchState(quint64 state)
{
    if (state == m_abbreviationSearchState)
        return;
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
    m_flagsChangedLayout.start();
}

std::shared_ptr<QVZRItem> QVZRInputAreaView::sendToSourceItem() const
{
    return m_transientSendToSourceItem ? m_transientSendToSourceItem : m_sourceItem;
}

std::shared_ptr<QVZRItem> QVZRInputAreaView::focusedItem() const
{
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
    return alignedRect(QRectF(x, (height() - size.height()) * 0.5, size.width(), size.height()));
}

QRectF QVZRInputAreaView::titleFrame() const
{
    QRectF frame;
    for (const auto *component : {&m_titlePrefix, &m_titleSeparator, &m_titleSuffix})
        if (*component)
            frame = unionOf(frame, (*component)->componentFrame());
    return frame;
}

QRectF QVZRInputAreaView::iconAndPrefixFrame() const
{
    return unionOf(iconFrame(), m_titleActionPrefix ? m_titleActionPrefix->componentFrame() : QRectF());
}

double QVZRInputAreaView::alignToPixels(double value) const
{
    const double ratio = devicePixelRatioF();
    return std::round(value * ratio) / ratio;
}

QRectF QVZRInputAreaView::alignedRect(const QRectF &rect) const
{
    return QRectF(QPointF(alignToPixels(rect.left()), alignToPixels(rect.top())),
                  QPointF(alignToPixels(rect.right()), alignToPixels(rect.bottom())));
}

// ----------------------------------------------------------------------
// Title layout.

void QVZRInputAreaView::invalidateLayoutOfTitleComponents()
{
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
    if (m_titlePrefix || !m_theme)
        return;
    ++m_layoutCount;
    QVZRTheme &theme = *m_theme;
    m_abbreviationSize = QSizeF();
    if (isTextInputInProgress()) {
        layoutTitleComponentsForWidth(0);
        return;
    }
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
            const double rest = w - (titlePaddingRight + size.width());
            if (rest > minimumTitleWidthBesideAbbreviation) {
                m_abbreviationSize = size;
                w = rest;
            }
        }
        const std::shared_ptr<QVZRItem> source = m_sourceItem;
        if (m_multipleSelectionItem) {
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
        const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
        QString suffix;
        if (m_multipleSelectionItem)
            suffix = m_multipleSelectionItem->sendToActionNameForSourceItem(source, modifiers);
        if (suffix.isNull())
            suffix = m_targetItem->sendToActionNameForSourceItem(source, modifiers);
        if (suffix.isNull()) {
            suffix = m_targetItem->hasChildrenForDisplayContext(m_displayContext.get(), 0)
                ? m_targetItem->shortTitle()
                : stringByAppendingEllipsis(QVLocalizeString<QVZRInputAreaView>(QStringLiteral("Send to")));
        }
        if (!suffix.isEmpty()) {
            layoutComponentsWithAction(false, w, title, suffix, false);
            titleOnly = false;
        }
    } else if (source) {
        title = source->titleForDisplayContext(m_displayContext.get());
        actionName = source->openActionName();
        const bool showSubtitles = boolDefault(QStringLiteral("ShowItemListSubtitles"), false);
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
    }
    if (titleOnly)
        m_titlePrefix.emplace(QVZRTruncatedTitleString(title, Qt::ElideRight, w, focusedFont), focusedFont, this);

    // Placement from the title line's start.
    const double L = titleOriginX(theme);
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
        const double w2 = w - (triangle.size().width() + imagePaddingLeft + imagePaddingRight);
        layoutComponentsWithAction(true, w2, title, actionName, true);
    }
    place(m_titleActionPrefix, m_titleActionSeparator, m_titleActionSuffix);

    // The highlight of the action-menu area.
    const double offsetX = theme.numberForKey(QStringLiteral("inputAreaActionMenuAreaHighlightOffsetX"));
    const QRectF prefixFrame = m_titlePrefix ? m_titlePrefix->componentFrame() : QRectF();
    const double suffixRight = m_titleActionSuffix ? m_titleActionSuffix->componentFrame().right() : 0;
    const double actionPrefixX = m_titleActionPrefix ? m_titleActionPrefix->componentFrame().x() : 0;
    QRectF frame(prefixFrame.x(), prefixFrame.y(),
                 suffixRight - actionPrefixX + triangle.size().width() + imagePaddingLeft + imagePaddingRight + offsetX,
                 prefixFrame.height());
    frame.translate(-offsetX, 0);
    const QMarginsF insets = theme.edgeInsetsForKey(QStringLiteral("inputAreaActionMenuAreaEdgeInsets"));
    frame = frame.marginsRemoved(insets);
    m_actionMenuButtonFrame = alignedRect(frame);
    updateTrackingRects();
}

void QVZRInputAreaView::layoutSubtitle(QVZRTheme &theme, double w, const QString &title, const QString &subtitle,
                                       const QVZRItem &source)
{
    const QFont focusedFont = theme.fontForKey(QStringLiteral("inputAreaFocusedItemFont"));
    const QFont defocusedFont = theme.fontForKey(QStringLiteral("inputAreaDefocusedItemFont"));
    const QString separator = source.subtitleSeparator();
    const QString ellipsis = QStringLiteral("…");
    const double tW = std::ceil(textWidth(title, focusedFont));
    double sW = textWidth(separator, defocusedFont);
    double uW = textWidth(subtitle, defocusedFont);
    const double eW = textWidth(ellipsis, defocusedFont);

    if (tW > w) {
        m_titlePrefix.emplace(QVZRTruncatedTitleString(title, Qt::ElideRight, w, focusedFont), focusedFont, this);
        return;
    }
    if (tW + eW > w) {
        // Cut below its own width, so that it ends in an ellipsis.
        m_titlePrefix.emplace(QVZRTruncatedTitleString(title, Qt::ElideRight, tW - 1, focusedFont), focusedFont, this);
        return;
    }
    m_titlePrefix.emplace(title, focusedFont, this);
    const double rest = w - tW;
    sW = std::ceil(sW);
    if (eW + sW > rest) {
        m_titleSeparator.emplace(QVZRTruncatedTitleString(separator + ellipsis, Qt::ElideRight, rest, defocusedFont),
                                 defocusedFont, this);
        return;
    }
    m_titleSeparator.emplace(separator, defocusedFont, this);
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
    double otherWidth = std::min(defocusedShareWhileFocusedNeedsRoom * w, textWidth(other, defocusedFont));
    bool fitted = false;
    const QString focusedShown
        = QVZRTruncatedTitleString(focused, Qt::ElideMiddle, w - otherWidth - separatorWidth, focusedFont, &fitted);
    if (fitted)
        otherWidth = w - textWidth(focused, focusedFont) - separatorWidth;
    const QString otherShown = QVZRTruncatedTitleString(other, Qt::ElideRight, otherWidth, defocusedFont);
    return {focusedShown, otherShown};
}

void QVZRInputAreaView::layoutComponentsWithAction(bool action, double w, const QString &prefix, const QString &suffix,
                                                   bool focusOnPrefix)
{
    QVZRTheme &theme = *m_theme;
    if (action && !isZinnorMenuButtonHidden()) {
        w += theme.numberForKey(QStringLiteral("inputAreaTitlePaddingRight")) + zinnorMenuButtonFrame().width()
            - theme.numberForKey(QStringLiteral("inputAreaPaddingRight"));
    }
    QString s = suffix;
    QString separatorText;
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
    setMouseTracking(true);
    // A button shown for a menu stays until the pointer really moves.
    connect(m_zinnorMenu, &QMenu::aboutToHide, this, [this] { updateActiveTrackingRectIDBecauseMouseMoved(false); });
    updateTrackingAreas();
}

bool QVZRInputAreaView::mouseIsInsideZinnorMenuButton() const
{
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
    const double x = (button.isEmpty() ? 0.0 : button.x()) - 11;
    const double handle
        = m_theme ? m_theme->numberForKey(QStringLiteral("inputAreaResizingHandleWidthRight")) : 0.0;
    m_zinnorMenuButtonTrackingRect = QRectF(x, 0, width() - (x + handle), height());
    QRectF actionButton = m_actionMenuButtonFrame;
    if (const double overshoot = actionButton.right() - x; overshoot > 0 && !actionButton.isNull())
        actionButton.setWidth(std::max(0.0, actionButton.width() - overshoot));
    m_actionMenuButtonTrackingRect = unionOf(iconFrame(), actionButton);
    updateActiveTrackingRectIDBecauseMouseMoved(false);
}

bool QVZRInputAreaView::event(QEvent *event)
{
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
    if (!m_accessibilitySupplement.isNull())
        title += QStringLiteral(", %1").arg(m_accessibilitySupplement);
    return title;
}

void QVZRInputAreaView::postAccessibilityTitleChanged()
{
    setAccessibleName(accessibilityTitle());
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}
