// The indexing progress window: a small tool window that floats above the
// others and never takes the focus, with a title line ("Indexing Safari"), a
// determinate bar, a button that opens a details part with the scanner's
// detail line, and a button that stops all indexing. The indexing centre owns
// it, fills it and decides when it shows; the window only lays itself out and
// reports the user's clicks and moves. Its minimum height is its collapsed
// height and its maximum height its expanded height. Main thread only.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QToolButton;

namespace zinnor {

class QVZRIndexingProgressWindow : public QWidget
{
    Q_OBJECT
public:
    explicit QVZRIndexingProgressWindow(QWidget *parent = nullptr);
    ~QVZRIndexingProgressWindow() override;

    QLabel *progressTitleTextField() const { return m_title; }
    QLabel *progressDetailsTextField() const { return m_details; }
    QProgressBar *progressIndicator() const { return m_bar; }
    QToolButton *detailsDisclosureButton() const { return m_disclosure; }
    QToolButton *abortButton() const { return m_abort; }

    // The bar shows the fraction (0 to 1); anything above 1 shows it full.
    void setProgress(double fraction);
    double progress() const;

    int collapsedHeight() const { return minimumHeight(); }
    int expandedHeight() const { return maximumHeight(); }
    // Resizes to the height keeping the top edge, animated or at once.
    void setHeight(int height, bool animate);

signals:
    void detailsToggled(bool open);
    void abortRequested();
    void windowDidMove();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_details;
    QProgressBar *m_bar;
    QToolButton *m_disclosure;
    QToolButton *m_abort;
    QPropertyAnimation *m_animation = nullptr;
};

} // namespace zinnor
