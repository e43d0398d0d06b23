// Colour items: a typed colour shown in one notation (0-255 components,
// fractions, percentages or hexadecimal). The colour text input offers one
// per notation so that the user picks the form to paste. The name carries
// the colour model ("RGB 255 0 0"), the pasteboard text the notation alone,
// and the icon is a swatch: the colour opaque on the left, with its own
// transparency over white on the right.
#pragma once

#include "QVZRItem.h"

#include <QColor>

namespace zinnor {

enum QVZRColorItemType : qint64 {
    QVZRColorItemTypeBytes = 0,     // "255 0 0"
    QVZRColorItemTypeFractions = 1, // "1 0 0"
    QVZRColorItemTypePercent = 2,   // "100% 0% 0%"
    QVZRColorItemTypeHex = 3,       // "#FF0000" (also any unknown type)
};

class QVZRColorItem : public QVZRItem
{
public:
    // No parent and no resource locator.
    static std::shared_ptr<QVZRColorItem> itemWithColor(const QColor &color, qint64 type);

    QVZRColorItem(const QColor &color, qint64 type);

    static QString staticClassName() { return QStringLiteral("QVZRColorItem"); }
    QString className() const override { return staticClassName(); }
    static QString staticCategoryName() { return QStringLiteral("Color"); }
    QString categoryName() const override { return staticCategoryName(); }

    const QColor &color() const { return m_color; }
    qint64 type() const { return m_type; }

    // "RGB 255 0 0", "RGBA #FF000080".
    QString originalName() const override;
    // The notation without the colour model.
    QString pasteboardString() const override;
    // Choosing the suggestion replaces the whole typed text.
    qint64 textInputSuggestionReplacementBehavior() const override { return 1; }
    QVZRIconDrawingHandler iconDrawingHandler() const override;

    // At most three fraction digits, at least one integer digit, in the
    // user's locale: 0.5, 1, 0.333.
    static QString stringFromDouble(double number);

private:
    QString descriptionWithPrefix(bool prefix) const;

    QColor m_color;
    qint64 m_type = QVZRColorItemTypeHex;
};

} // namespace zinnor
