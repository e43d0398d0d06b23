// The getting-started tour of the welcome window: seven pages, each
// explaining one way of working with Zinnor, that slide in one at a time.
// The user pages with the arrow keys, a horizontal swipe (scroll), the page
// dots (a QVZRTooltipMatrix whose bubbles name the pages) or the back and
// next buttons; there is nothing before the first page nor after the last.
// A page with a clip (a GIF "<identifier>.gif" of the bundle's "Tour"
// folder) plays it from the beginning when it comes up and rewinds it when
// it goes; a click on a clip, or on the replay label shown under a clip that
// has stopped, plays it again. A clip plays from the moment before its first
// change (its recording starts on a still desktop), and at rest at its
// beginning (before it first plays, and rewound) its view shows the clip's
// last frame, what the page leads to, rather than that empty desktop. Clips are prepared (decoded) one after the
// other, shortly after the tour comes up and only while its window shows.
// The back and next buttons show while the pointer is over the tour. The
// first page tells the activation hot key, following its settings, and
// draws its keys (QVZRHotKeyPicture); arriving on it reveals its title,
// picture and text one after the other. Main
// thread only.
#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QImage;
class QLabel;
class QMovie;
class QParallelAnimationGroup;
class QPushButton;
class QStackedWidget;

namespace zinnor {

class QVZRTooltipMatrix;

class QVZRTourView : public QWidget
{
    Q_OBJECT
public:
    explicit QVZRTourView(QWidget *parent = nullptr);
    ~QVZRTourView() override;

    static QStringList pageIdentifiers();
    // The first page's text: the hot key's name when it is set and on, else
    // a text for an unknown key.
    static QString activatingZinnorText();
    // The folder the clips come from (the bundle's "Tour" folder unless set).
    static void setClipFolder(const QString &folder);

    int currentIndex() const;
    QString currentPageIdentifier() const;
    // Slides to the page; nothing for an index outside the pages or the
    // current one.
    void selectPage(int index);
    void selectNextPage() { selectPage(currentIndex() + 1); }
    void selectPreviousPage() { selectPage(currentIndex() - 1); }
    // Whether pages are sliding; pageDidSlide() tells when they are done.
    bool isSliding() const;
    // The view of a page, or null.
    QWidget *pageView(int index) const;
    // How long a slide takes, in milliseconds.
    static constexpr int slideDuration = 250;

    QVZRTooltipMatrix *pageMatrix() const { return m_matrix; }
    QPushButton *nextButton() const { return m_nextButton; }
    QPushButton *backButton() const { return m_backButton; }
    QLabel *activatingZinnorTextField() const { return m_activatingText; }
    QLabel *activatingZinnorTitleField() const { return m_activatingTitle; }
    QWidget *activatingZinnorImageView() const { return m_activatingImage; }
    QLabel *replayLabel() const { return m_replayLabel; }
    // The clip of a page, or null.
    QMovie *clip(int index) const;
    bool isClipPrepared(int index) const;
    // What the page's clip view shows now: the clip's frame, or its last
    // frame while the clip rests at its beginning; null without a clip.
    QImage shownClipFrame(int index) const;
    // Plays the current page's clip from its beginning.
    void replayClip();

    // The tour has come up (its tab selected): sets up the current page as
    // after a switch.
    void tourDidAppear();
    // Half a second from now, prepares the clips in page order while the
    // window shows.
    void prepareClipsSoon();

signals:
    void clipPrepared(int index);
    // A page has slid into place.
    void pageDidSlide(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void pageDidChange(int previous);
    void slide(int from, int to);
    void finishSlide();
    void updateButtons();
    void setNavigationButtonsHidden(bool hidden);
    void updateNavigationButtonsVisibility();
    void updateReplayLabelVisibility();
    void revealFirstPage(bool staged);
    void prepareClip(int index);
    void prepareClipsFrom(int index);
    void playFromBeginning(int index);

    QLabel *m_activatingTitle = nullptr;
    QWidget *m_activatingImage = nullptr;
    QLabel *m_replayLabel = nullptr;
    QList<bool> m_prepared;
    // Where each clip starts playing, past its still beginning.
    QList<int> m_firstFramesToPlay;
    // Counts arrivals on the first page, so that a staged reveal left
    // behind stops.
    int m_revealGeneration = 0;
    bool m_preparing = false;

    QStackedWidget *m_pages = nullptr;
    QVZRTooltipMatrix *m_matrix = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QLabel *m_activatingText = nullptr;
    QList<QPointer<QMovie>> m_clips;
    qreal m_swipe = 0;
    QPointer<QParallelAnimationGroup> m_slide;
};

} // namespace zinnor
