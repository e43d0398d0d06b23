#include "QVInterApplicationServices.h"

#include "QVAccessibilityPermission.h"
#include "QVAppleScript.h"
#include "QVAppleScriptObject.h"
#include "QVBundle.h"
#include "QVDelayedCall.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVFile.h"
#include "QVFileTypeSets.h"
#include "QVKeyCodeTranslator.h"
#include "QVKWinFakeInput.h"
#include "QVKeyCodes.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPasteboard.h"
#include "QVPathExtensions.h"
#include "QVPortalKeys.h"
#include "QVPortalRemoteDesktop.h"
#include "QVPropertyList.h"
#include "QVRegularFile.h"
#include "QVServicePerformer.h"
#include "QVStringExtensions.h"
#include "QVSystemLogging.h"
#include "QVTerminalServices.h"
#include "QVTokenEnumerator.h"
#include "QVUserDefaults.h"
#include "QVZRUserNotificationCenter.h"

#include <QBuffer>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace zinnor {

namespace {

constexpr double kDefaultPasteDelay = 0.15;
constexpr double kMinimumRestorationDelay = 0.2;
constexpr int kCopyTimeoutMs = 500;
constexpr int kCopyPollMs = 30;
constexpr int kSendToKeyCode = 122; // F1

const QString kTextExpansionHelper = QStringLiteral("com.smileonmymac.textexpander.helper");

QVUserDefaults &defaults()
{
    return QVUserDefaults::standardUserDefaults();
}

// --- The paste target --------------------------------------------------------

// The per-application paste delays, loaded once they can be.
const QVariantMap &pasteDelayTable()
{
    static std::optional<QVariantMap> table;
    if (!table) {
        const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
        const QString path
            = bundle ? bundle->pathForResource(QStringLiteral("DelayUntilPaste"), QStringLiteral("plist")) : QString();
        const QVariant loaded = path.isEmpty() ? QVariant() : QVPropertyList::readFile(path);
        if (loaded.typeId() == QMetaType::QVariantMap)
            table = loaded.toMap();
    }
    static const QVariantMap empty;
    return table ? *table : empty;
}

// A text-expansion helper may type into a field of its own; its script would
// name it. Scripts do not run here, so the target stays as it is, and the
// first attempt switches the rule off for the rest of the run.
QVProcessPtr textExpansionTarget(const QVProcessPtr &target)
{
    static bool switchedOff = false;
    if (switchedOff || !QVProcess::processWithBundleIdentifier(kTextExpansionHelper))
        return target;
    QVAppleScriptObject script(
        QStringLiteral("tell application \"TextExpander Helper\" to get fill destination processID"));
    QVariantMap errorInfo;
    if (!script.compile(&errorInfo)) {
        qCWarning(lcSystem, "Error compiling AppleScript for TextExpander support: %s",
                  qUtf8Printable(QVAppleScriptObject::errorStringFromErrorDictionary(errorInfo)));
        switchedOff = true;
    }
    return target;
}

bool isTerminal(const QVProcessPtr &target)
{
    return target && QVTerminalServices::sharedInstance().isTerminalApplication(target->bundlePath());
}

int keyCodeForLetter(const QString &letter, int fallback)
{
    const int keyCode = QVKeyCodeTranslator::currentTranslator().keyCodeForCharacter(letter, Qt::NoModifier);
    return keyCode >= 0 ? keyCode : fallback;
}

std::pair<int, Qt::KeyboardModifiers> pasteKeyFor(bool terminal, bool selectionHoldsText)
{
    if (terminal && selectionHoldsText)
        return {QVKeyCode::Help, Qt::ShiftModifier}; // Shift-Insert
    const int keyCode = keyCodeForLetter(QStringLiteral("v"), QVKeyCode::V);
    return {keyCode, terminal ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier};
}

// The user's primary selection while the clipboard's text stands in for it,
// and its pending restoration; pastes that follow each other keep the
// user's, as the clipboard's restoration does.
struct SelectionRestoration
{
    QVDelayedCall *call = nullptr;
    std::optional<QString> original;
};

SelectionRestoration &selectionRestoration()
{
    static SelectionRestoration state;
    if (!state.call)
        state.call = new QVDelayedCall(QCoreApplication::instance());
    return state;
}

// Offers the clipboard's text as the primary selection too, for a
// terminal's Shift-Insert, and gives the user's selection back once the
// terminal has had time to read it. False when the clipboard holds no text
// or the display has no primary selection.
bool offerClipboardTextAsSelection(double restoreAfter = 0)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return false;
    const QByteArray text = QVPasteboard::generalPasteboard().dataForType(QVPasteboardTypeString);
    if (text.isEmpty())
        return false;
    SelectionRestoration &state = selectionRestoration();
    if (!state.call->isPending() || !state.original)
        state.original = clipboard->text(QClipboard::Selection);
    clipboard->setText(QString::fromUtf8(text), QClipboard::Selection);
    const double delay = restoreAfter
        + std::max(kMinimumRestorationDelay, defaults().doubleForKey(QStringLiteral("ClipboardRestorationDelay")));
    state.call->schedule(delay, [] {
        SelectionRestoration &pending = selectionRestoration();
        QClipboard *selection = QGuiApplication::clipboard();
        if (pending.original && !pending.original->isEmpty())
            selection->setText(*pending.original, QClipboard::Selection);
        else
            selection->clear(QClipboard::Selection);
        pending.original.reset();
    });
    return true;
}

// Whether the text to paste was offered as the primary selection too before
// Zinnor hid itself, on a Wayland desktop (see pasteInFrontmostApplication);
// the paste key that follows takes the answer.
bool &selectionOfferedBeforeHiding()
{
    static bool offered = false;
    return offered;
}

void postPasteKeyboardEvents(const QVProcessPtr &target)
{
    // Shift-Insert pastes the clipboard in text fields and one of the two
    // selections, which both hold the text, in terminals.
    if (std::exchange(selectionOfferedBeforeHiding(), false) && !QVKeySynthesizer::shared()) {
        qCDebug(lcSystem, "Pasting with Shift+Insert: the text is the primary selection too");
        QVInterApplicationServices::postKeyCode(QVKeyCode::Help, Qt::ShiftModifier, target);
        return;
    }
    const bool terminal = isTerminal(target) || QVInterApplicationServices::keyboardFocusIsOnTerminal();
    // Only where keys are typed through the X server: its terminals read the
    // primary selection that Zinnor offers there.
    const bool selectionHoldsText = terminal && QVKeySynthesizer::shared() && offerClipboardTextAsSelection();
    const auto [keyCode, modifiers] = pasteKeyFor(terminal, selectionHoldsText);
    QVInterApplicationServices::postKeyCode(keyCode, modifiers, target);
}

// The wait before the paste key goes to the target: its entry in the
// paste-delay table (0.15 s when it has none or 0), at least
// "DelayUntilPasteInFrontProcess".
double pasteDelayFor(const QVProcessPtr &target)
{
    double delay = 0;
    if (target && !target->bundleIdentifier().isEmpty())
        delay = pasteDelayTable().value(target->bundleIdentifier()).toDouble();
    if (delay <= 0)
        delay = kDefaultPasteDelay;
    return std::max(delay, defaults().doubleForKey(QStringLiteral("DelayUntilPasteInFrontProcess")));
}

// "Zinnor hides itself": its windows go, and the window manager gives the
// focus back to the window that had it before.
void hideApplication()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible())
            window->hide();
    }
}

// --- Clipboard restoration ---------------------------------------------------

// The user's clipboard from before the first of a run of pastes, and its
// pending restoration. A paste that comes while a restoration is pending
// keeps the older snapshot, which is the user's, and moves the restoration
// after itself; a snapshot then would be the previous paste's own text.
struct Restoration
{
    QVDelayedCall *call = nullptr;
    std::optional<QVPasteboardSnapshot> original;
};

Restoration &restoration()
{
    static Restoration state;
    if (!state.call)
        state.call = new QVDelayedCall(QCoreApplication::instance());
    return state;
}

// The text is on the clipboard but was not pasted: say so, and with which
// keys to paste it. A notification leaves the keyboard focus where the user
// is going to paste; only without a notification server does an alert ask.
void tellUserToPaste(bool terminal)
{
    qCWarning(lcSystem,
              "Zinnor cannot type into other applications here: the text is on the clipboard, to be "
              "pasted by the user");
    QVZRUserNotificationCenter &notifications = QVZRUserNotificationCenter::defaultUserNotificationCenter();
    if (notifications.hasServer()) {
        QVUserNotification notification;
        notification.title = QVLocalizedString(QStringLiteral("_pasteYourselfAlert.messageText"));
        notification.informativeText = QVLocalizedString(
            terminal ? QStringLiteral("_pasteYourselfNotification.terminalText")
                     : QStringLiteral("_pasteYourselfNotification.informativeText"));
        notifications.deliverNotification(notification);
        return;
    }
    QVRunModalAlert({QVAlertRequest::Style::informational,
                     QVLocalizedString(QStringLiteral("_pasteYourselfAlert.messageText")),
                     QVLocalizedString(QStringLiteral("_pasteYourselfAlert.informativeText")),
                     {QVLocalizedString(QStringLiteral("OK"))}});
}

// Whether the paste target is a terminal, as far as can be told.
bool pasteTargetIsTerminal()
{
    return isTerminal(QVProcess::nextToCurrentProcess()) || QVInterApplicationServices::keyboardFocusIsOnTerminal();
}

// The text as the primary selection too, kept, for a terminal's Shift-Insert
// (some paste that selection with it, some the clipboard).
void offerTextAsSelection(const QString &text)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return;
    SelectionRestoration &pending = selectionRestoration();
    pending.call->cancel();
    pending.original.reset();
    clipboard->setText(text, QClipboard::Selection);
}

// Restores the user's clipboard after the delay. On a Wayland desktop the
// paste key may still wait for the user to let Zinnor type: the restoration
// waits with it, and when the user refuses (more key presses dropped than
// when the paste began), the text stays on the clipboard for the user.
void scheduleRestoration(double delay, quint64 droppedBefore)
{
    restoration().call->schedule(delay, [delay, droppedBefore] {
        Restoration &state = restoration();
        QVPortalRemoteDesktop &portal = QVPortalRemoteDesktop::shared();
        if (portal.isStarting()) {
            scheduleRestoration(delay, droppedBefore);
            return;
        }
        if (portal.droppedKeyPresses() > droppedBefore) {
            // An ordinary entry now, which clipboard managers keep.
            QVPasteboard &general = QVPasteboard::generalPasteboard();
            if (general.types().contains(QVPasteboardTypeTransient)) {
                const QByteArray text = general.dataForType(QVPasteboardTypeString);
                general.restoreFromSnapshot({{QVMimeTypeForPasteboardType(QVPasteboardTypeString), text}});
            }
            state.original.reset();
            tellUserToPaste(pasteTargetIsTerminal());
            return;
        }
        if (state.original)
            QVPasteboard::generalPasteboard().restoreFromSnapshot(*state.original);
        state.original.reset();
    });
}

// --- Copying -------------------------------------------------------------------

std::shared_ptr<QVPasteboard> takeCopiedContents(const QVPasteboardSnapshot &userClipboard)
{
    QVPasteboard &general = QVPasteboard::generalPasteboard();
    std::shared_ptr<QVPasteboard> copied = QVPasteboard::temporaryPasteboard();
    copied->restoreFromSnapshot(general.snapshot());
    general.restoreFromSnapshot(userClipboard);
    return copied;
}

// --- Search query ---------------------------------------------------------------

const QHash<QString, QString> &kindSynonyms()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("ical"), QStringLiteral("event")},   {QStringLiteral("picture"), QStringLiteral("image")},
        {QStringLiteral("photo"), QStringLiteral("image")},  {QStringLiteral("pref"), QStringLiteral("preferences")},
        {QStringLiteral("url"), QStringLiteral("bookmark")}, {QStringLiteral("file"), QStringLiteral("document")},
        {QStringLiteral("program"), QStringLiteral("app")},  {QStringLiteral("mail"), QStringLiteral("email")},
        {QStringLiteral("song"), QStringLiteral("music")},
    };
    return table;
}

const QStringList &kinds()
{
    static const QStringList list = {
        QStringLiteral("application"),  QStringLiteral("app"),         QStringLiteral("contact"),
        QStringLiteral("document"),     QStringLiteral("folder"),      QStringLiteral("email"),
        QStringLiteral("event"),        QStringLiteral("todo"),        QStringLiteral("image"),
        QStringLiteral("movie"),        QStringLiteral("music"),       QStringLiteral("audio"),
        QStringLiteral("pdf"),          QStringLiteral("bookmark"),    QStringLiteral("font"),
        QStringLiteral("presentation"), QStringLiteral("preferences"),
    };
    return list;
}

} // namespace

QVInterApplicationServicesAnnouncements &QVInterApplicationServices::announcements()
{
    // Lives until the process ends, like every shared service.
    static auto *announcements = new QVInterApplicationServicesAnnouncements;
    return *announcements;
}

std::pair<int, Qt::KeyboardModifiers> QVInterApplicationServices::pasteKey(const QVProcessPtr &target,
                                                                           bool selectionHoldsText)
{
    return pasteKeyFor(isTerminal(target), selectionHoldsText);
}

bool QVInterApplicationServices::keyboardFocusIsOnTerminal()
{
    QVKeySynthesizer *synthesizer = QVKeySynthesizer::shared();
    const std::optional<QVKeySynthesizer::FocusWindow> window
        = synthesizer ? synthesizer->keyboardFocusWindow() : std::nullopt;
    if (!window)
        return false;
    if (QVTerminalServices::isTerminalWindowClass(window->instanceName)
        || QVTerminalServices::isTerminalWindowClass(window->className))
        return true;
    return isTerminal(QVProcess::processWithIdentifier(window->processIdentifier));
}

std::pair<int, Qt::KeyboardModifiers> QVInterApplicationServices::copyKey(const QVProcessPtr &target)
{
    const int keyCode = keyCodeForLetter(QStringLiteral("c"), QVKeyCode::C);
    return {keyCode, isTerminal(target) ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier};
}

bool QVInterApplicationServices::postKeyCode(int keyCode, Qt::KeyboardModifiers modifierFlags,
                                             const QVProcessPtr &process)
{
    Q_UNUSED(process) // keys reach the focused window; the process is the one meant to have it
    const Qt::KeyboardModifiers passed
        = modifierFlags & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    QVKeySynthesizer *synthesizer = QVKeySynthesizer::shared();
    if (!synthesizer && QVKWinFakeInput::shared().postKeyPress(keyCode & 0xffff, passed))
        return true;
    if (!synthesizer && QVPortalRemoteDesktop::shared().postKeyPress(keyCode & 0xffff, passed))
        return true;
    if (!synthesizer) {
        QVRunAccessibilityPermissionAlert(
            QVLocalizedString(QStringLiteral("_postKeyCodeAccessibilityRequirementsAlert.messageText")),
            QVLocalizedString(QStringLiteral("_postKeyCodeAccessibilityRequirementsAlert.informativeText")));
        return false;
    }
    return synthesizer->postKeyPress(keyCode & 0xffff, passed);
}

void QVInterApplicationServices::triggerPasteInFrontProcess()
{
    postPasteKeyboardEvents(textExpansionTarget(QVProcess::frontProcess()));
}

double QVInterApplicationServices::hideAndPaste()
{
    const QVProcessPtr target = textExpansionTarget(QVProcess::nextToCurrentProcess());
    const double delay = pasteDelayFor(target);
    hideApplication();
    QTimer::singleShot(int(delay * 1000), QCoreApplication::instance(), [target] { postPasteKeyboardEvents(target); });
    return delay;
}

bool QVInterApplicationServices::canTypeIntoOtherApplications()
{
    return QVKeySynthesizer::shared() || QVKWinFakeInput::shared().isAvailable()
        || QVPortalRemoteDesktop::shared().isAvailable();
}

bool QVInterApplicationServices::clipboardRestorationPending()
{
    return restoration().call->isPending();
}

bool QVInterApplicationServices::pasteInFrontmostApplication(const QString &string, double *pasteDelay)
{
    return pasteInFrontmostApplication(string, {}, pasteDelay);
}

bool QVInterApplicationServices::pasteInFrontmostApplication(const QString &string,
                                                             const QList<std::pair<QString, QByteArray>> &otherTypes,
                                                             double *pasteDelay)
{
    QVPasteboard &general = QVPasteboard::generalPasteboard();
    Restoration &pending = restoration();
    if (!canTypeIntoOtherApplications()) {
        // Nothing can type the paste key: the text stays on the clipboard as
        // an ordinary entry, for the user to paste, and no restoration of an
        // earlier paste may take it away.
        pending.call->cancel();
        pending.original.reset();
        QVPasteboardSnapshot contents;
        for (const auto &[type, data] : otherTypes)
            contents.append({QVMimeTypeForPasteboardType(type), data});
        contents.append({QVMimeTypeForPasteboardType(QVPasteboardTypeString), string.toUtf8()});
        general.restoreFromSnapshot(contents);
        // Set while Zinnor's window still has the keyboard focus: a Wayland
        // compositor takes a new clipboard only from the focused client.
        offerTextAsSelection(string);
        const bool terminal = pasteTargetIsTerminal();
        hideApplication();
        tellUserToPaste(terminal);
        return false;
    }
    if (otherTypes.isEmpty() && string.size() <= 2 * maximumTypedLength
        && string.toUcs4().size() <= maximumTypedLength) {
        // Typed after the same wait as the paste key, when the keyboard can
        // type it: the clipboard is not touched.
        QVKeySynthesizer *synthesizer = QVKeySynthesizer::shared();
        if (synthesizer && synthesizer->canTypeText(string)) {
            const double delay = pasteDelayFor(textExpansionTarget(QVProcess::nextToCurrentProcess()));
            hideApplication();
            QTimer::singleShot(int(delay * 1000), QCoreApplication::instance(), [string] {
                QVKeySynthesizer *keys = QVKeySynthesizer::shared();
                // The keyboard map changed meanwhile: pasted after all.
                if (!keys || !keys->typeText(string))
                    pasteInFrontmostApplication(string);
            });
            if (pasteDelay)
                *pasteDelay = delay;
            return true;
        }
    }
    if (!pending.call->isPending() || !pending.original)
        pending.original = general.snapshot();

    // Written at once, while Zinnor's window still has the keyboard focus (a
    // Wayland compositor takes a new clipboard only from the focused client,
    // with the types it has then).
    const QByteArray data = string.toUtf8();
    QVPasteboardSnapshot contents{{QVMimeTypeForPasteboardType(QVPasteboardTypeAutoGenerated), data},
                                  {QVMimeTypeForPasteboardType(QVPasteboardTypeTransient), data}};
    for (const auto &[type, typeData] : otherTypes)
        contents.append({QVMimeTypeForPasteboardType(type), typeData});
    contents.append({QVMimeTypeForPasteboardType(QVPasteboardTypeString), data});
    general.restoreFromSnapshot(contents);
    // On a Wayland desktop the application in front cannot be told, terminal
    // or not: the text goes on the primary selection too, now that Zinnor's
    // window still has the focus, and the paste key is Shift-Insert.
    if (!QVKeySynthesizer::shared() && QVIsWaylandSession()) {
        selectionOfferedBeforeHiding() = offerClipboardTextAsSelection(
            pasteDelayFor(textExpansionTarget(QVProcess::nextToCurrentProcess())));
    }

    const double delay = hideAndPaste();
    if (pasteDelay)
        *pasteDelay = delay;
    const double restorationDelay = delay
        + std::max(kMinimumRestorationDelay, defaults().doubleForKey(QStringLiteral("ClipboardRestorationDelay")));
    scheduleRestoration(restorationDelay, QVPortalRemoteDesktop::shared().droppedKeyPresses());
    return true;
}

std::shared_ptr<QVPasteboard>
QVInterApplicationServices::triggerCopyInProcess(const QVProcessPtr &process,
                                                 std::function<void(std::shared_ptr<QVPasteboard>)> completionHandler)
{
    emit announcements().transientDataWillBeWrittenToPasteboard();
    QVPasteboard &general = QVPasteboard::generalPasteboard();
    const qint64 changeCount = general.changeCount();
    const QVPasteboardSnapshot userClipboard = general.snapshot();
    const auto [keyCode, modifiers] = copyKey(process);
    postKeyCode(keyCode, modifiers, process);

    if (completionHandler) {
        // Checked again every 30 ms on the main thread until the deadline.
        auto deadline = std::make_shared<QDeadlineTimer>(kCopyTimeoutMs);
        auto check = std::make_shared<std::function<void()>>();
        *check = [deadline, changeCount, userClipboard, completionHandler, check] {
            if (QVPasteboard::generalPasteboard().changeCount() > changeCount) {
                completionHandler(takeCopiedContents(userClipboard));
                *check = nullptr; // ends the cycle of the check holding itself
                return;
            }
            if (deadline->hasExpired()) {
                completionHandler(nullptr);
                *check = nullptr;
                return;
            }
            QTimer::singleShot(kCopyPollMs, QCoreApplication::instance(), [check] {
                if (*check)
                    (*check)();
            });
        };
        (*check)();
        return nullptr;
    }

    // The clipboard's change arrives as an event of the display: run the
    // event loop while waiting.
    const QDeadlineTimer deadline(kCopyTimeoutMs);
    while (general.changeCount() <= changeCount) {
        if (deadline.hasExpired())
            return nullptr;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kCopyPollMs);
        QThread::msleep(5);
    }
    return takeCopiedContents(userClipboard);
}

void QVInterApplicationServices::triggerCopyInFrontProcess(
    std::function<void(std::shared_ptr<QVPasteboard>)> completionHandler)
{
    triggerCopyInProcess(QVProcess::nextToCurrentProcess(), std::move(completionHandler));
}

QString QVInterApplicationServices::sendToZinnorKeyEquivalent()
{
    return QStringLiteral("@$") + QChar(0xF704);
}

void QVInterApplicationServices::triggerSendToZinnorInFrontProcess()
{
    // Keys go through the display connection of the main thread.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        postKeyCode(kSendToKeyCode, Qt::MetaModifier | Qt::ShiftModifier, QVProcess::nextToCurrentProcess());
    });
}

// --- Dictionary ------------------------------------------------------------------

void QVInterApplicationServices::lookUpInDictionary(const QString &word, bool hideOtherApplications)
{
    QVServicePerformer::performService(QStringLiteral("Look Up in Dictionary"), dictionaryBundleIdentifier(), word,
                                       hideOtherApplications,
                                       defaults().doubleForKey(QStringLiteral("DictionaryLookUpDelay")));
}

QString QVInterApplicationServices::dictionaryBundleIdentifier()
{
    return QStringLiteral("com.apple.Dictionary");
}

// --- File contents ---------------------------------------------------------------

bool QVInterApplicationServices::copyContentsOfFile(bool copy, bool paste, const QString &path,
                                                    QVPasteboard *pasteboard)
{
    const std::shared_ptr<QVFile> given = QVFile::fileWithPath(path);
    const std::shared_ptr<QVFile> file = given ? given->fileByResolvingAliasFile() : nullptr;
    if (!file || !file->exists() || file->isContainer())
        return false;
    // A file's extension is its type even when no installed application
    // claims it (the type token then names only the kind of file).
    QString type = file->typeOfResolvedFile();
    if (type.isEmpty() || type.startsWith(u'<'))
        type = pathExtension(stringByResolvingSymlinksInPathUsingRealpath(file->path())).toLower();

    enum class Kind { image, html, rtf, text, none };
    Kind kind = Kind::none;
    if (QVImageFileTypes().contains(type))
        kind = Kind::image;
    else if (type == QLatin1String("html"))
        kind = Kind::html;
    else if (QVTextFileTypes().contains(type) && QVIsRTFFileType(type, false))
        kind = Kind::rtf;
    else if (QVTextFileTypes().contains(type) || QVIsTextFileType(type))
        kind = Kind::text;
    if (kind == Kind::none)
        return false;
    if (!copy)
        return true;

    QByteArray data;
    QString pasteboardType = QVPasteboardTypeString;
    switch (kind) {
    case Kind::image: {
        // Images travel as PNG, the type the desktops' applications paste.
        QImage image;
        if (const std::unique_ptr<QFile> device = QVOpenRegularFileDevice(file->path()))
            image = QImageReader(device.get(), QFileInfo(file->path()).suffix().toLatin1()).read();
        if (!image.isNull()) {
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        pasteboardType = QVPasteboardTypePNG;
        break;
    }
    // Documents are read as the regular files they should be, to the size of
    // the largest text file read anywhere.
    case Kind::html:
        if (const std::optional<QByteArray> html = QVReadRegularFile(file->path(), QVTextFileMaximumSize))
            data = QString::fromUtf8(*html).toUtf8();
        break;
    case Kind::rtf:
        data = QVReadRegularFile(file->path(), QVTextFileMaximumSize).value_or(QByteArray());
        pasteboardType = QVPasteboardTypeRTF;
        break;
    case Kind::text:
        data = QVTextContentOfFile(file->path(), type).toUtf8();
        break;
    case Kind::none:
        break;
    }
    if (!data.isEmpty() && pasteboard) {
        const QVPasteboardWriting writing(*pasteboard);
        pasteboard->clearContents();
        if (paste)
            pasteboard->setData(data, QVPasteboardTypeAutoGenerated);
        pasteboard->setData(data, pasteboardType);
    }
    if (paste)
        hideAndPaste();
    return true;
}

bool QVInterApplicationServices::canCopyContentsOfFile(const QString &path)
{
    return copyContentsOfFile(false, false, path, nullptr);
}

bool QVInterApplicationServices::copyContentsOfFile(const QString &path, QVPasteboard &pasteboard)
{
    return copyContentsOfFile(true, false, path, &pasteboard);
}

bool QVInterApplicationServices::copyAndPasteContentsOfFile(const QString &path)
{
    return copyContentsOfFile(true, true, path, &QVPasteboard::generalPasteboard());
}

// --- Search ------------------------------------------------------------------------
//
// The query keeps a quoted text as it is ('two words' loses its quotes), and
// otherwise turns up to two leading words into search terms: "this"/"next"
// with "week", "month" or "year" into "date:<w> <n>", "today", "yesterday"
// and "tomorrow" into "date:<w>", and a kind (after synonyms: song → music,
// photo → image, …) into "kind:<kind>". The rest follows unchanged.

std::optional<QString> QVInterApplicationServices::prepareSpotlightSearch(const QString &text)
{
    QString query;
    const bool doubleQuoted = text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"');
    const bool singleQuoted = text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\'');
    if (doubleQuoted) {
        query = text;
    } else if (singleQuoted) {
        const QString inside = text.mid(1, text.size() - 2);
        query = inside.contains(u' ') && !inside.contains(u'\'') ? inside : text;
    } else {
        const QStringList tokens = tokenEnumerator(text).allObjects();
        QStringList terms;
        qsizetype position = 0;
        for (int keyword = 0; keyword < 2 && position < tokens.size(); ++keyword) {
            const QString word = tokens[position].toLower();
            const QString next = position + 1 < tokens.size() ? tokens[position + 1].toLower() : QString();
            if (word == QLatin1String("this") || word == QLatin1String("next")) {
                if (next != QLatin1String("month") && next != QLatin1String("week") && next != QLatin1String("year"))
                    break;
                terms.append(QStringLiteral("date:%1 %2").arg(word, next));
                position += 2;
                continue;
            }
            if (word == QLatin1String("today") || word == QLatin1String("yesterday")
                || word == QLatin1String("tomorrow")) {
                terms.append(QStringLiteral("date:%1").arg(word));
                ++position;
                continue;
            }
            const QString kind = kindSynonyms().value(word, word);
            if (!kinds().contains(kind))
                break;
            terms.append(QStringLiteral("kind:%1").arg(kind));
            ++position;
        }
        query = (terms + tokens.mid(position)).join(u' ');
    }
    if (!containsVisibleCharacters(query))
        return std::nullopt;
    return query;
}

namespace {

std::optional<QDBusConnection> &spotlightSearchTestBus()
{
    static std::optional<QDBusConnection> bus;
    return bus;
}

// Whether a service of the name runs on the bus or can be started by it.
bool isServiceAvailable(const QDBusConnection &bus, const QString &name)
{
    if (bus.interface() && bus.interface()->isServiceRegistered(name))
        return true;
    const QDBusMessage call
        = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
           && reply.arguments().constFirst().toStringList().contains(name);
}

// The desktop's search windows, asked in this order: the file manager's
// search provider, then the KDE runner.
bool launchDesktopSearch(const QDBusConnection &bus, const QString &text)
{
    constexpr int timeout = 5000; // ms; the window opens asynchronously
    if (isServiceAvailable(bus, QStringLiteral("org.gnome.Nautilus"))) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Nautilus"), QStringLiteral("/org/gnome/Nautilus/SearchProvider"),
            QStringLiteral("org.gnome.Shell.SearchProvider2"), QStringLiteral("LaunchSearch"));
        call << text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts) << quint32(0);
        if (bus.call(call, QDBus::Block, timeout).type() == QDBusMessage::ReplyMessage)
            return true;
    }
    if (isServiceAvailable(bus, QStringLiteral("org.kde.krunner"))) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.krunner"), QStringLiteral("/App"),
                                                           QStringLiteral("org.kde.krunner.App"),
                                                           QStringLiteral("query"));
        call << text;
        if (bus.call(call, QDBus::Block, timeout).type() == QDBusMessage::ReplyMessage)
            return true;
    }
    return false;
}

} // namespace

bool QVInterApplicationServices::performSpotlightSearch(const QString &text)
{
    if (!prepareSpotlightSearch(text)) {
        QVBeep();
        return false;
    }
    const QDBusConnection bus = spotlightSearchTestBus() ? *spotlightSearchTestBus() : QDBusConnection::sessionBus();
    if (bus.isConnected() && launchDesktopSearch(bus, text.trimmed()))
        return true;
    qCWarning(lcSystem, "Showing search results for a query failed");
    return false;
}

bool QVInterApplicationServices::canPerformSpotlightSearch()
{
    const QDBusConnection bus = spotlightSearchTestBus() ? *spotlightSearchTestBus() : QDBusConnection::sessionBus();
    return bus.isConnected()
           && (isServiceAvailable(bus, QStringLiteral("org.gnome.Nautilus"))
               || isServiceAvailable(bus, QStringLiteral("org.kde.krunner")));
}

void QVInterApplicationServices::setSpotlightSearchBusForTesting(std::optional<QDBusConnection> bus)
{
    spotlightSearchTestBus() = std::move(bus);
}

// --- Mail ----------------------------------------------------------------------------

bool QVInterApplicationServices::supportsEmailClientWithBundleID(const QString &bundleIdentifier)
{
    const QString path = QVDesktopApplications::applicationPathForBundleIdentifier(bundleIdentifier);
    if (path.isEmpty())
        return false;
    const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
    return entry && entry->mimeTypes().contains(QLatin1String("x-scheme-handler/mailto"));
}

bool QVInterApplicationServices::sendString(const QString &string, const QStringList &addresses,
                                            bool hideOtherApplications)
{
    return sendFilesOrString({}, string.isNull() ? QStringLiteral("") : string, addresses, hideOtherApplications);
}

bool QVInterApplicationServices::sendFiles(const QStringList &paths, const QStringList &addresses,
                                           bool hideOtherApplications)
{
    return sendFilesOrString(paths, QString(), addresses, hideOtherApplications);
}

bool QVInterApplicationServices::sendFilesOrString(const QStringList &paths, const QString &string,
                                                   const QStringList &addresses, bool hideOtherApplications)
{
    Q_UNUSED(hideOtherApplications)
    // A mail-handler script of the user's: scripts do not run here, so the
    // desktop's mail client takes the message instead.
    const QString handler = defaults().stringForKey(QStringLiteral("EmailHandler"));
    if (!handler.isEmpty() && QFileInfo(handler).isFile()) {
        QVariantMap errorInfo;
        if (!QVAppleScriptObject::scriptAtPath(handler, &errorInfo))
            qCWarning(lcSystem, "Internal error on loading email handler script at %s (%s)", qUtf8Printable(handler),
                      qUtf8Printable(QVAppleScriptObject::errorStringFromErrorDictionary(errorInfo)));
    }

    const QString mailer = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (mailer.isEmpty()) {
        qCWarning(lcSystem, "xdg-email is not installed");
        QVBeep();
        return false;
    }
    QStringList arguments;
    if (string.isNull()) {
        for (const QString &path : paths)
            arguments << QStringLiteral("--attach") << path;
    } else {
        arguments << QStringLiteral("--utf8") << QStringLiteral("--body") << string;
    }
    for (const QString &address : addresses) {
        // xdg-email would read a leading "-" as an option.
        if (address.startsWith(u'-') || address.trimmed().isEmpty()) {
            qCWarning(lcSystem, "Not a mail address: %s", qUtf8Printable(address));
            continue;
        }
        arguments << address;
    }
    QProcess process;
    process.setProgram(mailer);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        qCWarning(lcSystem, "Could not start xdg-email");
        QVBeep();
        return false;
    }
    return true;
}

} // namespace zinnor

#include "moc_QVInterApplicationServices.cpp"
