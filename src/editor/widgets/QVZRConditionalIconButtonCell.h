// A button whose icon and title follow a flag: with drawsDisabledForegroundColor
// on (the edited action cannot be changed) the title is drawn in a faded
// black in every state and the icon faded; a disabled button shows no icon at
// all. The script sections' toggle buttons are such buttons; the window
// controller sets the flag. Main thread only.
#pragma once

#include <QToolButton>

namespace zinnor {

class QVZRConditionalIconButtonCell
{
public:
    bool drawsDisabledForegroundColor() const { return m_drawsDisabled; }
    void setDrawsDisabledForegroundColor(bool draws) { m_drawsDisabled = draws; }

    // The title's colour: black at 0.478 with the flag, else the palette's.
    QColor titleColor(bool enabled, const QPalette &palette) const;
    // The icon's opacity: 0 (none) when disabled, 0.478 with the flag, else 1.
    double imageOpacity(bool enabled) const;
    void drawTitle(QPainter *painter, const QRect &frame, const QString &title, const QFont &font, bool enabled,
                   const QPalette &palette) const;
    void drawImage(QPainter *painter, const QRect &frame, const QIcon &icon, bool enabled) const;

private:
    bool m_drawsDisabled = false;
};

class QVZRConditionalIconButton : public QToolButton
{
    Q_OBJECT
public:
    explicit QVZRConditionalIconButton(QWidget *parent = nullptr);
    QVZRConditionalIconButtonCell *cell() { return &m_cell; }
    bool drawsDisabledForegroundColor() const { return m_cell.drawsDisabledForegroundColor(); }
    void setDrawsDisabledForegroundColor(bool draws);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVZRConditionalIconButtonCell m_cell;
};

} // namespace zinnor
