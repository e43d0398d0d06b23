// A text field that acts as a link: its text is in the accent colour,
// underlined while the pointer is over it; a press (not the release) fires
// clicked() at once, and the pointer is the pointing hand over all of it.
// Main thread only.
#pragma once

#include <QLineEdit>

namespace zinnor {

class QVZRHyperLinkTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit QVZRHyperLinkTextField(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    // Restyles the text (accent colour; underline while hovered); a value
    // equal to the current one changes nothing.
    void setHovered(bool hovered);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void applyLook();

    bool m_hovered = false;
};

} // namespace zinnor
