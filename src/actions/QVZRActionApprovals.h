// The user's approvals of action bundles, which stand in for code signatures
// on this system: when the user confirms the install of an action, the
// installer records the bundle's digest (the SHA-256 that the code-signature
// checker reports, QVBundleDigest) under the action's bundle identifier and
// the bundle's canonical path. With the actions rule's signature switch on,
// only actions built into the install tree and approved actions whose digest
// is still the recorded one may run.
//
// The approvals live in "ActionApprovals.plist" in the support folder, a
// dictionary {identifier: {canonical path: digest}}, written atomically and
// readable by the user alone (0600). A file that cannot be read is moved
// aside by the support-folder reader, and nothing counts as approved.
//
// Beside them, in "ActionURLApprovals.plist" of the same form, the actions
// whose action URLs other programs and web pages may run without asking each
// time ("Always for this action"): kept with the digest the bundle had then,
// so that a changed bundle asks again.
//
// Any thread: the action scanner asks on the indexing thread.
#pragma once

#include "QVCodeSignatureCheckResult.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace zinnor {

class QVZRActionApprovals
{
public:
    static inline const QString FileName = QStringLiteral("ActionApprovals.plist");
    static inline const QString ActionURLsFileName = QStringLiteral("ActionURLApprovals.plist");

    static QVZRActionApprovals &sharedInstance();

    // Records the digest of the bundle (the path is made canonical) and
    // tells it (QVZRActionSourcesAnnouncements::codeSignatureDidChange) on the
    // main thread, on a later pass of its loop.
    // Whether the file was written.
    bool approve(const QString &bundleIdentifier, const QString &bundlePath, const QByteArray &digest);
    // Records the bundle's current digest; false when it cannot be read.
    bool approveBundleAtPath(const QString &bundleIdentifier, const QString &bundlePath);
    // Forgets the bundle's approval.
    bool revoke(const QString &bundleIdentifier, const QString &bundlePath);

    // The recorded digest, or nothing.
    std::optional<QByteArray> approvedDigest(const QString &bundleIdentifier, const QString &bundlePath) const;

    // The validity an action bundle has: valid (1) when built in, or when
    // approved with this digest; modified (2) when approved with another
    // digest; not signed (4) otherwise.
    QVCodeSignatureValidity validity(const QString &bundleIdentifier, const QString &bundlePath,
                                     const QByteArray &digest, bool isBuiltIn) const;

    // Records that the action's URLs from outside run unasked while the
    // bundle keeps this digest; whether the file was written.
    bool approveActionURLs(const QString &bundleIdentifier, const QString &bundlePath, const QByteArray &digest);
    // Whether outside URLs of the action run unasked: approved with this
    // (non-empty) digest.
    bool areActionURLsApproved(const QString &bundleIdentifier, const QString &bundlePath,
                               const QByteArray &digest) const;

    // Whether the approvals file exists (it does once approvals guard the
    // actions folder), and writing it as it is when it does not.
    bool fileExists() const;
    bool writeFileIfMissing();

    // Reads the file again on the next question (tests, and after a change
    // by another process).
    void reload();

private:
    QVariantMap approvals() const;
    bool write(const QVariantMap &approvals);
    QVariantMap actionURLApprovals() const;
    static bool writeFile(const QString &fileName, const QVariantMap &approvals);
    static QString canonicalPath(const QString &path);

    mutable QMutex m_mutex;
    mutable std::optional<QVariantMap> m_approvals;
    mutable std::optional<QVariantMap> m_actionURLApprovals;
};

} // namespace zinnor
