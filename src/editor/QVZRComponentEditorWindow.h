// Orvelle's editor window: shows every event meant for it or its children to
// a delegate before they are handled (to close open popups on a click or
// Escape), without ever swallowing one. Also the recursive search for child
// widgets of a class that the editor's field look-ups use. The editor window
// controller is its delegate.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>

namespace zinnor {

class QVZRComponentEditorWindowDelegate
{
public:
    virtual ~QVZRComponentEditorWindowDelegate() = default;
    // An event about to be handled by the window or a widget inside it.
    virtual void windowSendEvent(QWidget *window, QEvent *event) = 0;
    // Whether the window may close now (a field that cannot commit keeps it open).
    virtual bool windowShouldClose(QWidget *) { return true; }
    virtual void windowWillClose(QWidget *) { }
};

class QVZRComponentEditorWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit QVZRComponentEditorWindow(QWidget *parent = nullptr);
    ~QVZRComponentEditorWindow() override;

    QVZRComponentEditorWindowDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVZRComponentEditorWindowDelegate *delegate) { m_delegate = delegate; }

signals:
    // Sent first thing in the destructor, while the window is still whole.
    void aboutToBeDestroyed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QVZRComponentEditorWindowDelegate *m_delegate = nullptr;
};

// The descendants of the widget that are of class T, depth first, each before
// its own children; the widget itself is not included.
template<typename T> QList<T *> QVZRSubviewsOfClass(const QWidget *widget)
{
    QList<T *> result;
    const auto walk = [&result](const auto &self, const QWidget *parent) -> void {
        for (QObject *child : parent->children()) {
            auto *childWidget = qobject_cast<QWidget *>(child);
            if (!childWidget)
                continue;
            if (auto *match = qobject_cast<T *>(childWidget))
                result.append(match);
            self(self, childWidget);
        }
    };
    walk(walk, widget);
    return result;
}

} // namespace zinnor
