/*
 * Lays out and paints one row of the result list. A single routine, layout, serves both painting
 * and measuring: a null painter measures, so the title rectangle reported for a row comes from the
 * same arithmetic that draws it. It works by narrowing one rectangle, taking the arrow area, icon,
 * tags, labelled details and extra details off its sides in that order, and gives what is left to
 * the title and subtitle. The title is therefore measured before the extra details, whose width
 * depends on it, but drawn after them. Items supply the contents, the theme the fonts, colours and
 * distances, and the table the frames.
 */
#include "QVZRItemListCell.h"

#include "QVColor.h"
#include "QVUserDefaults.h"
#include "QVZRDimmedTitle.h"
#include "QVZRDisplayContext.h"
#include "QVZRItemListManager.h"
#include "QVZRItemListTableView.h"
#include "QVZRItemListTitleOptions.h"
#include "QVZRTheme.h"
#include "QVZRThemeDrawing.h"

#include <cmath>

namespace zinnor {

namespace {

// The separator of a subtitle shown after the title: two spaces, an em
// dash, two spaces.
QString subtitleSeparator()
{
    return QStringLiteral("  %1  ").arg(QChar(0x2014));
}

using QVZRThemeFonts::withPixelSize;

qreal fontSize(const QFont &font)
{
    // pixelSize is -1 for a font set in points, so the point size is used then.
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

} // namespace

QVZRItemListCell::QVZRItemListCell(QVZRItemListTableView *table)
    : QStyledItemDelegate(table)
    , m_table(table)
{ }

qreal QVZRItemListCell::extraDetailsWidth(qreal title, qreal padding, qreal details, qreal available,
                                          qreal truncatability)
{
    // Nothing needs shortening when title, padding and details fit side by side.
    if (title + padding + details <= available)
        return details;
    // The details keep the larger of what the title leaves and a share that shrinks as
    // truncatability grows. With title 200, padding 10, details 150 and available 300, the title
    // leaves 90; truncatability 0 gives a share of 258, so the details stay whole at 150, 0.5
    // gives 145, and 1 gives 90.
    const qreal floor = qMax(available - title - padding, (available - 64 - padding) * (1 - truncatability) + 32);
    // A narrow row would make the floor negative; nothing is drawn then.
    return qMax(0.0, qMin(details, floor));
}

void QVZRItemListCell::drawWithFrame(QPainter &painter, const QRectF &frame, const std::shared_ptr<QVZRItem> &item,
                                     bool highlighted) const
{
    QVZRTheme *theme = m_table ? m_table->theme() : nullptr;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing,
                          !theme || theme->boolForKey(QStringLiteral("itemListShouldSmoothFonts")));
    // The layout changes the painter's font, pen and the like, so it runs between save and
    // restore; its result is not needed here.
    layout(&painter, frame, item, highlighted);
    painter.restore();
}

QRectF QVZRItemListCell::titleRectForFrame(const QRectF &frame, const std::shared_ptr<QVZRItem> &item,
                                           bool highlighted) const
{
    return layout(nullptr, frame, item, highlighted).titleRect;
}

QVZRItemListCell::Layout QVZRItemListCell::layout(QPainter *painter, const QRectF &frame,
                                                  const std::shared_ptr<QVZRItem> &item, bool highlighted) const
{
    Layout result;
    QVZRTheme *theme = m_table ? m_table->theme() : nullptr;
    // Without an item or a theme the layout comes back empty and nothing is drawn.
    if (!item || !theme)
        return result;
    // Drawing steps are guarded by this flag, but the space they take is subtracted either way;
    // keep the two apart when adding a step, or measured and painted rows will differ.
    const bool draw = painter != nullptr;
    QVZRItemListManager *manager = m_table->itemListManager();
    const QVZRDisplayContext *context = m_table->displayContext();
    // Text and tints are plain colours: a pattern gives its brush's colour.
    auto color = [theme](const char *key) { return theme->colorForKey(QString::fromLatin1(key)).color(); };
    auto number = [theme](const char *key) { return theme->floatForKey(QString::fromLatin1(key)); };
    auto font = [theme](const char *key) { return theme->fontForKey(QString::fromLatin1(key)); };

    const QColor titleColor = highlighted ? color("itemListSelectedTitleTextColor") : color("itemListTitleTextColor");
    // Follows the lightness of the title colour and not the selection, so a theme with light
    // ordinary text asks for highlighted icons in unselected rows too.
    const bool iconHighlighted = !isDark(titleColor);

    QRectF rect = m_table->frameWithEdgeInsetsForRect(frame);
    // Kept before the narrowing below, since the navigation arrow is drawn in the full rectangle.
    // The arrow's area is taken off whether or not the item has children, so contents at the right
    // line up across rows.
    const QRectF arrowRect = rect;
    rect.setWidth(rect.width() - number("itemListNavigationArrowAreaWidth"));

    // The staged tint goes down before the selection highlight, so on a row that is both, the
    // highlight lies over it. Both cover the frame without the edge insets.
    if (draw && manager && manager->isStagedItem(*item)) {
        const bool subsearch = m_table->showsSubsearchHighlightColor();
        QColor tint
            = subsearch ? color("itemListSelectionSubsearchHighlightColor") : color("itemListSelectionHighlightColor");
        tint.setAlphaF(float(qBound(0.0,
                                    subsearch ? number("itemListStagedItemSubsearchHighlightLevel")
                                              : number("itemListStagedItemHighlightLevel"),
                                    1.0)));
        painter->fillRect(frame, tint);
    }
    if (draw && highlighted)
        m_table->drawSelectionHighlightInRowRect(*painter, frame);

    // Title.
    QVZRItemListTitleOptions options;
    QString title;
    // Emphasis is an optional interface; for other items the options keep their defaults.
    if (const auto *emphasis = dynamic_cast<const QVZRItemListTitleEmphasis *>(item.get()))
        title = emphasis->itemListTitleForDisplayContext(context, &options);
    else
        title = item->itemListTitleForDisplayContext(context, 0);
    QFont titleFont = highlighted ? font("itemListSelectedTitleFont") : font("itemListTitleFont");
    QColor titleTextColor = titleColor;
    const QVRange emphasized = options.emphasizedRange;
    const auto *dimmable = dynamic_cast<const QVZRDimmedTitle *>(item.get());
    // Dimming takes precedence over the de-emphasized look for the title as a whole; an emphasized
    // range still gets its own font and colour below.
    if (dimmable && dimmable->dimmedTitle()) {
        if (!highlighted)
            titleTextColor = color("itemListTitleDimmedTextColor");
    } else if (emphasized.length > 0) {
        if (!highlighted)
            titleTextColor = color("itemListTitleDeemphasizedTextColor");
        const qreal decreased = number("itemListTitleDecreasedFontSize");
        if (options.usesDecreasedFontSize && decreased != fontSize(titleFont))
            titleFont = withPixelSize(titleFont, decreased);
    }
    result.title = QVZRStyledText(title, titleFont, titleTextColor);
    // Applied over the base style set just above. The highlighted row keeps one colour throughout,
    // so there only the font of the range changes.
    if (emphasized.length > 0) {
        QFont emphasizedFont = font("itemListTitleEmphasizedFont");
        const qreal increased = number("itemListTitleIncreasedFontSize");
        if (options.emphasisUsesIncreasedFontSize && increased != fontSize(emphasizedFont))
            emphasizedFont = withPixelSize(emphasizedFont, increased);
        result.title.setFont(emphasized.location, emphasized.length, emphasizedFont);
        if (!highlighted)
            result.title.setColor(emphasized.location, emphasized.length, color("itemListTitleEmphasizedTextColor"));
    }

    // Subtitle.
    QVRange subtitleEmphasis;
    const QString subtitle = item->itemListSubtitleForDisplayContext(context, &subtitleEmphasis);
    bool showSubtitle = false;
    if (!manager || manager->itemListMode() != 5) {
        // Asked before the test for an empty subtitle, as the manager records the subtitle for
        // each row; moving the call behind the && would skip it for some rows. Measuring asks too.
        const bool enforced = manager && manager->itemListItemShouldEnforceDisplayOfSubtitle(*item, subtitle, title);
        showSubtitle = !subtitle.isEmpty() && (enforced || item->shouldShowItemListSubtitleForDisplayContext(context));
    }
    const bool separateLine = theme->boolForKey(QStringLiteral("itemListSubtitleInSeparateLine"));
    if (showSubtitle) {
        const QFont subtitleFont = highlighted ? font("itemListSelectedSubtitleFont") : font("itemListSubtitleFont");
        const QColor subtitleColor
            = highlighted ? color("itemListSelectedSubtitleTextColor") : color("itemListSubtitleTextColor");
        const QString prefix = separateLine ? QString() : subtitleSeparator();
        result.subtitle = QVZRStyledText(prefix + subtitle, subtitleFont, subtitleColor);
        // The range counts from the start of the bare subtitle, so it is shifted past the
        // separator: location 3 becomes 8 after the five characters in front, and stays 3 on a
        // separate line.
        if (!highlighted && subtitleEmphasis.length > 0)
            result.subtitle.setColor(prefix.size() + subtitleEmphasis.location, subtitleEmphasis.length,
                                     color("itemListSubtitleEmphasizedTextColor"));
    }

    // Icon.
    const qreal iconSize = theme->itemListIconSize().width();
    // A null image from the item is replaced by the placeholder, so the icon column is filled
    // either way.
    QVImage icon = item->iconWithSize(QSizeF(iconSize, iconSize), iconHighlighted);
    if (icon.isNull())
        icon = QVZRItem::placeholderIconWithSize(QSizeF(iconSize, iconSize));
    const qreal paddingLeft = number("itemListIconPaddingLeft");
    // The top is floored to a whole point: in a row from 0 to 41 a 32 point icon starts at 4, not
    // 4.5.
    result.iconRect
        = QRectF(rect.left() + paddingLeft, std::floor(rect.center().y() - iconSize / 2), iconSize, iconSize);
    if (draw)
        QVZRThemeDrawing::sharedInstance().drawItemListIcon(*painter, *theme, icon, iconHighlighted, result.iconRect);
    // setLeft keeps the right edge, so this takes the icon's column off the width.
    rect.setLeft(rect.left() + iconSize + paddingLeft + number("itemListIconPaddingRight"));

    // Measure; a title taller than the row goes on one line.
    QSizeF titleSize = result.title.size();
    // Measured again after the breaks are replaced, because the later steps rely on the size that
    // is really drawn.
    if (titleSize.height() > rect.height()) {
        result.title.replaceLineBreaks();
        titleSize = result.title.size();
    }
    const QSizeF subtitleSize = result.subtitle.size();

    // Tags.
    const QList<QColor> labels = item->labelColors();
    if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ShowTags")) && !labels.isEmpty()) {
        QVZRThemeDrawing &drawing = QVZRThemeDrawing::sharedInstance();
        const QSizeF size = drawing.sizeOfItemListColorLabels(*theme, labels);
        if (draw)
            drawing.drawItemListColorLabels(
                *painter, *theme, labels, highlighted || theme->boolForKey(QStringLiteral("windowBackgroundIsDark")),
                QPointF(rect.right() - size.width(), rect.center().y() - size.height() / 2));
        // The 10 points are the gap to what stands left of the tags; tagsShown keeps the extra
        // details from adding another.
        rect.setWidth(rect.width() - size.width() - 10);
        result.tagsShown = true;
    }

    // Labelled extra details.
    QVRange deemphasized;
    const QString labeled = item->itemListLabeledExtraDetailsForDisplayContext(context, &deemphasized);
    if (!labeled.isEmpty()) {
        // Called with a null painter when measuring; the returned width is needed in both cases.
        const qreal width = QVZRThemeDrawing::sharedInstance().drawItemListLabeledExtraDetails(
            painter, *theme, labeled, highlighted, deemphasized, rect);
        rect.setWidth(rect.width() - width);
        result.labeledExtraDetailsShown = true;
    }

    // Extra details.
    QString details;
    double truncatability = 0; // a fraction from 0 to 1
    // The item receives the default font in the map and may change the map. If it leaves the map
    // empty, the details are not drawn and just the padding is taken.
    QVariantMap attributes{{QStringLiteral("font"), font("itemListExtraDetailsFont")}};
    item->getItemListExtraDetails(&details, &truncatability, &attributes, context);
    const qreal padding = number("itemListExtraDetailsPadding");
    if (details.isEmpty()) {
        if (result.labeledExtraDetailsShown)
            rect.setWidth(rect.width() - padding);
    } else if (attributes.isEmpty()) {
        rect.setWidth(rect.width() - padding);
    } else {
        // The gap before the details is 8 points after labelled details and 4 when nothing stands
        // to their right; after tags alone it was already taken with them.
        if (result.labeledExtraDetailsShown)
            rect.setWidth(rect.width() - 8);
        else if (!result.tagsShown)
            rect.setWidth(rect.width() - 4);
        const qreal available = rect.width();
        const QFont detailsFont = attributes.value(QStringLiteral("font")).value<QFont>();
        QColor detailsColor
            = highlighted ? color("itemListSelectedExtraDetailsTextColor") : color("itemListExtraDetailsTextColor");
        // A colour given by the item wins over the theme's, on a highlighted row as well.
        if (attributes.value(QStringLiteral("color")).canConvert<QColor>())
            detailsColor = attributes.value(QStringLiteral("color")).value<QColor>();
        QVZRStyledText text(details, detailsFont, detailsColor);
        QSizeF size = text.size();
        if (size.height() > rect.height()) {
            text.replaceLineBreaks();
            size = text.size();
        }
        // Truncatability comes from the item, so it is clamped to the range the width formula
        // expects.
        const qreal width
            = extraDetailsWidth(titleSize.width(), padding, size.width(), available, qBound(0.0, truncatability, 1.0));
        const qreal offset = number("itemListExtraDetailsBaselineOffset")
            + attributes.value(QStringLiteral("baselineOffset")).toDouble();
        // Right-aligned in the available width. The offset is subtracted because y grows downward,
        // so a positive one raises the text.
        result.extraDetailsRect = QRectF(rect.left() + available - width,
                                         rect.center().y() - size.height() / 2 - offset, width, size.height());
        if (draw)
            text.draw(*painter, result.extraDetailsRect, QVZRParagraphStyle::headTruncating(),
                      highlighted ? std::nullopt
                                  : std::optional(theme->shadowForKey(QStringLiteral("itemListTitleShadow"))));
        rect.setWidth(rect.width() - width - padding);
    }

    // Title and subtitle rectangles.
    QRectF titleRect(rect.left(), std::floor(rect.center().y() - titleSize.height() / 2 - 1), rect.width(),
                     titleSize.height());
    QRectF subtitleRect = titleRect;
    titleRect.translate(0, -number("itemListTitleBaselineOffset"));
    subtitleRect.translate(0, -number("itemListSubtitleBaselineOffset"));
    if (!result.subtitle.isEmpty()) {
        if (separateLine) {
            // From a common top of 11 and zero offsets, the title moves to 3 and the subtitle to
            // 24.
            titleRect.translate(0, -8);
            subtitleRect.translate(0, 13);
        } else {
            // The subtitle starts where the title's measured width ends and keeps the right edge:
            // from left 50 and width 300, a title 120 wide leaves it 180 points at 170. It is then
            // centred on the title's height, so a 14 point subtitle beside a 20 point title sits 3
            // lower.
            subtitleRect.setLeft(subtitleRect.left() + titleSize.width());
            subtitleRect.moveTop(std::floor(subtitleRect.top() + titleSize.height() / 2 - subtitleSize.height() / 2));
            subtitleRect.setHeight(subtitleSize.height());
        }
    }
    result.subtitleRect = subtitleRect;

    if (draw) {
        if (item->hasChildrenForDisplayContext(context, 0))
            QVZRThemeDrawing::sharedInstance().drawItemListNavigationArrow(*painter, *theme, highlighted, arrowRect);
        const QVShadow titleShadow = theme->shadowForKey(highlighted ? QStringLiteral("itemListSelectedTitleShadow")
                                                                     : QStringLiteral("itemListTitleShadow"));
        // A highlighted row uses the selected title's shadow for both texts.
        const QVShadow subtitleShadow
            = highlighted ? titleShadow : theme->shadowForKey(QStringLiteral("itemListSubtitleShadow"));
        const QVZRParagraphStyle &subtitleStyle = item->itemListSubtitleLineBreakMode() == Qt::ElideRight
            ? QVZRParagraphStyle::tailTruncating()
            : QVZRParagraphStyle::middleTruncating();
        result.subtitle.draw(*painter, subtitleRect, subtitleStyle, subtitleShadow);
        result.title.draw(*painter, titleRect, QVZRParagraphStyle::middleTruncating(), titleShadow);
    }

    // Narrowed after drawing, so the texts had the full width to draw in while callers get a
    // rectangle close to the text: with title 120, subtitle 160 and room for 300, it is 160 wide.
    const qreal textWidth = qMax(titleSize.width(), subtitleSize.width());
    if (textWidth < titleRect.width())
        titleRect.setWidth(textWidth);
    result.titleRect = titleRect;
    return result;
}

void QVZRItemListCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!m_table)
        return;
    // The frame comes from the table and not from the option's rectangle, so painting agrees with
    // other users of cellFrameOfRow. A null item paints nothing.
    drawWithFrame(*painter, m_table->cellFrameOfRow(index.row()), m_table->itemAtRow(index.row()),
                  option.state & QStyle::State_Selected);
}

QSize QVZRItemListCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Rows share one height, the table's pitch, whatever their contents; this is why layout must
    // fit tall text into the row.
    Q_UNUSED(option)
    Q_UNUSED(index)
    return QSize(1, m_table ? m_table->rowPitch() : 1);
}

} // namespace zinnor

#include "moc_QVZRItemListCell.cpp"
