#include "QVZRAboutPanel.h"

#include "QVBundle.h"
#include "QVHoverButton.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace zinnor {

namespace {

QVZRAboutPanel *gPanel = nullptr;
QVZRAboutPanel::Actions gActions;

QString infoString(const QString &key)
{
    return QVBundle::resourceBundle()->objectForInfoDictionaryKey(key).toString();
}

} // namespace

// The panel's window: it closes when another window becomes active.
class QVZRAboutPanelWindow : public QWidget
{
public:
    explicit QVZRAboutPanelWindow(QVZRAboutPanel &panel)
        : QWidget(nullptr, Qt::Dialog)
        , m_panel(panel)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("QVZRAboutPanel"));
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::WindowDeactivate && isVisible()) {
            // Closed on the next turn, the deactivation being still under
            // way; an alert the panel opened (feedback) keeps it.
            QTimer::singleShot(0, this, [this] {
                if (!QApplication::activeModalWidget() && !isActiveWindow())
                    close();
            });
        } else if (event->type() == QEvent::Close) {
            m_panel.windowWillClose();
        }
        return QWidget::event(event);
    }

private:
    QVZRAboutPanel &m_panel;
};

QVZRAboutPanel &QVZRAboutPanel::sharedAboutPanel()
{
    if (!gPanel)
        gPanel = new QVZRAboutPanel;
    return *gPanel;
}

QVZRAboutPanel *QVZRAboutPanel::existingPanel()
{
    return gPanel;
}

void QVZRAboutPanel::setActions(Actions actions)
{
    gActions = std::move(actions);
}

QString QVZRAboutPanel::versionString(const QString &shortVersion, const QString &build)
{
    if (shortVersion.contains(build))
        return QVStringWithFormat(QVLocalizedString(QStringLiteral("Version %@")), {shortVersion});
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("Version %@ (%@)")), {shortVersion, build});
}

QString QVZRAboutPanel::copyrightString(const QString &copyright)
{
    const qsizetype marker = copyright.indexOf(companyMarker());
    if (marker < 0)
        return copyright;
    return copyright.left(marker + companyMarker().size());
}

QString QVZRAboutPanel::versionString()
{
    return versionString(infoString(QStringLiteral("CFBundleShortVersionString")),
                         infoString(QStringLiteral("CFBundleVersion")));
}

QString QVZRAboutPanel::copyrightString()
{
    return copyrightString(infoString(QStringLiteral("NSHumanReadableCopyright")));
}

QVZRAboutPanel::QVZRAboutPanel()
{
    auto *window = new QVZRAboutPanelWindow(*this);
    m_window = window;
    window->setWindowTitle(QVLocalizedString(QStringLiteral("About Zinnor")));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(24, 20, 24, 20);
    auto *icon = new QLabel;
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignHCenter);
    layout->addWidget(icon);
    auto *name = new QLabel(QApplication::applicationName());
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignHCenter);
    layout->addWidget(name);
    auto *version = new QLabel(versionString());
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setAlignment(Qt::AlignHCenter);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(version);
    auto *copyright = new QLabel(copyrightString());
    copyright->setObjectName(QStringLiteral("copyrightLabel"));
    copyright->setAlignment(Qt::AlignHCenter);
    copyright->setWordWrap(true);
    layout->addWidget(copyright);
    // Links rather than commands: flat, dimmed until the pointer is on them.
    auto *product = new QVHoverButton(QVLocalizedString(QStringLiteral("Zinnor on the Web")));
    product->setObjectName(QStringLiteral("productPageButton"));
    connect(product, &QPushButton::clicked, this, &QVZRAboutPanel::openProductPage);
    layout->addWidget(product);
    auto *feedback = new QVHoverButton(QVLocalizedString(QStringLiteral("Feedback and Support")));
    feedback->setObjectName(QStringLiteral("feedbackButton"));
    connect(feedback, &QPushButton::clicked, this, &QVZRAboutPanel::feedbackAndSupport);
    layout->addWidget(feedback);
    QList<QKeySequence> closeKeys{QKeySequence(Qt::META | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence &sequence : QKeySequence::keyBindings(QKeySequence::Close)) {
        if (!closeKeys.contains(sequence))
            closeKeys.append(sequence);
    }
    for (const QKeySequence &sequence : std::as_const(closeKeys)) {
        auto *shortcut = new QShortcut(sequence, window);
        connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
    window->adjustSize();
    window->setFixedSize(window->sizeHint());
}

QVZRAboutPanel::~QVZRAboutPanel()
{
    if (gPanel == this)
        gPanel = nullptr;
    if (m_window) {
        m_closing = true;
        delete m_window;
    }
}

void QVZRAboutPanel::showWindow()
{
    if (!m_window)
        return;
    if (!m_window->isVisible()) {
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = m_window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void QVZRAboutPanel::openProductPage()
{
    if (gActions.openProductPage)
        gActions.openProductPage();
}

void QVZRAboutPanel::feedbackAndSupport()
{
    if (gActions.feedbackAndSupport)
        gActions.feedbackAndSupport();
}

void QVZRAboutPanel::windowWillClose()
{
    if (m_closing)
        return;
    m_closing = true;
    if (gPanel == this)
        gPanel = nullptr;
    m_window = nullptr;
    deleteLater();
}

} // namespace zinnor

#include "moc_QVZRAboutPanel.cpp"
