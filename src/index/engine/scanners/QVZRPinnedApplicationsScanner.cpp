/*
 * Turns the launchers pinned on GNOME or Plasma into path items of the rule. The constructor
 * copies the option, the desktop and the applets file's path, and the scan works from those
 * copies. A scan first gathers file paths and desktop file ids in two lists, from a settings value
 * on GNOME or from the parsed applets file on Plasma, and only then makes the items. The parsing
 * functions are static and keep no state, so they also work without a scanner.
 */
#include "QVZRPinnedApplicationsScanner.h"

#include "QVDesktopApplications.h"
#include "QVDesktopLauncherShortcuts.h"
#include "QVRegularFile.h"
#include "QVZRPathItem.h"
#include "QVZRPinnedApplicationsRule.h"

#include <QFileInfo>
#include <QUrl>

namespace zinnor {

namespace {

const QString ApplicationScheme = QStringLiteral("applications:");
const QString FileScheme = QStringLiteral("file:");

// KDE's escapes in a value: "\\", "\s", "\t", "\n", "\r" and "\," (the
// latter kept for the split).
QStringList splitEscapedList(const QString &value)
{
    // Escapes are resolved in the same pass that splits, so an escaped comma is consumed with its
    // backslash and never ends a part: "a\,b,c\sd" gives "a,b" and "c d".
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept as an ordinary character.
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            switch (next.unicode()) {
            case u's':
                current.append(u' ');
                break;
            case u't':
                current.append(u'\t');
                break;
            case u'n':
                current.append(u'\n');
                break;
            case u'r':
                current.append(u'\r');
                break;
            default:
                // Takes "\\" and "\,", and also any other escaped character, which just loses its
                // backslash.
                current.append(next);
            }
        } else if (c == u',') {
            parts.append(std::exchange(current, {}));
        } else {
            current.append(c);
        }
    }
    // The last part has no comma behind it. It is added even when empty, so an empty value gives
    // one empty part, which the caller drops.
    parts.append(current);
    return parts;
}

} // namespace

QVZRPinnedApplicationsScanner::QVZRPinnedApplicationsScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
    , m_desktop(QVCurrentSettingsDesktop())
    , m_appletsFilePath(QVZRPinnedApplicationsRule::plasmaAppletsFilePath())
{
    // With a rule of another type the option stays false, and the scan can then give only Plasma's
    // file launchers.
    if (const auto dock = std::dynamic_pointer_cast<QVZRPinnedApplicationsRule>(rule))
        m_includeApplications = dock->includeApplications();
}

QStringList QVZRPinnedApplicationsScanner::launchersOfAppletsText(const QByteArray &text)
{
    QStringList launchers;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        // The first "=" ends the key, so later ones stay in the value. Lines without one, or with
        // nothing before it, are skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        QString key = line.left(equals).trimmed();
        // "launchers[$e]" and the like: the key with KDE's flags.
        if (const qsizetype flags = key.indexOf(QLatin1String("[$")); flags > 0)
            key.truncate(flags);
        if (key != u"launchers")
            continue;
        for (const QString &launcher : splitEscapedList(line.mid(equals + 1).trimmed())) {
            const QString trimmed = launcher.trimmed();
            // The first occurrence decides the place of a launcher that several panels share.
            if (!trimmed.isEmpty() && !launchers.contains(trimmed))
                launchers.append(trimmed);
        }
    }
    return launchers;
}

QStringList QVZRPinnedApplicationsScanner::launchersOfAppletsFile(const QString &path)
{
    // An unreadable file and one without launchers look the same to the caller, which is why the
    // scan tests readability itself.
    const std::optional<QByteArray> text = QVReadRegularFile(path, MaximumAppletsFileSize);
    return text ? launchersOfAppletsText(*text) : QStringList();
}

bool QVZRPinnedApplicationsScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                              std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    const std::shared_ptr<QVZRIndexingRule> &rule = indexingRule();
    const auto stopped = [stop] { return stop && stop->load(); };

    QStringList paths;
    QStringList applicationIds;
    // On other desktops both lists stay empty and the scan succeeds without items.
    if (m_desktop == QVSettingsDesktop::gnome) {
        if (m_includeApplications) {
            const std::optional<QString> value
                = QVGSettingsValue(QStringLiteral("org.gnome.shell"), QStringLiteral("favorite-apps"));
            if (value) {
                if (const std::optional<QStringList> ids = QVDesktopLauncherShortcuts::stringsOfGVariantText(*value))
                    applicationIds = *ids;
            }
        }
    } else if (m_desktop == QVSettingsDesktop::kde) {
        // The panel's file, when it is there, must read: else its launchers
        // are missing, and an alert item says why.
        if (QFileInfo::exists(m_appletsFilePath) && !QVReadRegularFile(m_appletsFilePath, MaximumAppletsFileSize))
            addAlertItemForUnreadableFile(m_appletsFilePath);
        for (const QString &launcher : launchersOfAppletsFile(m_appletsFilePath)) {
            if (launcher.startsWith(ApplicationScheme)) {
                // Ids are collected whatever the option says; the check between the two loops
                // below drops them.
                applicationIds.append(launcher.mid(ApplicationScheme.size()));
            } else if (launcher.startsWith(FileScheme)) {
                const QString path = QUrl(launcher).toLocalFile();
                if (path.startsWith(u'/'))
                    paths.append(path);
            }
        }
    }

    for (const QString &path : std::as_const(paths)) {
        if (stopped())
            return true;
        addItem(QVZRPathItem::pathItem(rule, path, QString(), nullptr));
    }
    if (!m_includeApplications)
        return true;
    for (const QString &id : std::as_const(applicationIds)) {
        if (stopped())
            return true;
        const QString path = QVDesktopApplications::applicationPathForDesktopFileId(id);
        if (!path.isEmpty())
            addItem(QVZRPathItem::pathItem(rule, path, QString(), nullptr));
    }
    return true;
}

} // namespace zinnor
