// The usage statistics window: three pages side by side — the five keyboard
// powers, the features with the time they saved, the activations per day
// over four weeks — switched by the tab buttons, the arrow keys and
// horizontal swipes. The numbers follow the habits store while the window is
// open. One shared window; closing it drops it, so the next opening starts
// afresh on the first page.
#pragma once

#include "ZRStatisticsContentFeatureListView.h"
#include "ZRStatisticsContentInvocationView.h"
#include "ZRStatisticsContentPowersView.h"

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QToolButton;

namespace zinnor {

class QVZRHabitsStore;
class QVZRTooltipMatrix;

// The strip under the tab buttons: it shows the pages beneath it blurred, so
// what scrolls under the buttons does not compete with them.
class ZRStatisticsTabControlOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal BlurRadius = 2.0;

    // Shows the part of content (a sibling under it) that it covers.
    ZRStatisticsTabControlOverlay(QWidget *content, QWidget *parent);

    // The blurred picture of the content under the strip, as painted.
    QImage picture() const;
    // The image blurred with the radius, on white.
    static QImage blurred(const QImage &image, qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_content;
};

class ZRStatisticsWindowController : public QWidget, public ZRStatisticsContentFeatureListDelegate
{
    Q_OBJECT
public:
    // The page identifiers, in page order.
    static const QStringList PageIdentifiers; // "powersTab", "featuresTab", "invocationsTab"

    // The one window, made on first use from the shared habits store.
    static ZRStatisticsWindowController *sharedInstance();
    // Whether the shared window exists (tests).
    static bool hasSharedInstance();

    // A window on the store's counts; today is the local date unless a test
    // passes its own.
    explicit ZRStatisticsWindowController(QVZRHabitsStore &store, std::function<QDate()> today = {},
                                          QWidget *parent = nullptr);
    ~ZRStatisticsWindowController() override;

    // Shows and raises the window.
    void showWindow();

    int currentPage() const { return m_page; }
    // Slides to the page (clamped to the three).
    void switchToPage(int index, bool animate = true);

    QString heroTitleKey() const { return m_heroTitleKey; }
    QString heroTitle() const { return m_heroTitle; }
    QString timeSaved() const { return m_timeSaved; }
    quint64 invocationsPerDayCount() const { return m_invocationsPerDayCount; }

    ZRStatisticsContentPowersView *powersContentView() const { return m_powersContentView; }
    ZRStatisticsContentFeatureListView *featuresContentView() const { return m_featuresContentView; }
    QLabel *invocationsPerDayLabel() const { return m_invocationsPerDay; }
    ZRStatisticsContentInvocationView *invocationContentView() const { return m_invocationContentView; }
    QLabel *timeSaveCountLabel() const { return m_timeSaveCount; }
    QWidget *page(int index) const { return m_pages.value(index); }
    QVZRTooltipMatrix *tabControl() const { return m_tabs; }
    ZRStatisticsTabControlOverlay *tabControlOverlay() const { return m_tabControlOverlay; }
    QLabel *timeSaveCountIcon() const { return m_timeSaveCountIcon; }

    // Sharing. The picture of the three pages, one below the other, as wide
    // as the window, on white; the text of the average, the time saved and
    // the hero title.
    QImage sharePicture();
    QString shareText() const;
    // Writes the picture as PNG, atomically; a failure shows an alert and
    // answers false.
    bool writeSharePicture(const QString &path);
    // The share menu's commands: each writes the picture to the temporary
    // cache first and shares nothing when that fails.
    bool shareByEmail();
    bool shareByCopying();
    bool savePictureToPath(const QString &path);
    // The temporary file the shared picture goes to (empty when the cache
    // folder cannot be made).
    static QString sharePicturePath();

    // Opens the online help at the feature.
    void clickedHelpButtonForFeatureWithKey(const QString &featureKey) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Horizontal touchpad swipes move the pages with the fingers and settle
    // on the nearer page; a horizontal wheel turns one page per notch.
    void wheelEvent(QWheelEvent *event) override;
    // The share button shows while the pointer is over the window.
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPages();
    void buildShareMenu();
    void showWriteFailure(const QString &path);
    void updatePowers();
    void updateHeroTitles(const QList<std::pair<QString, quint64>> &hero, bool isVeteran);
    void updateFeatureList();
    void updateInvocations();
    void layoutTimeSaved();
    void layoutStrip();
    void pageDidBecomeCurrent();
    // The content views of the pages (null where a page has none yet).
    ZRStatisticsContentView *contentViewOfPage(int index) const;

    QVZRHabitsStore &m_store;
    std::function<QDate()> m_today;
    int m_page = 0;

    QWidget *m_clip = nullptr;
    QWidget *m_strip = nullptr;
    QList<QWidget *> m_pages;
    QList<QLabel *> m_headings;
    QVZRTooltipMatrix *m_tabs = nullptr;
    ZRStatisticsTabControlOverlay *m_tabControlOverlay = nullptr;
    QPropertyAnimation *m_slide = nullptr;
    QToolButton *m_shareButton = nullptr;

    ZRStatisticsContentPowersView *m_powersContentView = nullptr;
    QLabel *m_heroHeading = nullptr;
    QLabel *m_heroTitleLabel = nullptr;
    QLabel *m_heroSubtitle = nullptr;
    QLabel *m_timeSaveCount = nullptr;
    QLabel *m_timeSaveCountIcon = nullptr;
    QWidget *m_timeSaveRow = nullptr;
    QLabel *m_timeSaveDetails = nullptr;
    QScrollArea *m_featureScrollView = nullptr;
    ZRStatisticsContentFeatureListView *m_featuresContentView = nullptr;
    QLabel *m_invocationsPerDay = nullptr;
    ZRStatisticsContentInvocationView *m_invocationContentView = nullptr;

    QString m_heroTitleKey;
    QString m_heroTitle;
    QString m_timeSaved;
    quint64 m_invocationsPerDayCount = 0;
    bool m_heroShown = false;
    // A swipe in progress: its distance so far; the page's content view stops
    // while the page moves under the fingers.
    std::optional<double> m_swipe;
    double m_wheelNotches = 0;
};

} // namespace zinnor
