// The editor window's central views, one shown at a time: loading (with the
// list walk's progress), no content (fixed in size, with a button that
// makes the first action) and content (the sidebar beside the tabs).
// Switching between the last two keeps the window's centre, and the content
// view gets back the size the window had. Owned by the editor window
// controller; main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QSize>
#include <optional>

class QLabel;
class QProgressBar;
class QStackedWidget;

namespace zinnor {

class QVZROrvelleWindowController;

class QVZROrvelleContentViews : public QObject
{
    Q_OBJECT
public:
    explicit QVZROrvelleContentViews(QVZROrvelleWindowController &controller);

    // Builds the loading and no-content views; install() then makes the
    // stack of the three the window's central widget.
    void build();
    void install(QWidget *contentView);
    // The loading view shown; progress goes from 0.0 to 1.0.
    void showLoading();
    void setLoadingProgress(double value);
    void showNoContent();
    void showContent();

    QStackedWidget *contentStack() const { return m_contentStack; }
    QWidget *loadingView() const { return m_loadingView; }
    QWidget *noContentView() const { return m_noContentView; }
    QWidget *contentView() const { return m_contentView; }
    QProgressBar *loadingProgressIndicator() const { return m_progress; }
    // Every progress value reported while loading (for tests and the bar).
    const QList<double> &reportedProgress() const { return m_reportedProgress; }

private:
    // A new size around the same centre.
    void resizeWindowKeepingCentre(const QSize &size);

    QVZROrvelleWindowController &m_controller;
    QStackedWidget *m_contentStack = nullptr;
    QWidget *m_loadingView = nullptr;
    QWidget *m_noContentView = nullptr;
    QWidget *m_contentView = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_loadingDetails = nullptr;
    QList<double> m_reportedProgress;
    std::optional<QSize> m_rememberedSize;
};

} // namespace zinnor
