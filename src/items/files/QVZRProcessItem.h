// One running application of the user, for the running-applications lists
// and the actions that quit, hide or force-quit applications. It is a path
// item of the application's desktop entry, so it looks and browses like the
// application, but opening it brings the running application to the front
// (or, once it has ended, launches it again). It is not indexed: callers ask
// userProcessItemsSortedByActivation() for fresh items each time, and a
// process that keeps running keeps its item object between listings.
//
// A Java program (its executable ends in "/java") shows its own name and
// the Java icon and takes no items sent to it. The desktop shell (the
// window manager, the owners of desktop and dock windows) is not asked to
// quit: terminate() beeps. Main thread only.
#pragma once

#include "QVProcess.h"
#include "QVZRTemporaryPathItem.h"

namespace zinnor {

class QVZRProcessItem : public QVZRTemporaryPathItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRProcessItem"); }
    QString className() const override { return staticClassName(); }

    // A new item of the process (no parent; the path is its desktop entry,
    // else its executable).
    static std::shared_ptr<QVZRProcessItem> processItem(const QVProcessPtr &process);

    // The user's applications with a window (not this one), as items: those
    // of the previous listing reused while their process runs; most recently
    // active first (ties by name) or by name.
    static QVZRItemList userProcessItemsSortedByActivation(bool sortedByActivation);

    const QVProcessPtr &process() const { return m_process; }
    bool isJavaProcess() const;
    // Asks the application to quit; the desktop shell only beeps.
    void terminate();
    void hide();
    // Forces the application to quit (also the desktop shell).
    void kill();
    double activationTimestamp() const;
    // The more recently active first; equal times by name.
    QVComparisonResult compareActivationTimestamp(const QVZRProcessItem &other) const;

    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString titleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const override;
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    // With an argument: the application opens it (Java programs fail).
    // Without: a running application comes to the front (0), one that has
    // ended starts again (Java programs fail).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;

    void setProcess(QVProcessPtr process) { m_process = std::move(process); }

private:
    QVProcessPtr m_process;
};

} // namespace zinnor
