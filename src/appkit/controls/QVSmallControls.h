// Controls of the index and settings windows that each change one event:
// - QVProgressIndicator emits clicked() when pressed: the index window then
//   shows what is being indexed;
// - QVZRClickActionTextField is a label that sends its action along the
//   responder chain (QVResponderChain) on a press, and takes neither focus
//   nor a selection;
// - QVReadOnlyTextView scrolls a page down on Space;
// - QVCustomToolbarItem is a toolbar action that is enabled as its target
//   validates it (QVResponderChain::validateAction), and sends its action
//   when triggered.
// Main thread only.
#pragma once

#include <QAction>
#include <QByteArray>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTextBrowser>

namespace zinnor {

class QVProgressIndicator : public QProgressBar
{
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class QVZRClickActionTextField : public QLabel
{
    Q_OBJECT
public:
    explicit QVZRClickActionTextField(const QString &text = QString(), QWidget *parent = nullptr);

    QByteArray action() const { return m_action; }
    void setAction(const QByteArray &action) { m_action = action; }
    // Null: the first responder of the chain that performs the action.
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QByteArray m_action;
    QPointer<QObject> m_target;
};

class QVReadOnlyTextView : public QTextBrowser
{
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class QVCustomToolbarItem : public QAction
{
    Q_OBJECT
public:
    explicit QVCustomToolbarItem(const QString &identifier, QObject *parent = nullptr);

    QByteArray actionName() const { return m_action; }
    void setActionName(const QByteArray &action) { m_action = action; }
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }

    // Enables the item: always without an action, never without a target,
    // else as the target validates it.
    void validate();

private:
    QByteArray m_action;
    QPointer<QObject> m_target;
};

} // namespace zinnor
