/*
 * Takes one component file from opening to installed: it checks the file, shows its details in a
 * dialog that is built once and reused, and on confirmation either installs at once or asks first
 * in a conflict sheet. A run lives in m_controller, set when the file is accepted and dropped at
 * the close, while m_generation ties a delayed close to the run that asked for it. Failures pass
 * through showError, which schedules the close after its alert. The review of an action borrows
 * the same dialog modally and rewires the confirm button for that time. cleanUpAndClose ends an
 * installation and announces the outcome.
 */
#include "QVZRComponentInstallationWindow.h"

#include "QVApplicationUtilities.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVWorkspace.h"
#include "QVZRAction.h"
#include "QVZRActionApprovals.h"
#include "QVZRActionsLogging.h"
#include "QVZRComponentInstallationController.h"
#include "QVZRComponentManagerError.h"
#include "QVZRInstallableObject.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace zinnor {

namespace {

// The profile pages of the "Twitter" row.
const QString TwitterProfilePrefix = QStringLiteral("https://twitter.com/");
// Rows the conflict table shows before it scrolls.
constexpr int VisibleConflictRows = 10;

QString localized(const QString &key)
{
    return QVLocalizedStringFromTable(key, QVZRComponentManagerError::localizationTable());
}

// Every "%@" of the key's text becomes the value. The inserted text is not searched again, so a
// component name that itself contains "%@" stays as it is.
QString format(const QString &key, const QString &value)
{
    return localized(key).replace(QStringLiteral("%@"), value);
}

// The key's text with its first "%@" filled with a, its second with b.
QString formatTwo(const QString &key, const QString &a, const QString &b)
{
    QString text = localized(key);
    const qsizetype first = text.indexOf(QStringLiteral("%@"));
    if (first < 0)
        return text;
    text.replace(first, 2, a);
    // The search resumes behind the inserted a, so a "%@" inside a is not mistaken for the second
    // place. With "The installed version is %@. The version of this file is %@." and a = "1.2",
    // first is 25 and the search goes on at 28.
    const qsizetype second = text.indexOf(QStringLiteral("%@"), first + a.size());
    if (second >= 0)
        text.replace(second, 2, b);
    return text;
}

// Only web and mail addresses are followed from a component's text.
bool isFollowableLink(const QUrl &url)
{
    // The scheme is compared in lower case and as a whole, so a file or javascript address is
    // refused, and so is one without a scheme.
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

class ConflictSheet : public QDialog
{
public:
    using QDialog::QDialog;
};

// Adds a run of text at the cursor in the application font, small meaning 85 percent of its size.
// insertText takes the string literally, so tags in a component's name or summary appear as typed;
// an HTML-reading call here would turn them into markup.
void appendText(QTextCursor &cursor, const QString &text, bool bold, bool small)
{
    QTextCharFormat format;
    QFont font = QApplication::font();
    font.setBold(bold);
    if (small)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    format.setFont(font);
    cursor.insertText(text, format);
}

} // namespace

QVZRComponentInstallationWindow &QVZRComponentInstallationWindow::sharedInstance()
{
    // Created on first use and never deleted, so no destructor of it runs during static teardown,
    // when the QApplication may be gone already.
    static QVZRComponentInstallationWindow *window = new QVZRComponentInstallationWindow();
    return *window;
}

void QVZRComponentInstallationWindow::install()
{
    // The shared instance is fetched inside the lambda, at the first review, so registering the
    // reviewer creates no window.
    QVZRAction::setBundleReviewer([](const QString &bundlePath, const QString &identifier) {
        return sharedInstance().reviewActionBundle(bundlePath, identifier);
    });
}

QVZRComponentInstallationWindow::QVZRComponentInstallationWindow() = default;

// A quick test that builds nothing and shows no error. An empty list passes, since there is no
// path to refuse; installFilesAtPaths answers the same list with the invalid component error.
bool QVZRComponentInstallationWindow::canInstallFilesAtPaths(const QStringList &paths)
{
    if (paths.size() >= 2)
        return false;
    for (const QString &path : paths) {
        if (!QVZRInstallableObject::canInitWithFileAtPath(path))
            return false;
    }
    return true;
}

// Builds the dialog and its conflict sheet on the first call and returns at once on later ones.
// The texts, button titles and sizes that depend on the component are set anew for each showing,
// so nothing about a particular component belongs here.
void QVZRComponentInstallationWindow::build()
{
    if (m_window)
        return;
    m_window = new QDialog();
    m_window->setWindowTitle(QApplication::applicationName());
    m_window->setMinimumWidth(460);
    auto *layout = new QVBoxLayout(m_window);
    auto *top = new QHBoxLayout();
    m_icon = new QLabel(m_window);
    m_icon->setPixmap(m_window->style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    m_icon->setAlignment(Qt::AlignTop);
    top->addWidget(m_icon);
    m_text = new QTextBrowser(m_window);
    // The browser must not open links itself: a click then only emits anchorClicked, and the
    // handler below passes on just the addresses isFollowableLink accepts.
    m_text->setOpenLinks(false);
    m_text->setFrameShape(QFrame::NoFrame);
    connect(m_text, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        if (isFollowableLink(url))
            QVWorkspace::sharedWorkspace().openURL(url);
    });
    top->addWidget(m_text, 1);
    layout->addLayout(top, 1);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_cancel = new QPushButton(localized(QStringLiteral("Cancel")), m_window);
    m_confirm = new QPushButton(localized(QStringLiteral("Install")), m_window);
    m_confirm->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QVZRComponentInstallationWindow::cancelInstallationAlert);
    connect(m_confirm, &QPushButton::clicked, this, &QVZRComponentInstallationWindow::confirmInstallationAlert);
    // Escape and the window's close button arrive here, not at the Cancel button. hide() does not
    // emit rejected, so the close made by cleanUpAndClose does not come back through this handler.
    connect(m_window, &QDialog::rejected, this, [this] {
        if (m_controller)
            cleanUpAndClose(false);
    });

    m_sheet = new ConflictSheet(m_window);
    m_sheet->setWindowModality(Qt::WindowModal);
    auto *sheetLayout = new QVBoxLayout(m_sheet);
    m_sheetPages = new QStackedWidget(m_sheet);
    auto *multiple = new QWidget(m_sheetPages);
    auto *multipleLayout = new QVBoxLayout(multiple);
    m_multipleConflictsText = new QLabel(multiple);
    m_multipleConflictsText->setTextFormat(Qt::PlainText);
    m_multipleConflictsText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_table = new QTableWidget(0, 4, multiple);
    m_table->setHorizontalHeaderLabels({localized(QStringLiteral("Name")), localized(QStringLiteral("Installed")),
                                        localized(QStringLiteral("New")), localized(QStringLiteral("Reason"))});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    multipleLayout->addWidget(m_multipleConflictsText);
    multipleLayout->addWidget(m_table, 1);
    m_singleConflictText = new QTextBrowser(m_sheetPages);
    m_singleConflictText->setFrameShape(QFrame::NoFrame);
    // The order fixes the page numbers showConflictSheet uses: 0 is the table for several
    // conflicts, 1 the text for a single one.
    m_sheetPages->addWidget(multiple);
    m_sheetPages->addWidget(m_singleConflictText);
    sheetLayout->addWidget(m_sheetPages, 1);
    auto *sheetButtons = new QHBoxLayout();
    sheetButtons->addStretch(1);
    auto *sheetCancel = new QPushButton(localized(QStringLiteral("Cancel")), m_sheet);
    m_sheetConfirm = new QPushButton(m_sheet);
    m_sheetConfirm->setDefault(true);
    sheetButtons->addWidget(sheetCancel);
    sheetButtons->addWidget(m_sheetConfirm);
    sheetLayout->addLayout(sheetButtons);
    connect(sheetCancel, &QPushButton::clicked, m_sheet, &QDialog::reject);
    connect(m_sheetConfirm, &QPushButton::clicked, m_sheet, &QDialog::accept);
    connect(m_sheet, &QDialog::finished, this, &QVZRComponentInstallationWindow::sheetEnded);
}

// Checks run from cheap to final: a busy window, the file, its preconditions. Only when all are
// met is a controller made and the alert shown. Just the first path is looked at.
bool QVZRComponentInstallationWindow::installFilesAtPaths(const QStringList &paths)
{
    if (m_window && m_window->isVisible()) {
        QVBeep();
        return false;
    }
    QVError error;
    const std::shared_ptr<QVZRInstallableObject> object
        = paths.isEmpty() ? nullptr : QVZRInstallableObject::installableObjectWithFileAtPath(paths.first(), &error);
    if (!object) {
        // The error has code 0 when the list was empty or no reason was given; the invalid
        // component error then stands in, so that the alert has a text.
        showError(error.code() != 0
                      ? error
                      : QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorInvalidComponent));
        return false;
    }
    // Only Met goes on to the alert. A component meant for the editor is handed over and the
    // request counts as taken, without a controller, a window or an installationEnded signal.
    switch (object->checkInstallationPreconditions(&error)) {
    case QVZRInstallationPreconditionsOpenInOrvelle: {
        const QString editor = QVZROrvellePath();
        if (editor.isEmpty())
            qCInfo(lcActions).noquote() << "No component editor to open" << paths.first();
        else
            QVWorkspace::sharedWorkspace().openFile(paths.first(), editor);
        return true;
    }
    case QVZRInstallationPreconditionsFailed:
        showError(error);
        return false;
    case QVZRInstallationPreconditionsMet:
        break;
    }
    // A run whose alert failed before the window was shown keeps its controller until the delayed
    // close. A file opened in that short time finds it here and has it cleaned up before it is
    // replaced.
    if (m_controller)
        m_controller->cleanUp();
    m_controller = std::make_unique<QVZRComponentInstallationController>(object);
    // From here on a delayed close asked for by an earlier run finds another number and leaves
    // this one alone.
    ++m_generation;
    return showInstallationAlert(false);
}

// Fills the dialog from the Info.plist of the controller's object, so m_controller must be set.
// With review the question, the explanation and the button title differ and the dialog is left
// hidden for the caller to run. False means that the Info.plist could not be read and the error
// has been shown.
bool QVZRComponentInstallationWindow::showInstallationAlert(bool review)
{
    build();
    const std::shared_ptr<QVZRInstallableObject> object = m_controller->installableObject();
    QVError error;
    const std::optional<QVariantMap> info = object->uncompressedInfoDictionary(&error);
    if (!info) {
        showError(error);
        return false;
    }
    static const char *const titles[]
        = {"Do you want to install the “%@” component?", "Do you want to install the “%@” extension?",
           "Do you want to install the “%@” action?", "Do you want to install the “%@” theme?"};
    const quint64 type = object->type();
    // Types 1 to 3 pick extension, action and theme; anything else falls back to the neutral
    // wording at index 0. Type 2 asks about the action, type 0 or 9 about the component.
    const QString titleKey = review ? QStringLiteral("Do you want to allow the “%@” action?")
                                    : QString::fromUtf8(titles[type >= 1 && type <= 3 ? type : 0]);

    QTextDocument *document = m_text->document();
    document->clear();
    QTextCursor cursor(document);
    appendText(cursor, format(titleKey, object->name()), true, false);

    QVariantMap details;
    const QVariant description = info->value(QStringLiteral("ZRDescription"));
    // A ZRDescription of another type is logged and otherwise treated as absent: details stays
    // empty, and of the rows below only the version, which comes from the object, can still
    // appear.
    if (description.typeId() == QMetaType::QVariantMap)
        details = description.toMap();
    else if (description.isValid())
        qCWarning(lcActions).noquote()
            << QStringLiteral("%1: Info.plist value for key ZRDescription should be of type Dictionary.")
                   .arg(object->name());
    if (review) {
        appendText(cursor, QStringLiteral("\n\n"), false, true);
        appendText(cursor, localized(QStringLiteral("_reviewExplanation")), false, true);
    }
    const QString summary = details.value(QStringLiteral("ZRSummary")).toString();
    if (!summary.isEmpty()) {
        appendText(cursor, QStringLiteral("\n\n"), false, true);
        appendText(cursor, summary, false, true);
    }
    // ZRWebsiteURL wins whenever the key is present, even with an empty value; ZRWebsite is read
    // only when it is missing.
    QString website = details.value(QStringLiteral("ZRWebsiteURL")).toString();
    if (!details.contains(QStringLiteral("ZRWebsiteURL")))
        website = details.value(QStringLiteral("ZRWebsite")).toString();
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Version"), object->version()},
        {QStringLiteral("Author"), details.value(QStringLiteral("ZRAuthor")).toString()},
        {QStringLiteral("Email"), details.value(QStringLiteral("ZREmail")).toString()},
        {QStringLiteral("Website"), website},
        {QStringLiteral("Twitter"), details.value(QStringLiteral("ZRTwitter")).toString()},
    };
    bool first = true;
    for (const auto &[label, value] : rows) {
        // Empty values leave no row. The flag first therefore follows the rows really written: the
        // first one gets the blank line before it, whichever label it has.
        if (value.isEmpty())
            continue;
        appendText(cursor, first ? QStringLiteral("\n\n") : QStringLiteral("\n"), false, true);
        first = false;
        appendText(cursor, localized(label) + QStringLiteral(": "), true, true);
        QUrl link;
        if (label == QLatin1String("Website"))
            link = QUrl(value.startsWith(QLatin1String("http")) ? value : QStringLiteral("http://") + value);
        else if (label == QLatin1String("Email"))
            link = QUrl(QStringLiteral("mailto:") + value);
        else if (label == QLatin1String("Twitter"))
            link = QUrl(TwitterProfilePrefix + QString(value).remove(u'@'));
        // The built address is checked again here, so a value that gives no web or mail address is
        // shown as ordinary text. The reader sees the value as written, while the anchor carries
        // the encoded address.
        if (isFollowableLink(link)) {
            QTextCharFormat linkFormat;
            QFont font = QApplication::font();
            font.setPointSizeF(font.pointSizeF() * 0.85);
            linkFormat.setFont(font);
            linkFormat.setAnchor(true);
            linkFormat.setAnchorHref(link.toString(QUrl::FullyEncoded));
            linkFormat.setFontUnderline(true);
            cursor.insertText(value, linkFormat);
        } else {
            appendText(cursor, value, false, true);
        }
    }
    m_confirm->setText(localized(review ? QStringLiteral("Allow") : QStringLiteral("Install")));
    // The height of a text document depends on its width, so the width is set before size() is
    // read; 300 is the floor for a viewport that is still narrow. The added 100 leaves room for
    // what surrounds the text.
    m_text->document()->setTextWidth(qMax(300, m_text->viewport()->width()));
    m_window->resize(m_window->width(), int(m_text->document()->size().height()) + 100);
    // A review is not shown here because reviewActionBundle shows the dialog through exec(), which
    // also makes it modal.
    if (!review) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
    return true;
}

// The conflicts are computed at the click, not when the alert appears, so they reflect what is
// installed at that moment. Without any, the installation runs directly and may not replace
// anything; otherwise the sheet decides.
void QVZRComponentInstallationWindow::confirmInstallationAlert()
{
    if (!m_controller)
        return;
    QVError error;
    if (!m_controller->updateInstallationConflicts(&error)) {
        showError(error);
        return;
    }
    const QList<QVZRInstallationConflict> &conflicts = m_controller->conflicts();
    if (conflicts.isEmpty()) {
        if (!m_controller->install(false, &error))
            showError(error);
        else
            cleanUpAndClose(true);
        return;
    }
    showConflictSheet();
}

void QVZRComponentInstallationWindow::showConflictSheet()
{
    const QList<QVZRInstallationConflict> &conflicts = m_controller->conflicts();
    // The default case serves the built-in reason, and with it any value outside the enum.
    const auto reasonText = [](quint64 reason) {
        switch (reason) {
        case QVZRConflictReasonSameFileName:
            return localized(QStringLiteral("A file with the same name exists."));
        case QVZRConflictReasonSameIdentifier:
            return localized(QStringLiteral("A component with the same identifier exists."));
        default:
            return localized(QStringLiteral("A built-in component with the same identifier exists."));
        }
    };
    if (conflicts.size() == 1) {
        const QVZRInstallationConflict &conflict = conflicts.first();
        const QString existing = conflict.existingVersion();
        const QString installable = conflict.installableVersion();
        QString prefix;
        QString detail;
        // The wording depends on which versions are known. "1.2" against "1.2" gives "Version 1.2
        // of"; "1.2" against "1.3" gives "A version of" plus the sentence with both numbers; one
        // missing version gives "A different version of"; two missing give "A version of".
        if (!existing.isEmpty() && !installable.isEmpty() && existing == installable) {
            prefix = format(QStringLiteral("Version %@ of"), existing);
        } else if (!existing.isEmpty() && !installable.isEmpty()) {
            prefix = localized(QStringLiteral("A version of"));
            detail = formatTwo(QStringLiteral("The installed version is %@. The version of this file is %@."), existing,
                               installable);
        } else if (!existing.isEmpty() || !installable.isEmpty()) {
            prefix = localized(QStringLiteral("A different version of"));
        } else {
            prefix = localized(QStringLiteral("A version of"));
        }
        static const char *const statements[]
            = {"the “%@” Component is already installed.", "the “%@” Extension is already installed.",
               "the “%@” Action is already installed.", "the “%@” Theme is already installed."};
        const quint64 type = conflict.componentType();
        const QString statement
            = format(QString::fromUtf8(statements[type >= 1 && type <= 3 ? type : 0]), conflict.componentName()) + u' '
            + reasonText(conflict.conflictReason());
        // Only a bundle with the same file name is replaced. A match by identifier has another
        // file name, so the new component is put beside it and the button says "Install".
        m_sheetConfirm->setText(localized(conflict.conflictReason() == QVZRConflictReasonSameFileName
                                              ? QStringLiteral("Replace")
                                              : QStringLiteral("Install")));
        QTextDocument *document = m_singleConflictText->document();
        document->clear();
        QTextCursor cursor(document);
        appendText(cursor, prefix + u' ' + statement, true, false);
        if (!detail.isEmpty())
            appendText(cursor, QStringLiteral("\n\n") + detail, false, true);
        m_sheetPages->setCurrentIndex(1);
        // The second paragraph with both versions needs the taller sheet.
        m_sheet->setFixedSize(m_window->width(), detail.isEmpty() ? 136 : 171);
    } else {
        m_multipleConflictsText->setText(
            localized(QStringLiteral("Some of the components about to be installed exist already.")));
        m_sheetConfirm->setText(localized(QStringLiteral("Replace")));
        m_table->setRowCount(int(conflicts.size()));
        for (int row = 0; row < conflicts.size(); ++row) {
            const QVZRInstallationConflict &conflict = conflicts.at(row);
            const QStringList cells{conflict.componentName(), conflict.existingVersion(), conflict.installableVersion(),
                                    reasonText(conflict.conflictReason())};
            // The table takes ownership of each item and deletes the one it had in that cell, so
            // refilling it for a later installation leaks nothing.
            for (int column = 0; column < cells.size(); ++column)
                m_table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        }
        m_sheetPages->setCurrentIndex(0);
        m_table->resizeRowsToContents();
        const int rowHeight = m_table->verticalHeader()->defaultSectionSize();
        const int header = m_table->horizontalHeader()->height();
        const int n = int(conflicts.size());
        // Minimum and maximum are both set again because a single conflict shown earlier fixed the
        // sheet's size. The height is rows plus header plus 115 for the rest: with rows of 30 and
        // a header of 25, 12 conflicts give at least 200, open at 440 for ten rows, and can grow
        // to 500.
        m_sheet->setMinimumSize(353, 2 * rowHeight + header + 115);
        m_sheet->setMaximumSize(qMax(353, m_window->width() - 2), n * rowHeight + header + 115);
        m_sheet->resize(qMax(353, m_window->width() - 2), qMin(n, VisibleConflictRows) * rowHeight + header + 115);
    }
    // Must be cleared before the sheet opens, or sheetEnded would ignore the answer. open()
    // returns at once; the answer arrives there later.
    m_sheetHandled = false;
    m_sheet->open();
}

void QVZRComponentInstallationWindow::sheetEnded(int code)
{
    if (!m_controller || m_sheetHandled)
        return;
    m_sheetHandled = true;
    // Rejecting the sheet gives up the whole installation, not just the sheet.
    if (code != QDialog::Accepted) {
        closeLater(false);
        return;
    }
    QVError error;
    // The user has agreed, so same-named components may be replaced now. A failure without a code
    // is reported as a failed file operation, which keeps the alert from being empty.
    if (!m_controller->install(true, &error)) {
        showError(error.code() != 0 ? error
                                    : QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorFileOperation));
        return;
    }
    closeLater(true);
}

void QVZRComponentInstallationWindow::cancelInstallationAlert()
{
    cleanUpAndClose(false);
}

// Ends the run, whatever state it is in; a second call finds no controller and emits nothing. The
// signal comes last, when the controller is gone and both windows are hidden, so a receiver can
// start the next installation from its slot.
void QVZRComponentInstallationWindow::cleanUpAndClose(bool installed)
{
    const bool hadController = m_controller != nullptr;
    if (m_controller) {
        m_controller->cleanUp();
        m_controller.reset();
    }
    if (m_sheet && m_sheet->isVisible())
        m_sheet->hide();
    if (m_window)
        m_window->hide();
    if (hadController)
        emit installationEnded(installed);
}

void QVZRComponentInstallationWindow::closeLater(bool installed)
{
    // Only the installation that asked closes: a new one may have begun.
    const quint64 generation = m_generation;
    // The close runs from the event loop about 100 ms later, after the sheet's or button's signal
    // has returned. The outcome and the generation are captured by value, since the members may
    // have changed by then.
    QTimer::singleShot(100, this, [this, installed, generation] {
        if (m_generation == generation)
            cleanUpAndClose(installed);
    });
}

void QVZRComponentInstallationWindow::showError(const QVError &error)
{
    // hide() does not emit finished, so taking the sheet away here does not count as an answer in
    // sheetEnded.
    if (m_sheet && m_sheet->isVisible())
        m_sheet->hide();
    qCWarning(lcActions).noquote() << "Component installation failed:" << error.localizedDescription();
    QVAlertRequest request;
    request.style = QVAlertRequest::Style::warning;
    request.messageText = error.localizedDescription();
    request.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
    QVRunModalAlert(request);
    closeLater(false);
}

// Runs the dialog in an event loop of its own and returns the answer to the waiting action. No
// conflicts are computed and nothing is installed; the controller only supplies the bundle's
// details to showInstallationAlert.
bool QVZRComponentInstallationWindow::reviewActionBundle(const QString &bundlePath, const QString &bundleIdentifier)
{
    if (m_window && m_window->isVisible()) {
        QVBeep();
        return false;
    }
    if (m_controller)
        m_controller->cleanUp();
    m_controller
        = std::make_unique<QVZRComponentInstallationController>(std::make_shared<QVZRActionComponent>(bundlePath));
    ++m_generation;
    if (!showInstallationAlert(true)) {
        // The error has been shown and its delayed close is pending. With the controller gone,
        // that close hides the window without emitting installationEnded.
        m_controller.reset();
        return false;
    }
    // The review answers at once: the action waits to run.
    disconnect(m_confirm, nullptr, this, nullptr);
    // m_window is the receiver, so this connection can be removed alone after exec(). The
    // installation handler is then put back; without that the next installation's confirm button
    // would do nothing.
    connect(m_confirm, &QPushButton::clicked, m_window, &QDialog::accept);
    const bool allowed = m_window->exec() == QDialog::Accepted;
    disconnect(m_confirm, nullptr, m_window, nullptr);
    connect(m_confirm, &QPushButton::clicked, this, &QVZRComponentInstallationWindow::confirmInstallationAlert);
    m_controller.reset();
    m_window->hide();
    // The approval is attempted only after "Allow", and the action counts as allowed only if
    // recording it succeeded too.
    return allowed && QVZRActionApprovals::sharedInstance().approveBundleAtPath(bundleIdentifier, bundlePath);
}

} // namespace zinnor

#include "moc_QVZRComponentInstallationWindow.cpp"
