// Web searches with live suggestions: every edit asks the service's
// suggestion address for the typed text (the request before is aborted, so
// only the last text's answer is shown), the answer becomes suggestion rows,
// and Return opens the search page of the trimmed text (Command-Return the
// alternative page, where the service has one); Tab shows that page as a URL
// item. Deleting all text empties the list at once without a request.
// Network errors and unreadable answers show nothing.
//
// Subclasses name the templates and read the answer (processResponse()).
// Requests go through one QNetworkAccessManager of the main thread; answers
// are read there, at most maximumAnswerSize bytes. Main thread.
#pragma once

#include "QVZRAsynchronousTextInputHandler.h"

#include <QObject>
#include <QPointer>

class QNetworkReply;

namespace zinnor {

class QVZRAsynchronousWebTextInputHandler : public QVZRAsynchronousTextInputHandler
{
public:
    ~QVZRAsynchronousWebTextInputHandler() override;

    // Far beyond any list of suggestions; a larger answer is dropped.
    static constexpr qint64 maximumAnswerSize = 1024 * 1024;

    virtual QString alternativeSearchTemplate() const { return QString(); }
    virtual QString searchTemplate() const = 0;
    virtual QString suggestionsTemplate() const = 0;
    // The search template filled with the empty string.
    QString emptySearchURLString() const;
    // The page of the trimmed text (the alternative page when asked for and
    // there is one); the empty search's page for blank text.
    QString URLStringForSearchString(const QString &string, bool alternative) const;
    // The rows of the answer's text (null when it could not be decoded);
    // none here.
    virtual QVZRItemList processResponse(const QString &text) const;

    // Starts the request of the text (an empty text empties the list).
    void beginSearchWithString(const QString &string);
    // The request under way; null when none.
    QNetworkReply *currentRequest() const;

    void textInputDidChange(const QString &string) override;
    bool wantsRepeatedTextInputDidChange() const override { return true; }
    std::shared_ptr<QVZRItem> handleTabKeyEvent() override;
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;

protected:
    using QVZRAsynchronousTextInputHandler::QVZRAsynchronousTextInputHandler;

    void cancelAsynchronousOperations() override { reset(); }

private:
    void reset();
    void handleResponse(QNetworkReply *reply);
    void handleResultWithItems(const QVZRItemList &items);

    QPointer<QNetworkReply> m_reply;
    // The context of the reply's connections: gone with the handler.
    QObject m_receiver;
};

} // namespace zinnor
