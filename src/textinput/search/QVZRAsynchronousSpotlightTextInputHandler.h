// The live file search: while the user types, the desktop's search index is
// asked for files and applications with a word starting with the text, and
// the user's own files among them (not the settings, caches and data
// folders, nor the system's) are listed, most recently used first, at most
// "MaxSpotlightSearchResultItems" of them. Return hands the text to the
// desktop's search window as Search in Spotlight does; Tab shows the
// selected file.
//
// Named by the built-in asynchronous file search action, and standing in for
// Search in Spotlight where the desktop has no search window. Main thread.
#pragma once

#include "QVZRAsynchronousTextInputHandler.h"

#include <QVariantMap>
#include <memory>

namespace zinnor {

class QVDesktopSearch;

class QVZRAsynchronousSpotlightTextInputHandler : public QVZRAsynchronousTextInputHandler
{
public:
    explicit QVZRAsynchronousSpotlightTextInputHandler(std::shared_ptr<QVZRItem> item = nullptr);
    ~QVZRAsynchronousSpotlightTextInputHandler() override;

    static QString staticClassName() { return QStringLiteral("QVZRAsynchronousSpotlightTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    // The default of "MaxSpotlightSearchResultItems", registered on first use.
    static constexpr qint64 defaultMaximumResultItems = 256;
    static qint64 maximumResultItems();
    // Whether a result is one of the user's files: an application anywhere,
    // else a file outside the data, settings, cache and state folders of the
    // user and outside /usr, /etc and /var.
    static bool isUserFileItem(const QVariantMap &result);

    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString textInputTitle() const override { return QStringLiteral("Spotlight"); }
    QString textInputHistoryKey() const override { return QStringLiteral("Spotlight"); }
    void textInputDidChange(const QString &string) override;
    std::shared_ptr<QVZRItem> handleTabKeyEvent() override;
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;

    // The text of the running (or last) search.
    const QString &queryString() const { return m_queryString; }

protected:
    void cancelAsynchronousOperations() override;

private:
    void beginSearch();
    void showResults(const QList<QVariantMap> &results, bool indexAvailable);

    std::unique_ptr<QVDesktopSearch> m_search;
    QString m_queryString;
    bool m_hasQueryString = false;
};

} // namespace zinnor
