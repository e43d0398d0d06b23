/*
 * Keeps two persistent tables of approved bundle digests, one for running actions and one for
 * their URLs, and answers whether a bundle still matches its entry. Each table is read from its
 * file on first use and cached; changes are made to a copy, written out, and taken into the cache
 * only once the write succeeds. One mutex guards both caches, and the private readers and write()
 * expect the caller to hold it. A successful change to the run approvals is announced on the main
 * queue after the mutex is released, whereas URL approvals change without an announcement.
 */
#include "QVZRActionApprovals.h"

#include "QVAtomicFile.h"
#include "QVBundleDigest.h"
#include "QVDispatchQueue.h"
#include "QVPropertyList.h"
#include "QVZRActionsLogging.h"
#include "QVZRActionsRule.h"
#include "QVZRApplicationSupport.h"

#include <QDir>
#include <QFileInfo>

namespace zinnor {

QVZRActionApprovals &QVZRActionApprovals::sharedInstance()
{
    static QVZRActionApprovals approvals;
    return approvals;
}

QString QVZRActionApprovals::canonicalPath(const QString &path)
{
    // Symbolic links are resolved so that a bundle reached by two paths has one entry.
    // canonicalFilePath() is empty for a path that does not exist; the cleaned absolute path then
    // serves as key, so "/a/../b" becomes "/b" and a deleted bundle's entry can still be looked
    // up.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

QVariantMap QVZRActionApprovals::approvals() const
{
    // Under m_mutex.
    if (!m_approvals)
        m_approvals = QVZRReadApplicationSupportFile(FileName, QMetaType::QVariantMap).toMap();
    // Returns a copy, which callers may edit without touching the cache. A read that yields no map
    // is cached as an empty one, so nothing counts as approved until reload() or a successful
    // write.
    return *m_approvals;
}

void QVZRActionApprovals::reload()
{
    QMutexLocker locker(&m_mutex);
    m_approvals.reset();
    m_actionURLApprovals.reset();
}

QVariantMap QVZRActionApprovals::actionURLApprovals() const
{
    // Under m_mutex.
    if (!m_actionURLApprovals)
        m_actionURLApprovals = QVZRReadApplicationSupportFile(ActionURLsFileName, QMetaType::QVariantMap).toMap();
    return *m_actionURLApprovals;
}

bool QVZRActionApprovals::write(const QVariantMap &approvals)
{
    // The file comes first: if writing fails, the cache keeps the old approvals and a refused
    // change does not take effect in memory. The caller holds m_mutex.
    if (!writeFile(FileName, approvals))
        return false;
    m_approvals = approvals;
    return true;
}

bool QVZRActionApprovals::writeFile(const QString &fileName, const QVariantMap &approvals)
{
    const QString path = QVZRApplicationSupportPath(fileName);
    if (path.isEmpty())
        return false;
    QVError error;
    // Null data means that the map could not be serialized; the file already there is then left
    // alone.
    const QByteArray data = QVPropertyList::toData(approvals, QVPropertyList::Format::XML, &error);
    // Who may run what is the user's alone to read and change.
    if (data.isNull() || !QVWriteFileAtomically(path, data, QVFileAccess::OwnerOnly, &error)) {
        qCWarning(lcActions).noquote() << QStringLiteral("Unable to write action approvals to %1").arg(path);
        return false;
    }
    return true;
}

bool QVZRActionApprovals::fileExists() const
{
    const QString path = QVZRApplicationSupportPath(FileName);
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool QVZRActionApprovals::writeFileIfMissing()
{
    QMutexLocker locker(&m_mutex);
    const QString path = QVZRApplicationSupportPath(FileName);
    if (path.isEmpty())
        return false;
    // An existing file is left untouched and counts as success. Otherwise the current approvals
    // are written, an empty dictionary when there are none. The lock spans both steps, as write()
    // needs it.
    return QFileInfo::exists(path) || write(approvals());
}

bool QVZRActionApprovals::approveActionURLs(const QString &bundleIdentifier, const QString &bundlePath,
                                            const QByteArray &digest)
{
    if (bundleIdentifier.isEmpty() || digest.isEmpty())
        return false;
    QMutexLocker locker(&m_mutex);
    QVariantMap all = actionURLApprovals();
    // An unknown identifier gives an empty map, so a first approval needs no special case. Other
    // paths under the same identifier are kept, and a repeated approval of one path replaces its
    // digest.
    QVariantMap paths = all.value(bundleIdentifier).toMap();
    paths.insert(canonicalPath(bundlePath), digest);
    all.insert(bundleIdentifier, paths);
    if (!writeFile(ActionURLsFileName, all))
        return false;
    m_actionURLApprovals = all;
    return true;
}

bool QVZRActionApprovals::areActionURLsApproved(const QString &bundleIdentifier, const QString &bundlePath,
                                                const QByteArray &digest) const
{
    if (digest.isEmpty())
        return false;
    QMutexLocker locker(&m_mutex);
    const QVariant approved = actionURLApprovals().value(bundleIdentifier).toMap().value(canonicalPath(bundlePath));
    // The type is checked before the bytes because a QVariant holding a string would also convert
    // to a byte array and might compare equal. A missing entry is an invalid variant and fails
    // here too.
    return approved.typeId() == QMetaType::QByteArray && approved.toByteArray() == digest;
}

bool QVZRActionApprovals::approve(const QString &bundleIdentifier, const QString &bundlePath, const QByteArray &digest)
{
    if (bundleIdentifier.isEmpty() || digest.isEmpty())
        return false;
    bool written;
    {
        // The block ends the lock before the announcement. QMutex is not recursive by default, so
        // a listener that asked for a validity under this lock would deadlock.
        QMutexLocker locker(&m_mutex);
        QVariantMap all = approvals();
        QVariantMap paths = all.value(bundleIdentifier).toMap();
        paths.insert(canonicalPath(bundlePath), digest);
        all.insert(bundleIdentifier, paths);
        written = write(all);
    }
    if (written)
        QVDispatchQueue::performAsyncOnMainQueue(
            [] { emit QVZRActionsRule::sourceAnnouncements().codeSignatureDidChange(); });
    return written;
}

bool QVZRActionApprovals::approveBundleAtPath(const QString &bundleIdentifier, const QString &bundlePath)
{
    // The digest is computed before approve() takes the mutex, so reading the bundle does not hold
    // up other threads' questions.
    const std::optional<QVBundleDigest::Digest> digest = QVBundleDigest::digestOfPath(bundlePath, false);
    return digest && approve(bundleIdentifier, bundlePath, digest->digest);
}

bool QVZRActionApprovals::revoke(const QString &bundleIdentifier, const QString &bundlePath)
{
    bool written;
    {
        QMutexLocker locker(&m_mutex);
        QVariantMap all = approvals();
        QVariantMap paths = all.value(bundleIdentifier).toMap();
        // Nothing recorded for this path: no file is written and no change announced.
        if (!paths.remove(canonicalPath(bundlePath)))
            return false;
        // An identifier whose last path goes is dropped as well: {id: {"/a": digest}} without "/a"
        // becomes {} rather than {id: {}}.
        if (paths.isEmpty())
            all.remove(bundleIdentifier);
        else
            all.insert(bundleIdentifier, paths);
        written = write(all);
    }
    if (written)
        QVDispatchQueue::performAsyncOnMainQueue(
            [] { emit QVZRActionsRule::sourceAnnouncements().codeSignatureDidChange(); });
    return written;
}

std::optional<QByteArray> QVZRActionApprovals::approvedDigest(const QString &bundleIdentifier,
                                                              const QString &bundlePath) const
{
    QMutexLocker locker(&m_mutex);
    const QVariant digest = approvals().value(bundleIdentifier).toMap().value(canonicalPath(bundlePath));
    // An empty digest counts as no approval, so validity() reports such an entry as not signed
    // instead of modified.
    if (digest.typeId() != QMetaType::QByteArray || digest.toByteArray().isEmpty())
        return std::nullopt;
    return digest.toByteArray();
}

QVCodeSignatureValidity QVZRActionApprovals::validity(const QString &bundleIdentifier, const QString &bundlePath,
                                                      const QByteArray &digest, bool isBuiltIn) const
{
    if (isBuiltIn)
        return QVCodeSignatureValidityValid;
    const std::optional<QByteArray> approved = approvedDigest(bundleIdentifier, bundlePath);
    if (!approved)
        return QVCodeSignatureValidityCodeNotSigned;
    // An approved bundle whose current digest is empty, as when it could not be computed, is
    // reported as modified and never as valid.
    return !digest.isEmpty() && *approved == digest ? QVCodeSignatureValidityValid
                                                    : QVCodeSignatureValidityCodeOrSignatureModified;
}

} // namespace zinnor
