/*
 * Builds the about window in code and ties its life to a controller reached through
 * sharedInstance(). Closing the window first clears the shared pointer, then the window is
 * destroyed, and its destroyed signal schedules the controller's own deletion. A request made in
 * between therefore gets a fresh controller and window. The static text helpers read the bundle's
 * info dictionary and need no instance.
 */
#include "QVZROrvelleAboutWindowController.h"

#include "QVAppearance.h"
#include "QVBundle.h"
#include "QVZREditorViews.h"
#include "QVZROrvelleLocations.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zinnor {

namespace {

// Does not own the controller, which deletes itself; the close event, the window's destruction and
// the destructor each clear it.
QVZROrvelleAboutWindowController *sharedAboutController = nullptr;

// The maker whose name ends the copyright line.
const QString makerName = QStringLiteral("Zinnor");

} // namespace

QVZROrvelleAboutWindowController &QVZROrvelleAboutWindowController::sharedInstance()
{
    if (!sharedAboutController)
        sharedAboutController = new QVZROrvelleAboutWindowController;
    return *sharedAboutController;
}

bool QVZROrvelleAboutWindowController::hasSharedInstance()
{
    return sharedAboutController != nullptr;
}

QString QVZROrvelleAboutWindowController::versionString()
{
    const QString version = QVBundle::resourceBundle()
                                ->objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString"))
                                .toString();
    // The marker is replaced by hand because QString::arg() knows only numbered markers such as
    // %1.
    return QVZROrvelleLocalizedString(QStringLiteral("Version %@")).replace(QStringLiteral("%@"), version);
}

QString QVZROrvelleAboutWindowController::shortenedCopyright(const QString &copyright)
{
    // The leading space is part of the search, so a text that starts with the name is returned
    // whole. With the space at index 9 and a name of six letters, the first 9 + 1 + 6 = 16
    // characters remain.
    const qsizetype at = copyright.indexOf(u' ' + makerName);
    if (at < 0)
        return copyright;
    return copyright.left(at + 1 + makerName.size());
}

QString QVZROrvelleAboutWindowController::copyrightString()
{
    return shortenedCopyright(
        QVBundle::resourceBundle()->objectForInfoDictionaryKey(QStringLiteral("NSHumanReadableCopyright")).toString());
}

QVZROrvelleAboutWindowController::QVZROrvelleAboutWindowController()
{
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->setWindowTitle(QVZROrvelleLocalizedString(QStringLiteral("About Orvelle")));
    QVAppearance::followWithWindowColor(m_window, Qt::white);
    m_window->setAutoFillBackground(true);
    // A closed window ends the controller: the next request makes a new one.
    m_window->installEventFilter(this);
    connect(m_window, &QObject::destroyed, this, [this] {
        // By now a newer controller may be the shared one, and its pointer must not be cleared.
        if (sharedAboutController == this)
            sharedAboutController = nullptr;
        deleteLater();
    });
    // A white background that moves the window when dragged.
    auto *background = new QVGradientBackgroundView;
    background->setGradient({{0, Qt::white}, {1, Qt::white}});
    background->setMouseCanMoveWindow(true);
    // The widgets are made without a parent; the layouts place them in the window's tree, so they
    // are deleted with the window.
    auto *outer = new QVBoxLayout(m_window);
    // Without margins the background covers the whole window, so its edges can be dragged too.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    auto *layout = new QVBoxLayout(background);
    auto *name = new QLabel(QStringLiteral("Orvelle"));
    QFont font = name->font();
    font.setPointSizeF(font.pointSizeF() * 1.8);
    font.setBold(true);
    name->setFont(font);
    name->setAlignment(Qt::AlignCenter);
    m_versionLabel = new QLabel(versionString());
    m_versionLabel->setObjectName(QStringLiteral("versionString"));
    m_versionLabel->setAlignment(Qt::AlignCenter);
    auto *copyright = new QLabel(copyrightString());
    copyright->setAlignment(Qt::AlignCenter);
    auto *visit = new QPushButton(QVZROrvelleLocalizedString(QStringLiteral("Visit Website")));
    connect(visit, &QPushButton::clicked, this, &QVZROrvelleAboutWindowController::visitProductPage);
    layout->addWidget(name);
    layout->addWidget(m_versionLabel);
    layout->addWidget(copyright);
    layout->addWidget(visit, 0, Qt::AlignCenter);
}

QVZROrvelleAboutWindowController::~QVZROrvelleAboutWindowController()
{
    if (sharedAboutController == this)
        sharedAboutController = nullptr;
    // The QPointer is null when the window has already gone, and deleting null does nothing.
    delete m_window.data();
}

void QVZROrvelleAboutWindowController::showWindow()
{
    // Needs a live window: get the controller from sharedInstance() for each request, and do not
    // keep the reference past a close.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void QVZROrvelleAboutWindowController::close()
{
    if (m_window)
        m_window->close();
}

void QVZROrvelleAboutWindowController::visitProductPage()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("https://zinnor.org/orvelle/")));
}

bool QVZROrvelleAboutWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Runs while the window still exists, because WA_DeleteOnClose deletes it only after the close
    // event has been handled. Dropping the pointer this early keeps sharedInstance() from
    // returning a controller whose window is about to go.
    if (watched == m_window && event->type() == QEvent::Close && sharedAboutController == this)
        sharedAboutController = nullptr;
    // The event is only observed; returning true would stop it and the window would not close.
    return false;
}

} // namespace zinnor

#include "moc_QVZROrvelleAboutWindowController.cpp"
