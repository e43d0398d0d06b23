// The Large Type panel: a frameless band across the main screen, black at
// three quarters opacity, that shows a text in very large white letters
// (QVZRLargeTypeView) and stays on top until the user presses a key, clicks,
// copies the text or moves the focus elsewhere. Then it closes and tells
// QVZRLargeType::announcements() the text, the reason, the key and the
// caller's context; the main window's controller may act on the key.
//
// One panel serves every request (QVZRLargeTypeDisplay keeps it); a request
// while it is shown replaces text and context at once, and only the closing
// of the last one is told. The main screen is the one of the window that
// has the focus, else the primary screen. Main thread only.
#pragma once

#include <QRect>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

class QKeyEvent;

namespace zinnor {

class QVZRLargeTypeView;

class QVZRLargeTypeViewerWindow : public QWidget
{
    Q_OBJECT
public:
    QVZRLargeTypeViewerWindow();
    ~QVZRLargeTypeViewerWindow() override;

    QVZRLargeTypeView *largeTypeView() const { return m_largeTypeView; }
    // The context of the request shown; null when none is.
    QString context() const { return m_context; }

    // Shows plain text with an optional title and font name (null: none);
    // beeps instead when neither holds a visible character.
    void showString(const QString &string, const QString &title, const QString &fontName, const QString &context);
    // Shows the attributed text (QVZRLargeType's map form) when the
    // properties hold one, else their plain text; nothing without either.
    void showLargeTypeProperties(const QVariantMap &properties);
    // Places the view and the band on the main screen and brings them up.
    void presentContentOfSize(const QSizeF &size, const QString &context);
    // Closes a shown panel and tells of it; the key event (for
    // "keyDown") gives the characters and modifiers.
    void closeWithReason(const QString &reason, const QKeyEvent *event);
    // Puts the text without its title on the clipboard, then closes ("copy").
    void copy();

    // The main screen: its whole frame and its visible frame (the available
    // geometry, without the desktop's panels), in global coordinates.
    struct Screen
    {
        QRect frame;
        QRect visibleFrame;
    };
    // The main screen, or nothing when there is no screen. Tests replace it
    // (an empty function: the real one).
    using MainScreenSource = std::function<std::optional<Screen>()>;
    static void setMainScreenSource(MainScreenSource source);
    static std::optional<Screen> mainScreen();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Room left at the sides of the screen, and the tallest text.
    static constexpr int horizontalMargin = 150;
    static constexpr int maximumHeight = 570;

    QVZRLargeTypeView *m_largeTypeView = nullptr;
    QString m_context;
    bool m_closing = false;
};

} // namespace zinnor
