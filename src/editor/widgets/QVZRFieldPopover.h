// A small bubble shown next to a control of the editor window: the error
// bubble under a field whose typed value was refused, and the info bubble of
// the identifier's warning button. It is a window of its own that never
// takes the keyboard focus, so the field keeps being edited while it shows.
// Shown by QVZROrvelleWindowController; main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zinnor {

class QVZRFieldPopover : public QWidget
{
    Q_OBJECT
public:
    enum class Style { Error, Info };
    explicit QVZRFieldPopover(Style style, QWidget *parent = nullptr);

    QString text() const;
    // Sets the message; the bubble is sized to fit it (the text's width
    // plus 20 by its height plus 40, or around the extra control).
    void setText(const QString &text);
    // A control shown under the text, or none.
    void setExtraControl(QWidget *control);
    void setExtraControlVisible(bool visible);
    bool isExtraControlVisible() const;

    // Shows the bubble centred above the anchor (below it when the screen
    // has no room above), and follows it while shown.
    void showRelativeTo(QWidget *anchor);
    QWidget *anchor() const { return m_anchor; }
    // Places the bubble at its anchor again (the window moved).
    void reposition();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateSize();

    Style m_style;
    QLabel *m_label = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_extra;
    QPointer<QWidget> m_anchor;
};

} // namespace zinnor
