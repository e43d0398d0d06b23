/*
 * Paints an item's value with a suffix in a colour of its own after it, and opens the editor over
 * the value alone. The style draws everything except the text; paint then adds the value and, if
 * the value fits whole, the suffix. Painting and editor placement both go through
 * inheritedTitleRect and titleRectForBounds, so the editor opens on the line where the text was
 * drawn.
 */
#include "QVZRSuffixTextFieldCell.h"

#include "QVTextTruncation.h"
#include "QVZREditorColors.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

namespace zinnor {

QVZRSuffixTextFieldCell::QVZRSuffixTextFieldCell(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QString QVZRSuffixTextFieldCell::displayedText(const QString &value) const
{
    // The value 12 with the suffix px gives "12 px"; an empty suffix adds no trailing space.
    return m_suffix.isEmpty() ? value : value + u' ' + m_suffix;
}

QColor QVZRSuffixTextFieldCell::suffixColor(bool enabled, bool highlighted, const QPalette &palette)
{
    // Disabled is tested first, so a selected row that is disabled gets the disabled text colour.
    if (!enabled)
        return palette.color(QPalette::Disabled, QPalette::Text);
    if (highlighted)
        return QColor(255, 255, 255, 128);
    return QVZREditorAccentColor();
}

QRect QVZRSuffixTextFieldCell::titleRectForBounds(const QRect &inheritedTitleRect, int textHeight)
{
    // A text 15 high in a rectangle at y 10 and 30 high goes to 10 + 15 - 7 = 18; each half is
    // rounded down on its own.
    const int y = inheritedTitleRect.y() + inheritedTitleRect.height() / 2 - textHeight / 2;
    return QRect(inheritedTitleRect.x(), y, inheritedTitleRect.width(), textHeight);
}

QRect QVZRSuffixTextFieldCell::editorRectForFrame(const QRect &frame, const QRect &inheritedTitleRect, int textHeight)
{
    const QRect title = titleRectForBounds(inheritedTitleRect, textHeight);
    // The width comes from the whole frame and not from the title: a frame 200 wide gives an
    // editor 188 wide.
    return QRect(title.x() - 2, title.y(), frame.width() - 12, title.height());
}

QRect QVZRSuffixTextFieldCell::inheritedTitleRect(const QStyleOptionViewItem &option) const
{
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    // The text area the style gives, reaching to the cell's end (the style
    // may size it to the value alone).
    QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    // The same margin that Qt's common style keeps beside an item's text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    // Taking the larger value means the style's own text area is never made narrower.
    rect.setRight(std::max(rect.right(), option.rect.right() - margin));
    rect.setTop(option.rect.top());
    rect.setBottom(option.rect.bottom());
    return rect;
}

void QVZRSuffixTextFieldCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // Called before anything is read, so what it changes on this delegate already counts for this
    // item. The same delegate paints the other items too, so such a change lasts until the next
    // one. The cast is needed because paint is const.
    if (m_willDisplay)
        m_willDisplay(const_cast<QVZRSuffixTextFieldCell *>(this), index);
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString value = opt.text;
    // The background, selection and icon as usual; the text is drawn here.
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    // Put back because the style measures its text area from the text, and inheritedTitleRect asks
    // for that area below.
    opt.text = value;

    const bool enabled = opt.state.testFlag(QStyle::State_Enabled);
    const bool highlighted = opt.state.testFlag(QStyle::State_Selected);
    const QFontMetrics metrics(opt.font);
    const QRect title = titleRectForBounds(inheritedTitleRect(opt), metrics.height());
    // An unfocused window's selection has its own palette group, so the value's colour has to come
    // from the same group as the background.
    const QPalette::ColorGroup group = !enabled    ? QPalette::Disabled
        : opt.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                   : QPalette::Inactive;
    const QColor valueColor = opt.palette.color(group, highlighted ? QPalette::HighlightedText : QPalette::Text);

    painter->save();
    painter->setClipRect(opt.rect);
    painter->setFont(opt.font);
    // What does not fit is cut at the end, the suffix first.
    const QString shownValue = truncatedString(value, Qt::ElideRight, title.width(), opt.font);
    painter->setPen(valueColor);
    painter->drawText(title, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, shownValue);
    // Starts with the joining space, so the gap is drawn as part of the suffix.
    const QString rest = displayedText(value).mid(value.size());
    // A value that was cut already fills the width, so no suffix follows it.
    if (!rest.isEmpty() && shownValue == value) {
        QRect suffixRect = title;
        // With the title at x 10 and 100 wide, a value 40 wide puts the suffix at 50 with 60 left
        // for it; setLeft keeps the right end in place.
        suffixRect.setLeft(title.left() + metrics.horizontalAdvance(value));
        painter->setPen(suffixColor(enabled, highlighted, opt.palette));
        painter->drawText(suffixRect, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine,
                          truncatedString(rest, Qt::ElideRight, suffixRect.width(), opt.font));
    }
    painter->restore();
}

QWidget *QVZRSuffixTextFieldCell::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    // The editor shows the model's plain value: the suffix is never in it.
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The default editor depends on the value's type and need not be a line edit, so other editors
    // keep their frame.
    if (auto *field = qobject_cast<QLineEdit *>(editor))
        field->setFrame(false);
    return editor;
}

void QVZRSuffixTextFieldCell::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                   const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    // Fills in the text, icon and font for the index, which the style needs to give the same text
    // area as in paint.
    initStyleOption(&opt, index);
    editor->setGeometry(editorRectForFrame(opt.rect, inheritedTitleRect(opt), QFontMetrics(opt.font).height()));
}

} // namespace zinnor

#include "moc_QVZRSuffixTextFieldCell.cpp"
