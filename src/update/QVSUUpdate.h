// One entry of the update feed, validated and normalized: the driver reads
// the feed into these, keeps the compatible ones and picks the best with
// isBetterThanUpdate(); the update window shows the chosen one. Immutable.
//
// The feed is a property list whose root is an array of entry dictionaries
// (or one dictionary); updatesFromFeedData() reads it, skipping the entries
// that fail validation one by one.
#pragma once

#include "QVError.h"
#include "QVSUVersion.h"

#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

namespace zinnor {

// The code of a feed whose root is no array (in QVFileErrorDomain: the
// file's content is not what a feed holds).
constexpr qint64 QVSUFeedNotAnArrayError = 259;

class QVSUUpdate
{
public:
    enum InstallationMechanism { InstallationMechanismUnknown = 0, InstallationMechanismInstaller = 1,
                                 InstallationMechanismReplaceBundle = 2 };
    enum ReleaseLifecycle { ReleaseLifecycleBeta = 0, ReleaseLifecycleNightly = 1,
                            ReleaseLifecycleReleaseCandidate = 2, ReleaseLifecycleRelease = 3 };

    // The keys of an entry, in the order they are validated; the first six are required.
    static const QStringList &entryKeys();

    // The entry, or null (with the reason logged) when a required key is
    // missing or a value has the wrong type.
    static std::shared_ptr<const QVSUUpdate> updateWithProperties(const QVariantMap &properties);

    // The valid entries of feed bytes (XML or binary property list), in feed
    // order. A root that is neither an array nor a dictionary is an error
    // (QVFileErrorDomain, QVSUFeedNotAnArrayError, "Received property list
    // is not an array"); so are bytes that are no property list.
    static std::optional<std::vector<std::shared_ptr<const QVSUUpdate>>> updatesFromFeedData(const QByteArray &data,
                                                                                              QVError *error = nullptr);

    // The normalized entry: the known keys only, localized values chosen and
    // "SuppressAutoUpdate" a boolean.
    const QVariantMap &properties() const { return m_properties; }

    QVSUVersion version() const;
    std::optional<QVSUVersion> minimumSystemVersion() const;
    std::optional<QVSUVersion> maximumSystemVersion() const;
    std::optional<QVSUVersion> minimumBaseVersion() const;
    InstallationMechanism installationMechanism() const;
    ReleaseLifecycle releaseLifecycle() const;
    bool isPreReleaseVersion() const { return releaseLifecycle() != ReleaseLifecycleRelease; }
    QString installationObject() const;
    bool suppressAutoUpdate() const;
    // Empty when absent or not a valid URL.
    QUrl downloadURL() const;
    QUrl downloadPageURL() const;
    // The notes page with the installed version as the query item "v"; empty
    // when the entry has none.
    QUrl releaseNotesURL() const;
    // "DownloadSignature": the archive's signature, when the entry has one.
    QString downloadSignature() const;
    // The entry for log lines.
    QString description() const;

    // Whether the running system lies between the entry's minimum and maximum.
    bool isCompatibleWithSystemVersion() const;
    // Whether the entry can be installed in place: compatible, installable
    // over the installed version and not suppressed.
    bool isAutoUpgradable() const;
    // Whether this entry should be preferred to the other (null: yes).
    bool isBetterThanUpdate(const QVSUUpdate *other) const;

private:
    explicit QVSUUpdate(QVariantMap properties)
        : m_properties(std::move(properties))
    { }
    std::optional<QVSUVersion> optionalVersion(const QString &key) const;
    QUrl url(const QString &key) const;

    QVariantMap m_properties;
};

} // namespace zinnor
