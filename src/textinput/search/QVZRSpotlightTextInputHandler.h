// The Search in Spotlight input: the typed text is handed to the desktop's
// search window on Return (the file manager's search provider, else the KDE
// runner), and Zinnor hides.
//
// Made by the handler factory for the main window's Search in Spotlight
// command and the built-in action of that name, when the desktop has such a
// window; without one the live file search stands in. Main thread.
#pragma once

#include "QVZRTextInputHandler.h"

namespace zinnor {

class QVZRSpotlightTextInputHandler : public QVZRTextInputHandler
{
public:
    explicit QVZRSpotlightTextInputHandler(std::shared_ptr<QVZRItem> item = nullptr);

    static QString staticClassName() { return QStringLiteral("QVZRSpotlightTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString textInputTitle() const override;
    // Shared with the live file search.
    QString textInputHistoryKey() const override { return QStringLiteral("Spotlight"); }
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;

    // The commit of both file search inputs: the trimmed text goes to the
    // desktop's search window.
    static quint64 commitSpotlightSearch(const QString &string);
};

} // namespace zinnor
