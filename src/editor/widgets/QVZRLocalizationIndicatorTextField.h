// A text field that marks a localizable value: while the window edits a
// translation, the field shows the "localization" image at its right end
// (with the tool tip "Localizable property" over it), keeps its text clear of
// the image and takes a light blue background. A disabled field that does
// not have the focus shows none of it. The seven localizable fields of the
// editor window's General tab are such fields; the window controller switches
// the marker when the edited language changes. Main thread only.
#pragma once

#include <QImage>
#include <QLineEdit>

namespace zinnor {

// What the field draws and where; the field forwards to it.
class QVZRLocalizationIndicatorTextFieldCell
{
public:
    bool showsLocalizationIndicator() const { return m_shows; }
    void setShowsLocalizationIndicator(bool shows) { m_shows = shows; }
    // The registered tool tip's tag; 0 when none is registered.
    int toolTipTag() const { return m_toolTipTag; }
    void setToolTipTag(int tag) { m_toolTipTag = tag; }

    // The marker counts while it is on and the field is enabled or focused.
    bool showsIndicatorInEffect(bool enabled, bool firstResponder) const
    {
        return m_shows && (enabled || firstResponder);
    }
    // The part of the frame that holds the text.
    static QRect textArea(const QRect &frame, bool inEffect) { return inEffect ? frame.adjusted(0, 0, -16, 0) : frame; }
    // Where the image goes: 2 from the right end, 3 from the top.
    static QRect imageRect(const QRect &frame, const QSize &imageSize)
    {
        return QRect(QPoint(frame.right() + 1 - imageSize.width() - 2, frame.y() + 3), imageSize);
    }

private:
    bool m_shows = false;
    int m_toolTipTag = 0;
};

class QVZRLocalizationIndicatorTextField : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool showsLocalizationIndicator READ showsLocalizationIndicator WRITE setShowsLocalizationIndicator)
public:
    explicit QVZRLocalizationIndicatorTextField(QWidget *parent = nullptr);

    QVZRLocalizationIndicatorTextFieldCell *cell() { return &m_cell; }
    const QVZRLocalizationIndicatorTextFieldCell *cell() const { return &m_cell; }
    bool showsLocalizationIndicator() const { return m_cell.showsLocalizationIndicator(); }
    void setShowsLocalizationIndicator(bool shows);
    // Whether the marker is drawn now.
    bool showsIndicatorInEffect() const;
    // The marker's tool tip: its area (empty when none is registered), its text.
    QRect toolTipRect() const { return m_cell.toolTipTag() ? m_toolTipRect : QRect(); }
    QString toolTipText() const;
    // How many tool tips the field has registered over its life.
    int registeredToolTips() const { return m_registrations; }
    // The image drawn: the editor's "localization", or a drawn stand-in.
    static QImage indicatorImage();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateLook();

    QVZRLocalizationIndicatorTextFieldCell m_cell;
    QRect m_toolTipRect;
    int m_registrations = 0;
    static int s_nextToolTipTag;
};

} // namespace zinnor
