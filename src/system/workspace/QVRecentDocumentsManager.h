// The documents that Zinnor opened, per application, and when: the
// workspace records every opening here, and the recent-documents items of an
// application ask which documents it opened recently (from the desktop's own
// list, QVRecentDocuments.h).
//
// The record lives in memory and in "$XDG_DATA_HOME/Zinnor/Recent
// Documents.plist" (a fixed place, whatever the support-folder setting says):
// a dictionary from an application's identifier to a dictionary from a
// document's path to the time it was last opened through Zinnor, in seconds
// since 1 January 2001 UTC. Each application keeps its 20 latest documents.
// The file is written whole after every change, atomically; a missing or
// unreadable file starts an empty record and a failed write is only logged.
//
// Main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace zinnor {

class QVRecentDocumentsManager
{
public:
    static QVRecentDocumentsManager &defaultManager();
    // "$XDG_DATA_HOME/Zinnor/Recent Documents.plist".
    static QString defaultFilePath();

    // A manager of its own file (tests); the default one uses defaultFilePath().
    explicit QVRecentDocumentsManager(QString filePath);

    // Records that the documents were opened now, with the application or,
    // when it is null, each with the application that opens it by default.
    // Documents that are applications themselves, or that no application
    // with an identifier opens, are not recorded. Saves the record.
    void registerDocumentPaths(const QStringList &paths, const QString &applicationPath);

    // The application's recent documents as the desktop lists them.
    std::optional<QStringList> recentDocumentsOfApplication(const QString &applicationPath) const;

    // The whole record, as stored.
    const QVariantMap &record() const { return m_record; }

    // Each application keeps this many documents.
    static constexpr qsizetype maximumDocumentsPerApplication = 20;

private:
    bool save() const;

    QString m_filePath;
    QVariantMap m_record;
    // The time of the last registration: a later one never gets an equal or
    // earlier time, so the order of registrations decides which are kept.
    double m_lastTime = 0;
};

} // namespace zinnor
