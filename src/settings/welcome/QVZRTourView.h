// The getting-started tour of the welcome window: seven pages, each
// explaining one way of working with Zinnor, that slide in one at a time.
// The user pages with the arrow keys, a horizontal swipe (scroll), the page
// dots (a QVZRTooltipMatrix whose bubbles name the pages) or the back and
// next buttons; there is nothing before the first page nor after the last.
// A page with a clip (a GIF "<identifier>.gif" of the bundle's "Tour"
// folder) plays it from the beginning when it comes up and rewinds it when
// it goes. The first page tells the activation hot key, following its
// settings. Main thread only.
#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QMovie;
class QPushButton;
class QStackedWidget;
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

    QVZRTooltipMatrix *pageMatrix() const { return m_matrix; }
    QPushButton *nextButton() const { return m_nextButton; }
    QPushButton *backButton() const { return m_backButton; }
    QLabel *activatingZinnorTextField() const { return m_activatingText; }
    // The clip of a page, or null.
    QMovie *clip(int index) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void pageDidChange(int previous);
    void updateButtons();

    QStackedWidget *m_pages = nullptr;
    QVZRTooltipMatrix *m_matrix = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QLabel *m_activatingText = nullptr;
    QList<QPointer<QMovie>> m_clips;
    qreal m_swipe = 0;
};
