/*
 * Builds a single window that swaps between two views, the offer with its release notes and the
 * download progress, and passes the user's answers to the driver. Constructing the controller does
 * everything at once: it builds both views, shows the window and starts fetching the notes. After
 * that the driver moves it along through the switch, progress, offer and alert methods, which
 * leave two flags behind for alert and waiting installation. The shared action button reads those
 * flags to decide what a press means. The driver is held weakly and checked before use, so the
 * window tolerates its disappearance. The notes arrive through a separate asynchronous request
 * that setUpdate() cancels and restarts.
 */
#include "QVSUUpdateWindowController.h"

#include "QVWindowResizingView.h"

#include "QVAutoresizingBox.h"
#include "QVAutoresizingButton.h"

#include "QVNamedAlerts.h"
#include "QVSUDriver.h"
#include "QVSULog.h"
#include "QVSUSoftwareUpdateManager.h"
#include "QVSUTransport.h"
#include "QVSUWindow.h"
#include "QVStringFormat.h"
#include "QVUserDefaults.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zinnor {

const QString QVSUUpdateWindowController::WindowSizeKey = QStringLiteral("SoftwareUpdateWindowSize");

namespace {

// "{width, height}", as sizes are stored.
QString sizeString(const QSize &size)
{
    // A window of 640 by 480 is stored as "{640, 480}", the form sizeFromString() reads back.
    return QStringLiteral("{%1, %2}").arg(size.width()).arg(size.height());
}

// Reads what sizeString() wrote, tolerating extra spaces inside the braces. Text of another form,
// including negative numbers and an absent setting, gives the invalid QSize(). A number too large
// for int converts to 0, so the size counts as empty; switchToPresentationView() ignores both
// kinds.
QSize sizeFromString(const QString &string)
{
    static const QRegularExpression pattern(QStringLiteral("^\\{\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\}$"));
    const QRegularExpressionMatch match = pattern.match(string);
    if (!match.hasMatch())
        return QSize();
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

// Takes the URL by value, so the caller's copy keeps its fragment. The null string removes the
// fragment together with its "#", which lets two addresses of the same page compare equal.
QUrl withoutFragment(QUrl url)
{
    url.setFragment(QString());
    return url;
}

// One decimal in the user's locale, with units of 1024: 1536 bytes read as "1.5 kB" in English.
QString byteCount(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// A row of controls that stays in order when a title changes or the window
// is resized: the left ones from the left edge, the right ones from the
// right edge, the stretching one (if any) between them giving way. Each
// control starts at its natural size.
QVAutoresizingBox *buttonRow(const QList<QWidget *> &left, QWidget *stretching, const QList<QWidget *> &right)
{
    constexpr int spacing = 6;
    constexpr int minimumWidth = 420;
    int height = 0;
    int natural = 0;
    // Sums the fixed controls with one gap each. The stretching control adds to the height but not
    // to this width, since it takes whatever is left over.
    for (QWidget *widget : left + right) {
        height = std::max(height, widget->sizeHint().height());
        natural += widget->sizeHint().width() + spacing;
    }
    if (stretching)
        height = std::max(height, stretching->sizeHint().height());
    auto *box = new QVAutoresizingBox;
    // The children are placed for this width; the box follows the layout from here.
    box->resize(std::max(minimumWidth, natural + 4 * spacing), height);
    // Centers a control vertically in the row and records which part may change when the box is
    // resized: nothing for the left ones, the left margin for the right ones, the width for the
    // stretching one.
    const auto place = [&](QWidget *widget, int x, int width, int mask) {
        widget->setParent(box);
        const int h = widget->sizeHint().height();
        widget->setGeometry(x, (height - h) / 2, width, h);
        QVSetAutoresizingMask(widget, mask);
    };
    // With a left control 100 wide and right ones 80 and 90 wide, natural is 106 + 86 + 96 = 288,
    // and adding 24 stays below 420, so the box is 420 wide. The left control sits at 0 and x
    // moves on to 106.
    int x = 0;
    for (QWidget *widget : left) {
        place(widget, x, widget->sizeHint().width(), 0);
        x += widget->sizeHint().width() + spacing;
    }
    int end = box->width();
    // Walks the right controls backwards, from the edge inwards, so that the list still reads left
    // to right. In the example the 90 wide one lands at 330 and the 80 wide one at 244, leaving
    // end at 238; a stretching control would get 106 to 238, a width of 132.
    for (auto it = right.crbegin(); it != right.crend(); ++it) {
        end -= (*it)->sizeHint().width();
        place(*it, end, (*it)->sizeHint().width(), QVViewFlexibleLeftMargin);
        end -= spacing;
    }
    if (stretching)
        place(stretching, x, std::max(0, end - x), QVViewFlexibleWidth);
    return box;
}

} // namespace

QVSUReleaseNotesView::QVSUReleaseNotesView(QWidget *parent)
    : QVAppearanceForwardingTextBrowser(parent)
{
    setAppearanceStyleSheets(QStringLiteral("body { color: #000000; } a { color: #0068da; }"),
                             QStringLiteral("body { color: #ffffff; } a { color: #419cff; }"));
    // With both settings off the browser neither navigates nor hands links to the desktop, but
    // still emits anchorClicked(), so followLink() decides about the clicks.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QTextBrowser::anchorClicked, this, &QVSUReleaseNotesView::followLink);
}

// The text browser asks here for images, style sheets and the like that the HTML names. The
// inherited method would also read local files; the invalid QVariant means that nothing was found.
QVariant QVSUReleaseNotesView::loadResource(int type, const QUrl &name)
{
    // The notes are text from the network: nothing they name is fetched.
    Q_UNUSED(type)
    Q_UNUSED(name)
    return QVariant();
}

void QVSUReleaseNotesView::followLink(const QUrl &link)
{
    // Relative links take on the scheme of the page, so "more.html" on an https page passes the
    // scheme test below. Without a valid page URL it has no scheme and is refused.
    const QUrl target = m_pageURL.isValid() ? m_pageURL.resolved(link) : link;
    // A link counts as an anchor when it is written as "#name" or when it spells out the address
    // of the shown page. Comparing without fragments catches the second form, which would
    // otherwise open the browser.
    if (link.toString().startsWith(u'#') || (m_pageURL.isValid() && withoutFragment(target) == withoutFragment(m_pageURL))) {
        scrollToAnchor(target.fragment());
        return;
    }
    if (target.scheme() == QLatin1String("https") || target.scheme() == QLatin1String("http")) {
        emit openInBrowser(target);
        return;
    }
    QVSULog(QStringLiteral("Refusing to open release notes link %1").arg(link.toString()));
}

// The network manager must exist before buildWindow(), which ends by requesting the release notes.
QVSUUpdateWindowController::QVSUUpdateWindowController(std::shared_ptr<const QVSUUpdate> update, QVSUDriver *driver)
    : m_update(std::move(update))
    , m_driver(driver)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    // Under this policy a redirect waits until redirectAllowed() is emitted on the reply;
    // loadReleaseNotes() does that after checking the target.
    m_network->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    buildWindow();
}

QVSUUpdateWindowController::~QVSUUpdateWindowController()
{
    QVSUDebugLog(QStringLiteral("Deallocating QVSUWindowController"));
    // Aborting emits finished(), whose handler writes an error page into the notes view. It
    // therefore has to happen while the views still exist.
    if (m_notesReply)
        m_notesReply->abort();
    // Keeps the closing handler from reporting to the driver if the window closes while it is
    // being destroyed.
    m_closing = true;
    // The view the window does not show has no parent to delete it.
    for (QVWindowResizingView *view : {m_presentation, m_downloadView}) {
        if (view && !view->parentWidget())
            delete view;
    }
}

// Gives the view its natural size before the window takes it over, and records it in m_shownView,
// which the resize handler and isShowingPresentation() consult. Callers adjust the window's size
// limits afterwards.
void QVSUUpdateWindowController::showView(QVWindowResizingView *view)
{
    view->resize(view->sizeHint());
    view->makeMainViewOfWindow(m_window.get(), false);
    m_shownView = view;
}

// Creates both views up front, although one of them stays without a window until it is first
// shown. The order at the end matters: texts first, because the sizes depend on them, then the
// view, the position, show(), and last the notes.
void QVSUUpdateWindowController::buildWindow()
{
    m_window = std::make_unique<QVSUWindow>();
    m_window->setWindowTitle(QVSUDriver::localizeString(QStringLiteral("Software Update")));

    // The presentation: icon, texts, release notes, answers.
    m_presentation = new QVWindowResizingView;
    auto *presentation = new QVBoxLayout(m_presentation);
    auto *top = new QHBoxLayout;
    m_icon = new QLabel;
    const QImage icon = m_driver ? m_driver->softwareUpdateIcon() : QImage();
    if (!icon.isNull())
        m_icon->setPixmap(QPixmap::fromImage(icon).scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_icon->setAlignment(Qt::AlignTop);
    top->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    m_messageText = new QLabel;
    QFont bold = m_messageText->font();
    bold.setBold(true);
    m_messageText->setFont(bold);
    m_informativeText = new QLabel;
    m_informativeText->setWordWrap(true);
    // The text is HTML from updateAvailableInformativeText(), which escapes its variable parts.
    m_informativeText->setTextFormat(Qt::RichText);
    texts->addWidget(m_messageText);
    texts->addWidget(m_informativeText);
    top->addLayout(texts, 1);
    presentation->addLayout(top);
    m_releaseNotes = new QVSUReleaseNotesView;
    m_releaseNotes->setMinimumSize(420, 220);
    connect(m_releaseNotes, &QVSUReleaseNotesView::openInBrowser, this, [this](const QUrl &url) {
        if (m_driver)
            m_driver->openLinkInBrowser(url);
    });
    presentation->addWidget(m_releaseNotes, 1);
    m_skipButton = new QVAutoresizingButton(QVSUDriver::localizeString(QStringLiteral("_skipThisVersionButtonTitle")));
    m_remindButton = new QVAutoresizingButton(QVSUDriver::localizeString(QStringLiteral("_remindMeLaterButtonTitle")));
    m_commitButton = new QVDynamicAutoresizingButton;
    m_commitButton->setDefault(true);
    presentation->addWidget(buttonRow({m_skipButton}, nullptr, {m_remindButton, m_commitButton}));
    connect(m_skipButton, &QPushButton::clicked, this, [this] {
        if (m_driver)
            m_driver->dialogFinishedWithChoice(QVSUChoice::Skip);
    });
    connect(m_remindButton, &QPushButton::clicked, this, [this] {
        if (m_driver)
            m_driver->dialogFinishedWithChoice(QVSUChoice::RemindLater);
    });
    connect(m_commitButton, &QPushButton::clicked, this, [this] {
        if (m_driver)
            m_driver->dialogFinishedWithChoice(QVSUChoice::Install);
    });

    // The download view: description, progress, one button, the error area.
    m_downloadView = new QVWindowResizingView;
    auto *download = new QVBoxLayout(m_downloadView);
    m_downloadDescription = new QLabel;
    m_progressBar = new QProgressBar;
    m_progressBar->setTextVisible(false);
    m_progressText = new QLabel;
    QFont digits = m_progressText->font();
    digits.setStyleHint(QFont::Monospace);
    m_progressText->setFont(digits);
    m_actionButton = new QVDynamicAutoresizingButton;
    connect(m_actionButton, &QPushButton::clicked, this, &QVSUUpdateWindowController::downloadAction);
    m_alertArea = new QWidget;
    auto *alert = new QVBoxLayout(m_alertArea);
    m_errorTitle = new QLabel;
    m_errorTitle->setFont(bold);
    m_errorTitle->setWordWrap(true);
    m_errorText = new QLabel;
    m_errorText->setWordWrap(true);
    // Alert texts can contain arguments supplied by the caller; as plain text, a "<" in them is
    // shown literally instead of being read as markup.
    m_errorTitle->setTextFormat(Qt::PlainText);
    m_errorText->setTextFormat(Qt::PlainText);
    alert->addWidget(m_errorTitle);
    alert->addWidget(m_errorText);
    download->addWidget(m_downloadDescription);
    download->addWidget(m_progressBar);
    download->addWidget(buttonRow({}, m_progressText, {m_actionButton}));
    download->addWidget(m_alertArea);
    m_alertArea->hide();

    // Stores a size only for a visible presentation with notes. The download view and the
    // presentation without notes have sizes fixed by the code, and the layout done before show()
    // is not the user's choice either; storing those would overwrite the size the user picked.
    connect(m_window.get(), &QVSUWindow::resized, this, [this] {
        if (m_shownView == m_presentation && m_update && !m_update->releaseNotesURL().isEmpty()
            && m_window->isVisible())
            QVUserDefaults::standardUserDefaults().setString(sizeString(m_window->size()), WindowSizeKey);
    });
    // Tells the driver about a close that did not come from close() or the destructor, both of
    // which set m_closing first.
    connect(m_window.get(), &QVSUWindow::closing, this, [this] {
        if (!m_closing && m_driver)
            m_driver->updateWindowWillClose();
    });

    refreshPresentation();
    switchToPresentationView();
    m_window->setFloating(true);
    if (m_driver)
        m_driver->updateWindowWillOpen();
    const bool interactive = m_driver && m_driver->isRunningInteractively();
    if (!interactive) {
        // Opened on its own: in front, but not taking the keyboard, and deaf for a moment.
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        m_window->refuseInputUntil(QDateTime::currentDateTimeUtc().addMSecs(2000));
    }
    // Needs the size set by switchToPresentationView(). On a free area of 1440 by 900 the center
    // is (719, 449), so a 600 by 500 window goes to (419, 199).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_window->move(screen->availableGeometry().center() - QPoint(m_window->width() / 2, m_window->height() / 2));
    m_window->show();
    if (interactive) {
        m_window->raise();
        m_window->activateWindow();
    }
    loadReleaseNotes();
}

// Brings texts, button title and notes visibility in line with m_update; a null update hides the
// notes. The window's size is left alone.
void QVSUUpdateWindowController::refreshPresentation()
{
    m_messageText->setText(updateAvailableMessageText());
    m_informativeText->setText(updateAvailableInformativeText());
    m_commitButton->setTitle(commitButtonTitle());
    m_releaseNotes->setVisible(m_update && !m_update->releaseNotesURL().isEmpty());
}

QString QVSUUpdateWindowController::updateAvailableMessageText() const
{
    return QVStringWithFormat(QVSUDriver::localizeString(QStringLiteral("_updateAvailableMessageTextFormat %@")),
                              {QVSUDriver::bundleName()});
}

// Joins two or three sentences: which version is available and which is installed, a red note when
// the system does not fit, and the question. Each is escaped after its values are filled in, so a
// name containing "<" or "&" cannot alter the markup. An unknown installed version is filled in as
// empty text.
QString QVSUUpdateWindowController::updateAvailableInformativeText() const
{
    if (!m_update)
        return QString();
    QStringList parts;
    const std::optional<QVSUVersion> installed = QVSUVersion::installedVersion();
    parts << QVStringWithFormat(QVSUDriver::localizeString(QStringLiteral("_updateAvailableInformativeTextFormat %@ %@ %@")),
                                {QVSUDriver::bundleName(), m_update->version().displayName(),
                                 installed ? installed->displayName() : QString()})
                 .toHtmlEscaped();
    if (!m_update->isCompatibleWithSystemVersion()) {
        const QVSUVersion system = QVSUVersion::systemVersion();
        const std::optional<QVSUVersion> minimum = m_update->minimumSystemVersion();
        // Names the required version only when the system is older than the minimum, such as 11.5
        // against 12.0. Other mismatches, such as a system above the maximum, get the general
        // sentence.
        const QString text = minimum && system.compareVersion(*minimum) < 0
            ? QVStringWithFormat(QVSUDriver::localizeString(QStringLiteral("_updateRequiresNewerOSVersion %@ %@")),
                                 {minimum->displayName(), system.displayName()})
            : QVSUDriver::localizeString(QStringLiteral("_updateIncompatibleWithOSVersion"));
        parts << QStringLiteral("<span style=\"color:#d70015\">%1</span>").arg(text.toHtmlEscaped());
    }
    parts << QVSUDriver::localizeString(m_update->isAutoUpgradable() ? QStringLiteral("_askToInstallTheUpdate")
                                                                      : QStringLiteral("_askToDownloadTheUpdate"))
                 .toHtmlEscaped();
    return QStringLiteral("<small>%1</small>").arg(parts.join(u' '));
}

// Offers "install" only if the entry allows an upgrade in place and the driver can carry it out; a
// missing update or driver falls back to "download".
QString QVSUUpdateWindowController::commitButtonTitle() const
{
    const bool install = m_update && m_update->isAutoUpgradable() && m_driver && m_driver->canInstallInPlace();
    return QVSUDriver::localizeString(install ? QStringLiteral("_installUpdateButtonTitle")
                                              : QStringLiteral("_downloadUpdateButtonTitle"));
}

// The old notes request is dropped by loadReleaseNotes(), so a late answer for the previous update
// cannot appear under the new one. The view being shown does not change.
void QVSUUpdateWindowController::setUpdate(std::shared_ptr<const QVSUUpdate> update)
{
    m_update = std::move(update);
    refreshPresentation();
    loadReleaseNotes();
}

void QVSUUpdateWindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool QVSUUpdateWindowController::isShowingPresentation() const
{
    return m_shownView == m_presentation;
}

void QVSUUpdateWindowController::switchToPresentationView()
{
    // Returning early keeps a size the user has just dragged from being replaced by the stored
    // one. On the first call m_shownView is null, so the setup runs.
    if (isShowingPresentation())
        return;
    m_window->setWindowTitle(QVSUDriver::localizeString(QStringLiteral("Software Update")));
    showView(m_presentation);
    const bool notes = m_update && !m_update->releaseNotesURL().isEmpty();
    // Lifts the fixed height left by the download view; otherwise the resize below would be held
    // to it.
    m_window->setMinimumSize(0, 0);
    m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (notes) {
        const QSize stored = sizeFromString(QVUserDefaults::standardUserDefaults().stringForKey(WindowSizeKey));
        m_window->setMinimumSize(m_presentation->minimumSizeHint());
        // Raises each dimension to the minimum separately: a stored 600 by 200 with a minimum of
        // 450 by 380 becomes 600 by 380.
        if (stored.isValid() && !stored.isEmpty())
            m_window->resize(stored.expandedTo(m_presentation->minimumSizeHint()));
    } else {
        // Without notes there is nothing to make room for.
        m_window->setFixedSize(m_presentation->sizeHint());
    }
}

// Hides the error area before measuring, so the fixed height covers just the progress controls;
// runAlertWithName() measures again with it. The alert flag is not touched here but by
// downloadStarted().
void QVSUUpdateWindowController::switchToDownloadView()
{
    m_window->setWindowTitle(QVStringWithFormat(QVSUDriver::localizeString(QStringLiteral("Updating %@")),
                                                {QVSUDriver::bundleName()}));
    resetDownloadView();
    m_alertArea->hide();
    showView(m_downloadView);
    m_window->setMinimumSize(0, 0);
    m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_window->setFixedHeight(m_downloadView->sizeHint().height());
}

void QVSUUpdateWindowController::setProgressDescription(const QString &description)
{
    m_downloadDescription->setText(description);
}

void QVSUUpdateWindowController::resetDownloadView()
{
    m_actionButton->setEnabled(true);
    m_progressBar->setRange(0, 1000);
    m_progressBar->setValue(0);
}

// Clears both flags, so that a press of the action button means cancel again, matching the title
// set here.
void QVSUUpdateWindowController::downloadStarted()
{
    m_waitingForInstall = false;
    m_showingAlert = false;
    m_downloadSize = 0;
    m_progressBar->setRange(0, 1000);
    m_progressBar->setValue(0);
    m_actionButton->setTitle(QVSUDriver::localizeString(QStringLiteral("_cancelDownloadButtonTitle")));
    m_progressText->clear();
}

// A total of zero or less stands for an unknown size and turns the bar into a busy indicator.
// Otherwise the bar counts in thousandths: 3 MB of 12 MB gives 250. The value is capped at 1000 in
// case more arrives than was announced.
void QVSUUpdateWindowController::downloadProgress(qint64 received, qint64 total)
{
    m_downloadSize = received;
    if (total > 0) {
        m_progressText->setText(QVStringWithFormat(QVSUDriver::localizeString(QStringLiteral("_progressDescriptionKnownSize %@ %@")),
                                                   {byteCount(received), byteCount(total)}));
        // An earlier report without a total may have left the range at 0 to 0, so it is set again
        // before the value.
        m_progressBar->setRange(0, 1000);
        m_progressBar->setValue(int(std::min<qint64>(1000, received * 1000 / total)));
    } else {
        m_progressText->setText(QVStringWithFormat(QVSUDriver::localizeString(QStringLiteral("_progressDescriptionUnknownSize %@")),
                                                   {byteCount(received)}));
        m_progressBar->setRange(0, 0); // busy
    }
}

void QVSUUpdateWindowController::processingAborted()
{
    // A maximum of 0 marks the busy indicator; a bar with a real range keeps its range and value.
    if (m_progressBar->maximum() == 0)
        m_progressBar->setRange(0, 1000);
}

// Turns the action button into the install button by setting m_waitingForInstall. The mechanism
// picks the title and is remembered, because downloadAction() treats the bundle replacement
// differently.
void QVSUUpdateWindowController::offerInstallation(QVSUUpdate::InstallationMechanism mechanism)
{
    m_waitingForInstall = true;
    m_progressBar->setRange(0, 1000);
    m_progressBar->setValue(1000);
    m_progressText->clear();
    m_willPerformBundleReplacement = mechanism == QVSUUpdate::InstallationMechanismReplaceBundle;
    const QString key = mechanism == QVSUUpdate::InstallationMechanismReplaceBundle ? QStringLiteral("_installAndRelaunchButtonTitle")
        : mechanism == QVSUUpdate::InstallationMechanismInstaller                  ? QStringLiteral("_runInstallerButtonTitle")
                                                                                    : QStringLiteral("_installNowButtonTitle");
    m_actionButton->setTitle(QVSUDriver::localizeString(key));
}

// Shows the error below the progress controls and makes the action button the way back. The button
// is enabled explicitly, since a failed bundle replacement arrives here with it disabled. The flag
// for a waiting installation is kept.
void QVSUUpdateWindowController::runAlertWithName(const QString &name, const QVariantList &arguments)
{
    processingAborted();
    m_showingAlert = true;
    m_errorTitle->setText(QVLocalizedAlertString(QVSUDriver::localizationTable(), name, QVAlertMessagePostfix, arguments));
    m_errorText->setText(QVLocalizedAlertString(QVSUDriver::localizationTable(), name, QVAlertInfoPostfix, arguments));
    m_actionButton->setTitle(QVSUDriver::localizeString(QStringLiteral("_goBackButtonTitle")));
    m_actionButton->setEnabled(true);
    m_alertArea->show();
    m_window->setMinimumSize(0, 0);
    m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Measured after the error area is shown, so that its text fits into the new height.
    m_window->setFixedHeight(m_downloadView->sizeHint().height());
}

// One button with three meanings, tested in this order: acknowledge an error, start the
// installation, cancel the download. The alert comes first because it can appear while an
// installation is still on offer.
void QVSUUpdateWindowController::downloadAction()
{
    if (!m_driver)
        return;
    if (m_showingAlert) {
        // Cleared before the driver is told, so that an alert raised from within alertDidFinish()
        // keeps its own flag.
        m_showingAlert = false;
        m_driver->alertDidFinish();
        return;
    }
    if (m_waitingForInstall) {
        if (m_willPerformBundleReplacement) {
            setProgressDescription(QVSUDriver::localizeString(QStringLiteral("_progressDescriptionInstallAndRelaunch")));
            // Shows the busy indicator and blocks a second press while the replacement runs;
            // runAlertWithName() undoes both on failure.
            m_progressBar->setRange(0, 0);
            m_actionButton->setEnabled(false);
        }
        m_driver->startInstaller();
        return;
    }
    m_driver->cancelDownload();
}

void QVSUUpdateWindowController::hideWindow()
{
    m_window->hide();
}

void QVSUUpdateWindowController::close()
{
    // Set before closing, so that the driver is not told of a close it asked for itself. It is not
    // set back afterwards.
    m_closing = true;
    m_window->close();
}

QWidget *QVSUUpdateWindowController::window() const
{
    return m_window.get();
}

// Replaces the notes with those of the current update. The result is a page or an error text, and
// m_notesLoaded turns true in both cases; with no notes URL it stays false.
void QVSUUpdateWindowController::loadReleaseNotes()
{
    if (m_notesReply) {
        // Disconnected before the abort, because aborting emits finished() and the old handler
        // would write a cancellation error into the view.
        disconnect(m_notesReply, nullptr, this, nullptr);
        m_notesReply->abort();
        m_notesReply->deleteLater();
    }
    m_notesLoaded = false;
    const QUrl url = m_update ? m_update->releaseNotesURL() : QUrl();
    if (url.isEmpty())
        return;
    QVSUDebugLog(QStringLiteral("Loading release notes: %1").arg(url.toString()));
    // The page URL comes before the content, since followLink() resolves against it; the empty
    // page removes the previous notes while the new ones load.
    m_releaseNotes->setPageURL(url);
    m_releaseNotes->setPageHtml(QString());
    if (url.scheme() != QLatin1String("https")) {
        showLoadError(QVSUDriver::localizeString(QStringLiteral("_notHTTPSAlertMessageFormat %@")).replace(QStringLiteral("%@"), url.toString()));
        return;
    }
    QNetworkReply *reply = m_network->get(QVSUTransport::request(url));
    m_notesReply = reply;
    // Shared by the two handlers that collect the data, so it lives as long as their connections.
    auto body = std::make_shared<QByteArray>();
    // Compares against the URL first requested, not the previous hop, however many redirects
    // follow. On refusal the handlers are disconnected before the abort, so this message is not
    // replaced by the one for a cancelled transfer.
    connect(reply, &QNetworkReply::redirected, this, [this, reply, url](const QUrl &target) {
        if (QVSUTransport::allowsRedirect(url, target)) {
            emit reply->redirectAllowed();
            return;
        }
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
        showLoadError(QVStringWithFormat(QVSUDriver::localizeString(QStringLiteral("_badDomainNameAlertMessageFormat %@")),
                                         {target.host()}));
    });
    connect(reply, &QIODevice::readyRead, this, [this, reply, body] {
        *body += reply->readAll();
        // Counts the bytes received so far rather than trusting an announced length, which a
        // server may omit.
        if (body->size() > QVSUTransport::MaximumFeedSize) {
            disconnect(reply, nullptr, this, nullptr);
            reply->abort();
            reply->deleteLater();
            showLoadError(QVSUDriver::localizeString(QStringLiteral("_transferTooLarge")));
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, body] {
        reply->deleteLater();
        // HTTP failures such as 404 count as errors too, so the server's own error page is not
        // shown as release notes.
        if (reply->error() != QNetworkReply::NoError) {
            showLoadError(reply->errorString());
            return;
        }
        // Collects what arrived since the last readyRead(); the device must still be open to be
        // read.
        if (reply->isOpen())
            *body += reply->readAll();
        m_releaseNotes->setPageHtml(QString::fromUtf8(*body));
        m_notesLoaded = true;
    });
}

// Replaces the notes with a one-paragraph page. Escaping comes after formatting and so covers the
// description as well as the translated sentence.
void QVSUUpdateWindowController::showLoadError(const QString &description)
{
    // The description may carry the server's words: shown as text, never as markup.
    m_releaseNotes->setPageHtml(QStringLiteral("<html><body><p>%1</p></body></html>")
                                .arg(QVStringWithFormat(QVSUDriver::localizeString(QStringLiteral("_loadErrorDescription %@")),
                                                        {description})
                                         .toHtmlEscaped()));
    m_notesLoaded = true;
}

} // namespace zinnor

#include "moc_QVSUUpdateWindowController.cpp"
