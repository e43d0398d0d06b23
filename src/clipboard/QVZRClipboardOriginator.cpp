#include "QVZRClipboardOriginator.h"

#include "QVDesktopApplications.h"
#include "QVZRClipboardServices.h"

#include <QFileInfo>

namespace zinnor {

namespace {

const QString OnePassword = QStringLiteral("com.agilebits.onepassword");
const QString SecurityAgent = QStringLiteral("com.apple.SecurityAgent");
const QString KeychainAccess = QStringLiteral("com.apple.keychainaccess");

// The programs that ask for passwords on behalf of others.
bool isSecurityPrompt(const QString &name)
{
    static const QStringList prompts{QStringLiteral("gcr-prompter"), QStringLiteral("ssh-askpass"),
                                     QStringLiteral("ksshaskpass"), QStringLiteral("x11-ssh-askpass"),
                                     QStringLiteral("polkit-gnome-authentication-agent-1"),
                                     QStringLiteral("polkit-kde-authentication-agent-1"),
                                     QStringLiteral("polkit-mate-authentication-agent-1"), QStringLiteral("lxpolkit"),
                                     QStringLiteral("SecurityAgent")};
    return prompts.contains(name);
}

bool isOnePasswordIdentifier(const QString &identifier)
{
    return identifier.startsWith(QLatin1String("com.agilebits.onepassword"))
        || identifier.compare(QLatin1String("1password"), Qt::CaseInsensitive) == 0
        || identifier.startsWith(QLatin1String("com.1password."));
}

} // namespace

QString QVZRNormalizeAppBundleIdentifier(const QString &bundleIdentifier)
{
    if (isOnePasswordIdentifier(bundleIdentifier))
        return OnePassword;
    if (bundleIdentifier == SecurityAgent)
        return KeychainAccess;
    return bundleIdentifier;
}

QString QVZRAppNameFromNormalizedIdentifier(const QString &bundleIdentifier)
{
    if (bundleIdentifier == OnePassword)
        return QStringLiteral("1Password");
    if (bundleIdentifier == KeychainAccess)
        return QStringLiteral("SecurityAgent");
    return QVZRAppNameFromNormalizedAppBundleIdentifier(bundleIdentifier);
}

const QStringList &QVZRPasswordManagerIdentifiers()
{
    static const QStringList identifiers{
        KeychainAccess,
        OnePassword,
        QStringLiteral("org.keepassxc.KeePassXC"),
        QStringLiteral("com.bitwarden.desktop"),
        QStringLiteral("bitwarden"),
        QStringLiteral("org.gnome.seahorse.Application"),
        QStringLiteral("seahorse"),
        QStringLiteral("org.gnome.World.Secrets"),
        QStringLiteral("org.kde.kwalletmanager5"),
        QStringLiteral("org.kde.kwalletmanager"),
        QStringLiteral("kwalletmanager5"),
    };
    return identifiers;
}

bool QVZRIsPasswordManager(const QString &normalizedIdentifier)
{
    return !normalizedIdentifier.isEmpty() && QVZRPasswordManagerIdentifiers().contains(normalizedIdentifier);
}

QStringList QVZRInstalledPasswordManagerIdentifiers()
{
    QStringList installed;
    for (const QString &identifier : QVZRPasswordManagerIdentifiers()) {
        if (identifier == KeychainAccess || identifier == OnePassword) {
            // The prompts are always there; 1Password by its desktop entry.
            if (identifier == KeychainAccess
                || !QVDesktopApplications::applicationPathForBundleIdentifier(QStringLiteral("1password")).isEmpty())
                installed.append(identifier);
            continue;
        }
        if (!QVDesktopApplications::applicationPathForBundleIdentifier(identifier).isEmpty())
            installed.append(identifier);
    }
    return installed;
}

QVZRClipboardOriginator QVZROriginatorOfProcess(const QVProcessPtr &process)
{
    QVZRClipboardOriginator originator;
    if (!process)
        return originator;
    QString identifier = process->bundleIdentifier();
    const QString executable = QFileInfo(process->bundlePath()).completeBaseName();
    if (identifier.isEmpty() && (isSecurityPrompt(process->bundleName()) || isSecurityPrompt(executable)))
        identifier = SecurityAgent;
    const QString normalized = QVZRNormalizeAppBundleIdentifier(identifier);
    if (normalized == identifier) {
        const QString path = process->bundlePath();
        originator.name = path.isEmpty() ? process->bundleName() : QVZRAppNameFromNormalizedIdentifier(identifier);
        if (originator.name.isEmpty())
            originator.name = process->bundleName();
    } else {
        originator.name = QVZRAppNameFromNormalizedIdentifier(normalized);
    }
    originator.bundleIdentifier = normalized.isEmpty() ? QString() : normalized;
    return originator;
}

QVZRClipboardOriginator QVZRClipboardChangeOriginator(const QVProcessPtr &application, const QVProcessPtr &owner)
{
    const QVZRClipboardOriginator ofOwner = QVZROriginatorOfProcess(owner);
    if (QVZRIsPasswordManager(ofOwner.bundleIdentifier))
        return ofOwner;
    if (application)
        return QVZROriginatorOfProcess(application);
    if (owner)
        return ofOwner;
    return {QStringLiteral(""), QString()};
}

} // namespace zinnor
