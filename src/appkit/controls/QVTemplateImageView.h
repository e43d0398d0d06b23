// An image view that draws its image through a template image cell, in its
// tint colour and with its shadow: icons of the index window's inspectors and
// other template images placed in windows. Setting the tint or the shadow
// does not repaint by itself (the caller sets both, then the image).
// Main thread only.
#pragma once

#include "QVImage.h"
#include "QVShadow.h"

#include <QColor>
#include <QWidget>
#include <optional>

namespace zinnor {

class QVTemplateImageView : public QWidget
{
    Q_OBJECT
public:
    explicit QVTemplateImageView(QWidget *parent = nullptr);

    const QVImage &image() const { return m_image; }
    // Repaints the whole view.
    void setImage(const QVImage &image);
    QColor templateTintColor() const { return m_tintColor; }
    void setTemplateTintColor(const QColor &color) { m_tintColor = color; }
    const std::optional<QVShadow> &templateShadow() const { return m_shadow; }
    void setTemplateShadow(const std::optional<QVShadow> &shadow) { m_shadow = shadow; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVImage m_image;
    QColor m_tintColor;
    std::optional<QVShadow> m_shadow;
};

} // namespace zinnor
