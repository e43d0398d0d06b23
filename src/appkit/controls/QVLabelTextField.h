// A label that never takes the keyboard focus and fades when disabled: to
// half opacity when its text is in the secondary label colour, to a quarter
// otherwise; enabled again it is fully opaque. Main thread only.
#pragma once

#include <QLabel>

class QGraphicsOpacityEffect;

namespace zinnor {

class QVLabelTextField : public QLabel
{
    Q_OBJECT
public:
    explicit QVLabelTextField(const QString &text = QString(), QWidget *parent = nullptr);

    // The text colour (the palette's window text).
    QColor textColor() const;
    void setTextColor(const QColor &color);
    // The opacity that goes with the enabled state (followed whichever way
    // the label is enabled or disabled, its window's too).
    qreal alphaValue() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateAlphaValue();
    QGraphicsOpacityEffect *m_opacity = nullptr;
};

} // namespace zinnor
