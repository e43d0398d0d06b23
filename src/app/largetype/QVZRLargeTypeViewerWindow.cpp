/*
 * Turns a request for large text into a band on the screen, and whatever ends it into one closing
 * announcement. showLargeTypeProperties() chooses between styled and plain text; either way
 * mainScreen() gives the room, the view fits the text to it, and the fitted size goes to
 * presentContentOfSize(), so fitting comes before placing. Keys, clicks, loss of activation and
 * copy() all lead to closeWithReason(). That method takes the text from the view and the context
 * from m_context, so both have to stay untouched until the announcement is sent.
 */
#include "QVZRLargeTypeViewerWindow.h"

#include "QVEventModifierFlags.h"
#include "QVKeySynthesizer.h"
#include "QVPasteboard.h"
#include "QVStringExtensions.h"
#include "QVZRAppLogging.h"
#include "QVZRLargeType.h"
#include "QVZRLargeTypeView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cmath>

namespace zinnor {

namespace {

// Returned by reference, so that setMainScreenSource() can assign to the one shared function and
// mainScreen() reads the same one.
QVZRLargeTypeViewerWindow::MainScreenSource &mainScreenSource()
{
    static QVZRLargeTypeViewerWindow::MainScreenSource source;
    return source;
}

// The caller's attributed text (QVZRLargeType's map form) as styled text;
// nothing when the value is no such map.
std::optional<QVZRStyledText> styledTextOfProperty(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    const QVariant text = map.value(QVZRLargeType::attributedTextKey());
    if (text.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString string = text.toString();
    // The font and the white colour cover the whole string first; the runs below then replace them
    // on their own ranges, a later run over an earlier one.
    const QFont fallbackFont = QVZRLargeTypeView::fontWithPixelSize(QFont(), 160);
    QVZRStyledText styled(string, fallbackFont, Qt::white);
    const QVariantList runs = map.value(QVZRLargeType::attributedRunsKey()).toList();
    for (const QVariant &entry : runs) {
        const QVariantMap run = entry.toMap();
        const qsizetype location = run.value(QVZRLargeType::runLocationKey()).toLongLong();
        const qsizetype length = run.value(QVZRLargeType::runLengthKey()).toLongLong();
        // A missing or non-numeric location or length reads as 0, so a run without a length is
        // skipped, while one without a location starts at the first character. In a text of 5
        // characters, location 4 is the last one accepted.
        if (location < 0 || length <= 0 || location >= string.size())
            continue;
        const QVariant font = run.value(QVZRLargeType::runFontKey());
        if (font.typeId() == QMetaType::QFont)
            styled.setFont(location, length, font.value<QFont>());
        const QVariant color = run.value(QVZRLargeType::runForegroundColorKey());
        if (color.typeId() == QMetaType::QColor)
            styled.setColor(location, length, color.value<QColor>());
    }
    return styled;
}

// Command-C (Super), or the desktop's own Copy key.
bool isCopyKey(const QKeyEvent &event)
{
    if (event.matches(QKeySequence::Copy))
        return true;
    // The mask leaves out the keypad and similar flags, which would break the exact comparison.
    // Shift must not be held: Super-Shift-C counts as an ordinary key and closes the panel.
    const Qt::KeyboardModifiers held
        = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return event.key() == Qt::Key_C && held == Qt::MetaModifier;
}

// A missing value or one of another type becomes a null string, which the callers pass on as
// "none"; numbers are not converted.
QString stringProperty(const QVariantMap &properties, const QString &key)
{
    const QVariant value = properties.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

QVZRLargeTypeViewerWindow::QVZRLargeTypeViewerWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Without this the alpha in paintEvent() would not let the desktop show through.
    setAttribute(Qt::WA_TranslucentBackground);
    // The panel has to become active when shown: its keys and its closing on WindowDeactivate
    // depend on that.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button held, or mouseMoveEvent() could not bring the hidden
    // pointer back. The view needs the same setting, as it lies over the middle of the band.
    setMouseTracking(true);
    setObjectName(QStringLiteral("QVZRLargeTypeViewerWindow"));
    m_largeTypeView = new QVZRLargeTypeView(this);
    m_largeTypeView->setMouseTracking(true);
    resize(100, 100);
}

QVZRLargeTypeViewerWindow::~QVZRLargeTypeViewerWindow() = default;

void QVZRLargeTypeViewerWindow::setMainScreenSource(MainScreenSource source)
{
    mainScreenSource() = std::move(source);
}

std::optional<QVZRLargeTypeViewerWindow::Screen> QVZRLargeTypeViewerWindow::mainScreen()
{
    // An installed source has the last word: when it answers nothing, the real screens are not
    // tried.
    if (const MainScreenSource &source = mainScreenSource())
        return source();
    QScreen *screen = nullptr;
    // This knows the application's own windows. While the panel has the focus, a further request
    // therefore stays on the panel's screen.
    if (QWindow *focus = QGuiApplication::focusWindow())
        screen = focus->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return Screen{.frame = screen->geometry(), .visibleFrame = screen->availableGeometry()};
}

void QVZRLargeTypeViewerWindow::showString(const QString &string, const QString &title, const QString &fontName,
                                           const QString &context)
{
    if (!containsVisibleCharacters(string) && (title.isNull() || !containsVisibleCharacters(title))) {
        QVBeep();
        return;
    }
    const std::optional<Screen> screen = mainScreen();
    if (!screen) {
        // Nowhere to show it: the request ends here, and nothing will close.
        qCWarning(lcApp) << "Large Type: no screen to show the text on";
        QVBeep();
        return;
    }
    const QSizeF size = m_largeTypeView->setString(
        string, title, fontName, QSizeF(screen->visibleFrame.width() - horizontalMargin, maximumHeight));
    presentContentOfSize(size, context);
}

void QVZRLargeTypeViewerWindow::showLargeTypeProperties(const QVariantMap &properties)
{
    if (const std::optional<QVZRStyledText> styled =
            styledTextOfProperty(properties.value(QVZRLargeType::attributedStringKey()))) {
        const std::optional<Screen> screen = mainScreen();
        if (!screen) {
            qCWarning(lcApp) << "Large Type: no screen to show the text on";
            QVBeep();
            return;
        }
        const QSizeF size = m_largeTypeView->setAttributedString(
            *styled, QSizeF(screen->visibleFrame.width() - horizontalMargin, maximumHeight));
        presentContentOfSize(size, stringProperty(properties, QVZRLargeType::contextKey()));
        return;
    }
    const QVariant string = properties.value(QVZRLargeType::stringKey());
    // Neither form of text is there: no beep, and a panel already shown stays as it is.
    if (string.typeId() != QMetaType::QString)
        return;
    showString(string.toString(), stringProperty(properties, QVZRLargeType::titleKey()),
               stringProperty(properties, QVZRLargeType::fontNameKey()),
               stringProperty(properties, QVZRLargeType::contextKey()));
}

void QVZRLargeTypeViewerWindow::presentContentOfSize(const QSizeF &size, const QString &context)
{
    const std::optional<Screen> screen = mainScreen();
    if (!screen)
        return;
    const QRect &visible = screen->visibleFrame;
    const int width = int(std::ceil(size.width()));
    // Never taller than the visible frame: the view cuts off what does not fit.
    const int height = qMax(0, qMin(int(std::ceil(size.height())), visible.height()));
    // Relative to the band, which starts at the left edge of the visible frame. A text 1001 wide
    // in a frame of 1920 starts at 459.
    m_largeTypeView->setGeometry(int(std::floor((visible.width() - width) * 0.5)), 0, width, height);
    // Halfway between the bottom of the screen and the top of its visible
    // frame: a panel at the bottom does not lift the band, one at the top
    // lowers it by half its height. The band stays off the panels all the
    // same.
    const int screenBottom = screen->frame.y() + screen->frame.height();
    const int roomBelowVisibleTop = screenBottom - visible.y();
    const int gapBelow = int(std::floor((roomBelowVisibleTop - height) * 0.5));
    // With a screen 1080 high, a top panel of 40 and a text of 300, the room is 1040, the gap 370
    // and the top 410. The bounds matter for tall texts: on a screen of 600 with a bottom panel of
    // 60, a height of 540 would start at 30 and is moved up to 0. The height limit above keeps the
    // upper bound from falling below the lower one.
    const int top = qBound(visible.y(), screenBottom - gapBelow - height, visible.y() + visible.height() - height);
    setGeometry(visible.x(), top, visible.width(), height);
    show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    m_context = context;
    // The pointer would cover the text: hidden until the mouse moves.
    setCursor(Qt::BlankCursor);
    update();
}

void QVZRLargeTypeViewerWindow::closeWithReason(const QString &reason, const QKeyEvent *event)
{
    // hide() can itself deactivate the window and lead back here through event(). The flag stops
    // that nested call, and the visibility test stops one that comes later, so a closing is told
    // once.
    if (!isVisible() || m_closing)
        return;
    m_closing = true;
    hide();
    m_closing = false;
    QVariantMap userInfo{{QStringLiteral("string"), m_largeTypeView->string()},
                         {QStringLiteral("reason"), reason}};
    if (event) {
        // Keys such as the arrows produce no text; they are announced by their modifier flags
        // without "characters".
        if (!event->text().isEmpty())
            userInfo.insert(QStringLiteral("characters"), event->text());
        userInfo.insert(QStringLiteral("modifierFlags"),
                        QVariant::fromValue(QVEventModifierFlagsFromQtModifiers(event->modifiers())));
    }
    // A null context is left out, but an empty one that is not null is passed on.
    if (!m_context.isNull())
        userInfo.insert(QStringLiteral("context"), m_context);
    emit QVZRLargeType::announcements().didClose(userInfo);
    m_context = QString();
}

void QVZRLargeTypeViewerWindow::copy()
{
    {
        // Handed before the window closes, while it still has the focus.
        QVPasteboard &pasteboard = QVPasteboard::generalPasteboard();
        const QVPasteboardWriting writing(pasteboard);
        pasteboard.clearContents();
        pasteboard.setString(m_largeTypeView->string(), QVPasteboardTypeString);
    }
    closeWithReason(QStringLiteral("copy"), nullptr);
}

bool QVZRLargeTypeViewerWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowDeactivate:
        closeWithReason(QStringLiteral("resignKeyWindow"), nullptr);
        break;
    // Accepting the override makes Qt deliver the key as a normal KeyPress, which the next case
    // handles.
    case QEvent::ShortcutOverride:
        // Every key is the panel's, none a shortcut of another window.
        event->accept();
        return true;
    case QEvent::KeyPress:
        // Before QWidget's own handling, which would take Tab for the focus.
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

void QVZRLargeTypeViewerWindow::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 191));
}

void QVZRLargeTypeViewerWindow::keyPressEvent(QKeyEvent *event)
{
    // Without these cases, pressing Super on the way to Super-C would close the panel before the C
    // arrived.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
        // A modifier alone is no key press yet: it goes with the next key.
        event->accept();
        return;
    default:
        break;
    }
    if (isCopyKey(*event))
        copy();
    else
        closeWithReason(QStringLiteral("keyDown"), event);
    event->accept();
}

void QVZRLargeTypeViewerWindow::mousePressEvent(QMouseEvent *event)
{
    // Clicks on the text count too: the view does not handle the mouse, so Qt passes its presses
    // up to the panel.
    closeWithReason(QStringLiteral("mouseDown"), nullptr);
    event->accept();
}

void QVZRLargeTypeViewerWindow::mouseMoveEvent(QMouseEvent *event)
{
    unsetCursor();
    QWidget::mouseMoveEvent(event);
}

} // namespace zinnor

#include "moc_QVZRLargeTypeViewerWindow.cpp"
