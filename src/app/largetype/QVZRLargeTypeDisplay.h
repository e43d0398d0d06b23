// The program's Large Type: every request of the items, the calculator and
// the scripts (QVZRLargeType) goes to one shared panel
// (QVZRLargeTypeViewerWindow), made on first use and kept for the process.
// The shell installs it at start-up. Main thread only.
#pragma once

#include "QVZRLargeType.h"

#include <memory>

namespace zinnor {

class QVZRLargeTypeViewerWindow;

class QVZRLargeTypeDisplay : public QVZRLargeType
{
public:
    QVZRLargeTypeDisplay();
    ~QVZRLargeTypeDisplay() override;

    void displayLargeTypeProperties(const QVariantMap &properties) override;
    void displayString(const QString &string, const QString &title, const QString &fontName,
                       const QString &context) override;
    bool isLargeTypeWindow(const QWidget *window) const override;

    // The shared panel, made on first use.
    QVZRLargeTypeViewerWindow &viewerWindow() const;

private:
    mutable std::unique_ptr<QVZRLargeTypeViewerWindow> m_window;
};

} // namespace zinnor
