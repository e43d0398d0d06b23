/*
 * Paints table cells in passes that all start from a style option filled by the virtual
 * initStyleOption. The text delegates adjust that option and let QStyledItemDelegate::paint draw
 * it; since that base paint calls initStyleOption again on its own copy, each override shapes the
 * text pass without being called directly. The image-and-text delegate paints background, image
 * and text in that order, and takes the geometry for painting and for editing from the same two
 * static rectangle functions. The image-only delegate pulls the icon out of the prepared option
 * and draws it itself.
 */
#include "QVTableTextFieldCell.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <cmath>

namespace zinnor {

namespace {

constexpr qreal imageInset = 5.0;
constexpr qreal imageTextGap = 3.0;

// Turns a decoration value into an icon. Other types, such as a colour or an invalid variant, give
// a null icon, which imageForIndex takes as "no image of its own".
QIcon iconOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QIcon)
        return value.value<QIcon>();
    if (value.typeId() == QMetaType::QPixmap)
        return QIcon(value.value<QPixmap>());
    if (value.typeId() == QMetaType::QImage)
        return QIcon(QPixmap::fromImage(value.value<QImage>()));
    return {};
}

} // namespace

bool QVTableTextFieldCell::isEmphasized(const QStyleOptionViewItem &option)
{
    if (!option.state.testFlag(QStyle::State_Selected))
        return false;
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // A null widget, or one that is no item view, has no focus to ask about, so there a selected
    // and active state is enough.
    return option.state.testFlag(QStyle::State_Active) && (!view || view->hasFocus());
}

void QVTableTextFieldCell::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Only the horizontal part of the model's alignment survives the mask: right and top becomes
    // right and vertically centred.
    option->displayAlignment = (option->displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    if (isEmphasized(*option)) {
        // On the emphasized selection the text takes the highlighted colour,
        // whatever its own colour is; the model's colour stays as it is.
        const QBrush highlighted = option->palette.brush(QPalette::Active, QPalette::HighlightedText);
        // Has to follow the base call, which may have put the model's foreground brush into the
        // Text role; set earlier, the highlight would be overwritten.
        option->palette.setBrush(QPalette::Text, highlighted);
        option->palette.setBrush(QPalette::WindowText, highlighted);
    }
}

void QVTableTextFieldCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

QRectF QVTemplateImageAndTextCell::imageRectForCellFrame(const QRectF &frame, bool hasImage)
{
    if (!hasImage)
        return {};
    // The frame's height serves as both width and height. For a frame at x 0, y 10.4 and height 20
    // the square starts at (5, 10) and ends at x 25.
    return QRectF(frame.x() + imageInset, std::round(frame.y()), frame.height(), frame.height());
}

QRectF QVTemplateImageAndTextCell::textRectForCellFrame(const QRectF &frame, bool hasImage)
{
    const QRectF image = imageRectForCellFrame(frame, hasImage);
    // The null rectangle stands for "no image", and the text then gets the whole frame without any
    // inset.
    if (image.isNull())
        return frame;
    QRectF text = frame;
    // setLeft moves the left edge alone, so the right edge stays and the width shrinks. With the
    // image at x 5 and 20 wide, the text starts at 5 + 20 + 3 = 28.
    text.setLeft(image.x() + image.width() + imageTextGap);
    return text;
}

QIcon QVTemplateImageAndTextCell::imageForIndex(const QModelIndex &index) const
{
    const QIcon own = iconOf(index.data(Qt::DecorationRole));
    return own.isNull() ? m_image : own;
}

void QVTemplateImageAndTextCell::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QVTableTextFieldCell::initStyleOption(option, index);
    // Both the icon and its feature flag go, so the style neither draws the decoration a second
    // time nor reserves room for it beside the text.
    option->icon = QIcon();
    option->features &= ~QStyleOptionViewItem::HasDecoration;
}

void QVTemplateImageAndTextCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    const QIcon icon = imageForIndex(index);
    const QRectF frame = option.rect;
    if (icon.isNull()) {
        // Without an image the cell is painted like a plain text cell, over its full width.
        QVTableTextFieldCell::paint(painter, option, index);
        return;
    }
    // The row's background first, across the whole cell.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // This copy serves the background panel alone; the text is drawn in the last pass, from a
    // fresh copy of the caller's option.
    background.text.clear();
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    // The text pass covers only its narrowed rectangle, so without this panel the strip under the
    // image would miss the row's selection background.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);

    const QRectF imageRect = imageRectForCellFrame(frame, true);
    // Emphasis is tested first and wins over the enabled state. A selected row in a view without
    // focus gets the normal mode if enabled.
    const QIcon::Mode mode = isEmphasized(background)  ? QIcon::Selected
        : option.state.testFlag(QStyle::State_Enabled) ? QIcon::Normal
                                                       : QIcon::Disabled;
    icon.paint(painter, imageRect.toRect(), Qt::AlignCenter, mode);

    QStyleOptionViewItem text = option;
    // Narrowing the rectangle is all that keeps the text clear of the image: a cell 100 wide and
    // 20 high at x 0 leaves the text 28 to 100.
    text.rect = textRectForCellFrame(frame, true).toRect();
    QVTableTextFieldCell::paint(painter, text, index);
}

void QVTemplateImageAndTextCell::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                      const QModelIndex &index) const
{
    // The editor covers the text alone, never the image.
    editor->setGeometry(textRectForCellFrame(option.rect, !imageForIndex(index).isNull()).toRect());
}

void QVInaccessibleImageCell::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The decoration is left in the option on purpose: paint reads its icon from there.
    QStyledItemDelegate::initStyleOption(option, index);
    option->text.clear();
    option->features &= ~QStyleOptionViewItem::HasDisplay;
}

void QVInaccessibleImageCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The icon is taken out before the option loses it, so that the panel is drawn from an option
    // without content and the image comes on top.
    const QIcon icon = background.icon;
    background.icon = QIcon();
    background.features &= ~QStyleOptionViewItem::HasDecoration;
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);
    // A null icon draws nothing, leaving the bare background. The mode stays at its default, so
    // selection does not change the image.
    icon.paint(painter, option.rect, Qt::AlignCenter);
}

} // namespace zinnor

#include "moc_QVTableTextFieldCell.cpp"
