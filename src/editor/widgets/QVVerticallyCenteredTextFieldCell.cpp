/*
 * Draws item text in a vertically centred rectangle and places the editor in the same one, so the
 * text area does not move when editing starts. Painting happens in two passes: the style draws the
 * item with its text removed, then the text is drawn by hand. The rectangle comes from the style's
 * own text area, of which only the vertical position and height are changed.
 */
#include "QVVerticallyCenteredTextFieldCell.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

namespace zinnor {

namespace {

bool centredCellWrapsText(const QStyleOptionViewItem &option)
{
    return option.features.testFlag(QStyleOptionViewItem::WrapText);
}

} // namespace

QRect QVVerticallyCenteredTextFieldCell::titleRectForBounds(const QRect &bounds, const QRect &inheritedTitleRect,
                                                            const QString &text, const QFont &font, bool wraps)
{
    const QFontMetrics metrics(font);
    // An empty text is measured as a space, so it is laid out as a line and not as nothing.
    const int measured = wraps ? metrics
                                     .boundingRect(QRect(0, 0, inheritedTitleRect.width(), inheritedTitleRect.height()),
                                                   int(Qt::AlignLeft | Qt::AlignTop) | Qt::TextWordWrap,
                                                   text.isEmpty() ? QStringLiteral(" ") : text)
                                     .height()
                               : metrics.height();
    QRect rect = inheritedTitleRect;
    if (measured < rect.height()) {
        // For bounds at y 0 with height 40 and a measured height of 16, y becomes 0 + 20 - 8 = 12.
        // setY moves only the top edge and keeps the bottom, so the height has to be set after it.
        rect.setY(bounds.y() + bounds.height() / 2 - measured / 2);
        rect.setHeight(measured);
    }
    return rect;
}

// Expects an option already filled by initStyleOption, because the text, font and wrap flag are
// read from it. Without a widget the application's style is used.
QRect QVVerticallyCenteredTextFieldCell::titleRect(const QStyleOptionViewItem &option) const
{
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const QRect inherited = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    return titleRectForBounds(option.rect, inherited, option.text, option.font, centredCellWrapsText(option));
}

void QVVerticallyCenteredTextFieldCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // Must be computed before the text is cleared, since both the style's text area and the
    // measured height depend on it.
    const QRect rect = titleRect(opt);
    // With no text, the style still draws background, selection and icon, and the title is not
    // painted twice.
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    // The view goes on to paint other cells with the same painter, so clip, font and pen must not
    // leak out. The clip keeps overlong text out of neighbouring rows.
    painter->save();
    painter->setClipRect(rect);
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(opt.state.testFlag(QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled,
                                      selected ? QPalette::HighlightedText : QPalette::Text));
    // Only the horizontal part of the alignment is kept; the rectangle is already centred, so the
    // text starts at its top.
    const int alignment = int(opt.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    if (centredCellWrapsText(opt))
        painter->drawText(rect, alignment | Qt::TextWordWrap, text);
    else
        painter->drawText(rect, alignment | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(text, opt.textElideMode, rect.width()));
    painter->restore();
}

QWidget *QVVerticallyCenteredTextFieldCell::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                         const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Editors of other kinds, such as a spin box, fail the cast and keep their usual look.
    if (auto *field = qobject_cast<QLineEdit *>(editor))
        setUpFieldEditor(field, option, index);
    return editor;
}

void QVVerticallyCenteredTextFieldCell::setUpFieldEditor(QLineEdit *field, const QStyleOptionViewItem &option,
                                                         const QModelIndex &index)
{
    // No inner margins, and the cell's own background behind the text.
    field->setFrame(false);
    field->setTextMargins(0, 0, 0, 0);
    field->setContentsMargins(0, 0, 0, 0);
    QPalette palette = field->palette();
    const QVariant background = index.data(Qt::BackgroundRole);
    // The model's background is used only if it converts to a brush that paints something; a
    // missing value or a NoBrush falls back to the view's base colour. Just the brush's colour is
    // taken, not its pattern.
    palette.setColor(QPalette::Base,
                     background.canConvert<QBrush>() && background.value<QBrush>().style() != Qt::NoBrush
                         ? background.value<QBrush>().color()
                         : option.palette.color(QPalette::Base));
    field->setPalette(palette);
}

void QVVerticallyCenteredTextFieldCell::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                             const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    // The option handed in does not yet hold the index's text and font, which titleRect measures.
    initStyleOption(&opt, index);
    editor->setGeometry(titleRect(opt));
}

} // namespace zinnor

#include "moc_QVVerticallyCenteredTextFieldCell.cpp"
