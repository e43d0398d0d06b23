/*
 * beginSearchWithString() drops the previous reply and stores the new one in m_reply, which marks
 * the one request whose answer counts. The finished handler compares with it, then
 * handleResponse() checks the size and decodes, processResponse() makes the rows, and
 * handleResultWithItems() hands them to the list. The handlers share one network manager.
 */
#include "QVZRAsynchronousWebTextInputHandler.h"

#include "QVSingleLineTextField.h"
#include "QVZRItemFactories.h"
#include "QVZRSearchTemplateItem.h"
#include "QVZRURLItem.h"
#include "QVZRWebSuggestions.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace zinnor {

namespace {

QNetworkAccessManager &networkAccessManager()
{
    // Never deleted, so no destructor runs at exit, when the application object may already be
    // gone.
    static QNetworkAccessManager *manager = new QNetworkAccessManager;
    return *manager;
}

} // namespace

QVZRAsynchronousWebTextInputHandler::~QVZRAsynchronousWebTextInputHandler()
{
    reset();
}

QNetworkReply *QVZRAsynchronousWebTextInputHandler::currentRequest() const
{
    return m_reply.data();
}

QString QVZRAsynchronousWebTextInputHandler::emptySearchURLString() const
{
    return QVZRSearchTemplateItem::URLStringWithTemplate(searchTemplate(), QString());
}

QString QVZRAsynchronousWebTextInputHandler::URLStringForSearchString(const QString &string, bool alternative) const
{
    const QString trimmed = string.trimmed();
    if (trimmed.isEmpty())
        return emptySearchURLString();
    const QString alternativeTemplate = alternativeSearchTemplate();
    return QVZRSearchTemplateItem::URLStringWithTemplate(
        alternative && !alternativeTemplate.isEmpty() ? alternativeTemplate : searchTemplate(), trimmed);
}

QVZRItemList QVZRAsynchronousWebTextInputHandler::processResponse(const QString &text) const
{
    Q_UNUSED(text)
    return {};
}

void QVZRAsynchronousWebTextInputHandler::reset()
{
    if (QNetworkReply *reply = m_reply.data()) {
        // Cleared before abort(), which emits finished(): the handler of that signal then finds no
        // match in m_reply and leaves this reply alone.
        m_reply = nullptr;
        reply->abort();
        reply->deleteLater();
    }
}

void QVZRAsynchronousWebTextInputHandler::beginSearchWithString(const QString &string)
{
    // Also done for an empty text, so a late answer cannot refill the list just emptied.
    reset();
    if (string.isEmpty()) {
        handleResultWithItems({});
        return;
    }
    // Does nothing if the flag is still set from the request just dropped, so the indicator's
    // delay runs on from the first keystroke instead of starting again.
    setAsynchronousOperationInProgress(true);
    // The text as typed, spaces and all.
    const QUrl url(QVZRSearchTemplateItem::URLStringWithTemplate(suggestionsTemplate(), string));
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = networkAccessManager().get(request);
    m_reply = reply;
    // Stops an oversized download on the way, so that it is not buffered to its end; the size is
    // checked again when reading.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maximumAnswerSize)
            reply->abort();
    });
    // Only the current request's answer is shown; one aborted or replaced
    // meanwhile is dropped.
    QObject::connect(reply, &QNetworkReply::finished, &m_receiver, [this, reply] {
        // Deletion waits for the event loop, so handleResponse() can still read the reply.
        reply->deleteLater();
        if (reply != m_reply.data())
            return;
        m_reply = nullptr;
        handleResponse(reply);
    });
}

void QVZRAsynchronousWebTextInputHandler::handleResponse(QNetworkReply *reply)
{
    // A failed request shows nothing.
    if (reply->error() != QNetworkReply::NoError)
        return;
    // One byte over the limit is asked for, to tell a full answer from a larger one: 1048576 bytes
    // pass, 1048577 are dropped.
    const QByteArray data = reply->read(maximumAnswerSize + 1);
    if (data.size() > maximumAnswerSize)
        return;
    const std::optional<QString> text
        = QVZRDecodeWebAnswer(data, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    handleResultWithItems(processResponse(text.value_or(QString())));
}

void QVZRAsynchronousWebTextInputHandler::handleResultWithItems(const QVZRItemList &items)
{
    setAsynchronousOperationInProgress(false);
    if (itemListManager())
        itemListManager()->setTextInputSuggestions(items, true);
}

void QVZRAsynchronousWebTextInputHandler::textInputDidChange(const QString &string)
{
    beginSearchWithString(string);
}

std::shared_ptr<QVZRItem> QVZRAsynchronousWebTextInputHandler::handleTabKeyEvent()
{
    QVSingleLineTextField *field = textInputTextField();
    if (!field)
        return nullptr;
    // The address is built from the trimmed text, while the second argument keeps the field's text
    // as typed.
    return QVZRItemFactories::itemWithURLString(URLStringForSearchString(field->text(), false), field->text());
}

quint64 QVZRAsynchronousWebTextInputHandler::commitTextInputWithString(const QString &string,
                                                                       QVZRLaunchOptions options, QVZRItemList *)
{
    const bool alternative = (options & QVZRLaunchOptionCommand) && !alternativeSearchTemplate().isEmpty();
    QVZRURLItem::openURLString(URLStringForSearchString(string, alternative), QString(), options,
                               QVZRItemSource::OwnResources);
    return QVZRTextInputCommitDone;
}

} // namespace zinnor
