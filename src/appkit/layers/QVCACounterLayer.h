// A text layer that shows a whole number in the decimal style of the user's
// locale (grouped thousands); animating `count` counts up or down, the
// number redrawn on every step. The statistics window's counters use it.
// Main thread only.
#pragma once

#include "QVCAFontSmoothingTextLayer.h"

#include <QLocale>
#include <memory>

namespace zinnor {

class QVCACounterLayer : public QVCAFontSmoothingTextLayer
{
    Q_OBJECT
    Q_PROPERTY(qulonglong count READ count WRITE setCount)
public:
    explicit QVCACounterLayer(QGraphicsItem *parent = nullptr);
    ~QVCACounterLayer() override;

    qulonglong count() const { return valueForKey(QStringLiteral("count")).toULongLong(); }
    void setCount(qulonglong count) { setValueForKey(QStringLiteral("count"), count); }
    // Formats the numbers (the system locale unless set).
    QLocale numberLocale() const { return m_locale; }
    void setNumberLocale(const QLocale &locale) { m_locale = locale; }

    QString formattedCount(qulonglong count) const { return m_locale.toString(count); }
    // The size of the count's text in the layer's font.
    QSizeF sizeForCount(qulonglong count) const;

    bool needsDisplayForKey(const QString &key) const override;
    QVariant defaultValueForKey(const QString &key) const override;
    void drawInContext(QPainter &painter) override;

private:
    QLocale m_locale = QLocale::system();
    // Made on the first drawing and kept for every later one; it is no
    // sublayer.
    std::unique_ptr<QVCAFontSmoothingTextLayer> m_textLayer;
};

} // namespace zinnor
