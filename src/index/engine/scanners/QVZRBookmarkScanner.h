// The base of the scanners that turn a browser's bookmarks (or an exported
// bookmarks file) into items of the bookmarks rule: it adds one bookmark, or
// a search template when the rule detects them and the URL has a
// placeholder ("%s", else "*"), under a bookmark folder or the rule.
//
// Made on the main thread, where it copies the rule's data path, its data
// files and its options; the scan (scan thread) reads only that copy.
// Subclasses: the tree walk (QVZRGenericBookmarkScanner: Safari, Chrome),
// the HTML, the older Opera text format and the Firefox database.
#pragma once

#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZRBookmarkGroup;
class QVZREngineIndexingCenter;

class QVZRBookmarkScanner : public QVZRIndexScannerBase
{
public:
    explicit QVZRBookmarkScanner(std::shared_ptr<QVZRIndexingRule> rule);

    // Adds a bookmark or a search template (uuid and template both the URL)
    // under the parent; nothing for a null URL.
    void addBookmarkItemWithName(const QString &name, const QString &URLString,
                                 const std::shared_ptr<QVZRObject> &parent);
    // The same under the group (counting it there), or the rule without one.
    void addBookmarkItemWithName(const QString &name, const QString &URLString,
                                 const std::shared_ptr<QVZRBookmarkGroup> &group);
    void addBookmarkItemWithName(const QString &name, const QString &URLString);

    // The deepest bookmark folder read: deeper ones (a file made to exhaust
    // the stack) are left out. No browser lets a user nest folders near it.
    static constexpr int MaximumFolderDepth = 256;
    // The largest bookmarks file read; the browsers' own stay far below.
    static constexpr qint64 MaximumFileSize = 256 * 1024 * 1024;

protected:
    // The rule's data: its path, its data files (every profile's bookmarks
    // file of a data folder), its browser.
    const QString &rulePath() const { return m_path; }
    const QStringList &rulePaths() const { return m_paths; }
    const QString &associatedApplication() const { return m_associatedApplication; }
    bool detectSearchTemplates() const { return m_detectSearchTemplates; }
    // Sends the text to the progress window when it asks for one.
    static void sendDetails(QVZREngineIndexingCenter *center, std::atomic<bool> *showDetails, const QString &text);

private:
    QString m_path;
    QStringList m_paths;
    QString m_associatedApplication;
    bool m_detectSearchTemplates = false;
};

} // namespace zinnor
