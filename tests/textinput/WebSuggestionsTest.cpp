/*
 * Runs the web suggestion handlers against a local HTTPS server, from typed text to the rows of an
 * item list, and checks the parsers, the decoding, the progress indicator and the pages opened on
 * Return. The fixture builds a new server for each of its tests; the server points
 * QVZRWebSearchServices at itself, so a handler's request comes back to the table of answers that
 * the test has filled. Answers have to be in that table before the text change that asks for them.
 * Requests and replies move only while the event loop runs, which is why results are awaited with
 * waitUntil. The origin, the default SSL configuration and the test clock are shared by the whole
 * program and are reset after use.
 */
#include "DesktopFixtures.h"
#include "QVOutsideXmlReader.h"
#include "QVSingleLineTextField.h"
#include "QVZRAsynchronousTextInputHandler.h"
#include "QVZRItemListManager.h"
#include "QVZRStringItem.h"
#include "QVZRTextInputHandlers.h"
#include "QVZRWebSearchServices.h"
#include "QVZRWebSearchTextInputHandlers.h"
#include "QVZRWebSuggestions.h"
#include "TestSupport.h"

#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// An HTTPS server on 127.0.0.1 whose certificate, made for the test, only
// the test trusts. It answers each path from a table; an answer marked held
// is kept back until release() (the client may give up on it first).
class LocalServer : public QObject
{
public:
    // Also what a path missing from the table gets: answers.value() then returns a default Answer,
    // which is sent at once as a 200 with an empty XML body.
    struct Answer
    {
        QByteArray contentType = "text/xml; charset=UTF-8";
        QByteArray body;
        bool held = false;
    };

    LocalServer()
    {
        // Both files have to exist before they are read below; execute() blocks until openssl has
        // ended. The certificate names the IP address as a subjectAltName because the client
        // checks the host it connects to against the certificate, and the origin is an address and
        // not a name.
        const QString key = m_folder.filePath(QStringLiteral("key.pem"));
        const QString certificate = m_folder.filePath(QStringLiteral("cert.pem"));
        QProcess::execute(QStringLiteral("openssl"),
                          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                           QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                           QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                           QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate,
                           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                           QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                           QStringLiteral("subjectAltName=IP:127.0.0.1")});
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificate);
        QSslConfiguration server = QSslConfiguration::defaultConfiguration();
        if (!certificates.isEmpty())
            server.setLocalCertificate(certificates.first());
        // QSslKey has to be told the algorithm; Ec matches the "ec" key that the command above
        // asks for.
        server.setPrivateKey(QSslKey(QVTest::readFile(key), QSsl::Ec));
        m_server.setSslConfiguration(server);
        // Trusted by this test program alone.
        m_previousClient = QSslConfiguration::defaultConfiguration();
        QSslConfiguration client = m_previousClient;
        client.addCaCertificates(certificates);
        // Connections made from here on start from this default, so the handlers accept the
        // certificate without knowing about the test. The earlier configuration is kept, as the
        // default belongs to the whole program.
        QSslConfiguration::setDefaultConfiguration(client);
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        // QSslServer queues QSslSocket objects, which makes the downcast in the loop valid.
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(static_cast<QSslSocket *>(socket));
        });
        // Port 0 lets the system pick a free port. The number is known only after listen(), so the
        // origin has to be set after this call.
        m_server.listen(QHostAddress::LocalHost, 0);
        QVZRWebSearchServices::setOriginForTesting(QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()));
    }
    ~LocalServer() override
    {
        QVZRWebSearchServices::setOriginForTesting(QString());
        QSslConfiguration::setDefaultConfiguration(m_previousClient);
    }

    bool isListening() const { return m_server.isListening(); }
    // The answer of a path and its "q" or "search" or "s" parameter.
    QHash<QString, Answer> answers;
    // The texts asked for, in order.
    QStringList requests;
    // Sends the held answers.
    void release()
    {
        // A client that gave up has closed its connection, and the socket was then deleted; its
        // QPointer reads null and the answer is dropped.
        for (const auto &[socket, answer] : std::as_const(m_held))
            if (socket)
                send(socket, answer);
        m_held.clear();
    }

private:
    // The socket is the context of both connections, so they end with it and the lambda never runs
    // on a deleted socket.
    void serve(QSslSocket *socket)
    {
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            // A request may arrive in pieces. They are gathered per socket until the blank line
            // that ends the headers; a GET has no body to wait for.
            m_buffers[socket] += socket->readAll();
            if (!m_buffers[socket].contains("\r\n\r\n"))
                return;
            // take() also removes the buffer, so a request is handled once. From "GET
            // /complete/search?q=ab HTTP/1.1" the second word is the target, which gives the path
            // "/complete/search" and the text "ab", and so the table key "/complete/search|ab".
            const QByteArray line = m_buffers.take(socket).split('\r').first();
            const QUrl url(QString::fromUtf8(line.split(' ').value(1)));
            const QUrlQuery query(url);
            QString text;
            // The services name their text parameter differently. If a query held more than one of
            // these, the last in this order would win.
            for (const char *key : {"q", "search", "s"})
                if (query.hasQueryItem(QString::fromLatin1(key)))
                    text = query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
            // Recorded before the answer is looked up, so a test can wait for a request to arrive
            // even when its answer is held.
            requests.append(text);
            const Answer answer = answers.value(url.path() + u'|' + text);
            if (answer.held)
                m_held.append({socket, answer});
            else
                send(socket, answer);
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }
    static void send(QSslSocket *socket, const Answer &answer)
    {
        // The exact length and "Connection: close" tell the client where the answer ends and that
        // the connection serves one request. disconnectFromHost() still writes out what is pending
        // before it closes.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + answer.contentType + "\r\nContent-Length: "
                      + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body);
        socket->disconnectFromHost();
    }

    QTemporaryDir m_folder;
    QSslServer m_server;
    QSslConfiguration m_previousClient;
    // Requests not yet complete, by connection.
    QHash<QSslSocket *, QByteArray> m_buffers;
    // QPointer, because a socket may be deleted while its answer waits here.
    QList<std::pair<QPointer<QSslSocket>, Answer>> m_held;
};

// The texts go into the attribute unescaped, so callers must not pass quotes, ampersands or angle
// brackets. An empty list gives a well-formed answer without suggestions.
QByteArray googleAnswer(const QStringList &suggestions)
{
    QByteArray xml = "<?xml version=\"1.0\"?><toplevel>";
    for (const QString &suggestion : suggestions)
        xml += "<CompleteSuggestion><suggestion data=\"" + suggestion.toUtf8() + "\"/></CompleteSuggestion>";
    return xml + "</toplevel>";
}

// The rows are compared by the text they would put on the pasteboard, in list order.
QStringList titles(const QVZRItemListManager &list)
{
    QStringList shown;
    for (const auto &item : list.items())
        shown.append(item->pasteboardString());
    return shown;
}

class WebSuggestions : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test's body, so a server that did not start
    // fails at once instead of through timeouts.
    void SetUp() override { ASSERT_TRUE(server.isListening()); }
    // A test's clock refers to a local variable of that test. Leaving it installed would let a
    // later test read a variable that is gone.
    void TearDown() override { QVZRAsynchronousTextInputHandler::setClockForTesting(nullptr); }

    std::shared_ptr<QVZRSearchGoogleTextInputHandler> attachedGoogle()
    {
        auto handler = std::make_shared<QVZRSearchGoogleTextInputHandler>();
        handler->setItemListManager(list);
        return handler;
    }

    LocalServer server;
    std::shared_ptr<QVZRItemListManager> list = std::make_shared<QVZRItemListManager>();
};

} // namespace

// Follows one handler through three texts: a held answer overtaken by a newer one, a request ended
// by a selection, and the deletion of all text.
TEST_F(WebSuggestions, FastTypingAbortsTheEarlierRequestAndShowsOnlyTheLastAnswer)
{
    const QString path = QStringLiteral("/complete/search|");
    // Held, so the request for "a" is surely still open when "ab" is typed.
    server.answers.insert(path + u'a', {"text/xml", googleAnswer({QStringLiteral("a1")}), true});
    server.answers.insert(path + QStringLiteral("ab"),
                          {"text/xml", googleAnswer({QStringLiteral("ab1"), QStringLiteral("ab 2")}), false});
    const auto handler = attachedGoogle();
    handler->textInputDidChange(QStringLiteral("a"));
    // A QPointer, since the handler may delete the reply once it is aborted; the check after the
    // second change accepts a deleted reply as well as a cancelled one.
    const QPointer<QNetworkReply> first = handler->currentRequest();
    ASSERT_TRUE(first);
    // Without this wait the first request could be aborted before it reaches the server, and the
    // list of requests checked below would lack "a".
    ASSERT_TRUE(QVTest::waitUntil([&] { return server.requests.contains(QStringLiteral("a")); }));
    handler->textInputDidChange(QStringLiteral("ab"));
    EXPECT_TRUE(!first || first->error() == QNetworkReply::OperationCanceledError);
    // The list starts out empty, so the first rows to appear come from an answer.
    ASSERT_TRUE(QVTest::waitUntil([&] { return !titles(*list).isEmpty(); }));
    EXPECT_EQ(titles(*list), (QStringList{QStringLiteral("ab1"), QStringLiteral("ab 2")}));
    EXPECT_FALSE(handler->isAsynchronousOperationInProgress());
    // The answer to "a" comes too late to be shown.
    server.release();
    EXPECT_EQ(titles(*list), (QStringList{QStringLiteral("ab1"), QStringLiteral("ab 2")}));
    EXPECT_EQ(server.requests, (QStringList{QStringLiteral("a"), QStringLiteral("ab")}));

    // Choosing a row stops the request under way.
    server.answers.insert(path + QStringLiteral("abc"), {"text/xml", googleAnswer({QStringLiteral("x")}), true});
    handler->textInputDidChange(QStringLiteral("abc"));
    // Only the start of the request is checked, not its arrival. The selection change may
    // therefore abort it before the server has seen it.
    ASSERT_TRUE(handler->currentRequest());
    handler->textInputResultSelectionDidChange(true);
    EXPECT_FALSE(handler->currentRequest());
    EXPECT_FALSE(handler->isAsynchronousOperationInProgress());

    // All text deleted: an empty list at once, and no request.
    handler->textInputDidChange(QString());
    // Checked without running the event loop, so the list must have been emptied within the call
    // itself.
    EXPECT_TRUE(titles(*list).isEmpty());
    EXPECT_FALSE(handler->currentRequest());
    EXPECT_FALSE(handler->isAsynchronousOperationInProgress());
    // Two or three, depending on whether "abc" reached the server before it was aborted; a request
    // for the empty text could make it more.
    EXPECT_LE(server.requests.size(), 3);
}

TEST_F(WebSuggestions, WikiAndDictionaryAnswersBecomeRows)
{
    // The item's text selects the wiki: it is the history key and also the first part of the path
    // asked for, "/de.wikipedia/w/api.php".
    auto action = QVZRItem::create<QVZRStringItem>(nullptr, QStringLiteral("de.wikipedia"));
    QVZRSearchWikimediaTextInputHandler wiki(action);
    EXPECT_EQ(wiki.textInputHistoryKey(), QStringLiteral("de.wikipedia"));
    wiki.setItemListManager(list);
    // The first item has nested parentheses in its description, the second has no description at
    // all and must still become a row.
    server.answers.insert(QStringLiteral("/de.wikipedia/w/api.php|Berl"),
                          {"text/xml; charset=utf-8",
                           "<SearchSuggestion xmlns=\"http://opensearch.org/searchsuggest2\" version=\"2.0\">"
                           "<Query>Berl</Query><Section>"
                           "<Item><Text>Berlin</Text><Description>Berlin (Deutschland) ist eine Stadt (gross (sehr)).</Description></Item>"
                           "<Item><Text>Berliner</Text></Item>"
                           "</Section></SearchSuggestion>",
                           false});
    wiki.textInputDidChange(QStringLiteral("Berl"));
    ASSERT_TRUE(QVTest::waitUntil([&] { return list->items().size() == 2; }));
    EXPECT_EQ(titles(*list), (QStringList{QStringLiteral("Berlin"), QStringLiteral("Berliner")}));
    // Parenthesised parts are dropped together with the space before them, the nested one
    // included, and the full stop stays next to the word.
    EXPECT_EQ(list->items().first()->subtitleForDisplayContext(nullptr), QStringLiteral("Berlin ist eine Stadt."));

    QVZRSearchDictCCTextInputHandler dictionary;
    EXPECT_EQ(dictionary.textInputHistoryKey(), QStringLiteral("dict.cc"));
    dictionary.setItemListManager(list);
    // Lines are text, tab, marker. "H\xE4user" is readable only as ISO-8859-1; the line with three
    // fields and the empty line must be skipped, and the "\r\n" after the last line must not spoil
    // it. Three rows remain of five lines.
    server.answers.insert(QStringLiteral("/inc/ajax_autosuggest.php|Hau"),
                          {"text/plain; charset=ISO-8859-1", "Haus\t1\nH\xE4user\t2\nthree\tfields\there\n\nHaut\t1\r\n",
                           false});
    dictionary.textInputDidChange(QStringLiteral("Hau"));
    // The list still holds the two wiki rows, so a size of three shows that they were replaced and
    // not added to.
    ASSERT_TRUE(QVTest::waitUntil([&] { return list->items().size() == 3; }));
    EXPECT_EQ(titles(*list), (QStringList{QStringLiteral("Haus"), QStringLiteral("Häuser"), QStringLiteral("Haut")}));
    // The third line has three fields and is left out, so two suggestions remain, with the markers
    // 1 and 2 that choose the images below.
    const QList<QVZRWebSuggestion> parsed = QVZRDictionarySuggestions(QStringLiteral("a\t1\nb\t2\nc\t3\t4"));
    ASSERT_EQ(parsed.size(), 2);
    EXPECT_EQ(QVZRSearchDictCCTextInputHandler::imageNameForMarker(parsed.at(0).marker), QStringLiteral("DictCCAT"));
    EXPECT_EQ(QVZRSearchDictCCTextInputHandler::imageNameForMarker(parsed.at(1).marker), QStringLiteral("DictCCUS"));
}

TEST_F(WebSuggestions, UnreadableAnswersShowNothingAndAreLogged)
{
    const auto handler = attachedGoogle();
    QVTest::LogCapture log;
    // The text doubles as the key of the answer; "logged" is how the expected message begins, as
    // details may follow it.
    const struct
    {
        const char *text;
        QByteArray contentType;
        QByteArray body;
        const char *logged;
    } cases[] = {
        {"broken", "text/xml", "<toplevel><CompleteSuggestion>", "Error parsing suggestions data"},
        {"other", "text/xml", "<other/>", "Can't find suggestions data"},
        {"charset", "text/xml; charset=x-no-such-set", googleAnswer({QStringLiteral("x")}),
         "Error parsing suggestions data"},
        {"laughs", "text/xml",
         QVTest::entityBombDocumentType("toplevel") + "<toplevel><CompleteSuggestion><suggestion data=\""
             + QVTest::entityBombReferences() + "\"/></CompleteSuggestion></toplevel>",
         "Error parsing suggestions data"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // An old row is put in first, so the empty list at the end shows that the failed answer
        // cleared it.
        list->setTextInputSuggestions({QVZRItem::create<QVZRStringItem>(nullptr, QStringLiteral("old"))}, true);
        server.answers.insert(QStringLiteral("/complete/search|") + QString::fromLatin1(c.text),
                              {c.contentType, c.body, false});
        // Messages of the case before would otherwise be counted, as several cases expect the same
        // beginning.
        log.clear();
        handler->textInputDidChange(QString::fromLatin1(c.text));
        const auto logged = [&] {
            const QStringList messages = log.messages();
            return std::count_if(messages.cbegin(), messages.cend(), [&](const QString &message) {
                return message.startsWith(QString::fromLatin1(c.logged));
            });
        };
        // Waits for the message, since an empty list alone could be seen before the answer has
        // arrived.
        ASSERT_TRUE(QVTest::waitUntil([&] { return logged() == 1; }));
        EXPECT_TRUE(titles(*list).isEmpty());
    }
    // Other character sets are read as the answer names them.
    EXPECT_EQ(QVZRDecodeWebAnswer("caf\xE9", "text/xml; charset=\"ISO-8859-1\""), QStringLiteral("café"));
    // Two bytes that make one character in Shift_JIS; the missing space after the semicolon must
    // not matter.
    EXPECT_EQ(QVZRDecodeWebAnswer("\x82\xA0", "text/plain;charset=Shift_JIS"), QStringLiteral("あ"));
    // A lone 0xE9 at the end is not valid UTF-8, and the type names no other character set, so
    // there is no text to return.
    EXPECT_FALSE(QVZRDecodeWebAnswer("caf\xE9", "text/xml"));
}

// Calls the parsers directly and needs no server. The suite has a name of its own because
// GoogleTest does not allow TEST and TEST_F to share one.
TEST(WebSuggestionAnswers, AnswersThatDeclareEntitiesAreRefusedUnread)
{
    const struct
    {
        const char *service;
        // Both parsers have this signature, so one loop can test them.
        QVZRWebSuggestionsResult (*read)(const QString &);
        QByteArray root;
        QByteArray answer; // "TEXT" stands for the suggestion's text
    } cases[] = {
        {"web search", &QVZRGoogleSuggestions, "toplevel",
         "<toplevel><CompleteSuggestion><suggestion data=\"TEXT\"/></CompleteSuggestion></toplevel>"},
        {"wiki", &QVZROpenSearchSuggestions, "SearchSuggestion",
         "<SearchSuggestion><Section><Item><Text>TEXT</Text><Description>TEXT</Description></Item></Section>"
         "</SearchSuggestion>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.service);
        // Works on a copy, because replace() changes the array in place and the original is needed
        // again below. The wiki answer holds "TEXT" twice and both places are filled.
        const QByteArray bomb = QVTest::entityBombDocumentType(c.root)
            + QByteArray(c.answer).replace("TEXT", QVTest::entityBombReferences());
        const QVZRWebSuggestionsResult refused = c.read(QString::fromUtf8(bomb));
        EXPECT_EQ(refused.status, QVZRWebSuggestionsResult::Status::unreadable);
        EXPECT_TRUE(refused.suggestions.isEmpty());
        // Checks the reason too: status "unreadable" alone would also fit an answer that is merely
        // malformed.
        EXPECT_TRUE(refused.error.startsWith(QVOutsideXmlReader::entityDeclarationsError())) << qPrintable(refused.error);

        // The same answer without the declarations is read.
        const QVZRWebSuggestionsResult read = c.read(QString::fromUtf8(QByteArray(c.answer).replace("TEXT", "laugh")));
        EXPECT_EQ(read.status, QVZRWebSuggestionsResult::Status::found);
        // Stops here on an empty list, since first() must not be called on one.
        ASSERT_EQ(read.suggestions.size(), 1);
        EXPECT_EQ(read.suggestions.first().text, QStringLiteral("laugh"));
    }
}

TEST_F(WebSuggestions, ProgressIndicatorNeverFlashesAndStaysReadable)
{
    // Time stands still unless the test moves it, so the remaining delays can be checked to the
    // millisecond. The timers themselves still run in real time.
    qint64 clock = 0;
    QVZRAsynchronousTextInputHandler::setClockForTesting([&clock] { return clock; });
    const auto handler = attachedGoogle();
    // An answer within 0.2 s: the pending indicator is dropped unseen.
    handler->setAsynchronousOperationInProgress(true);
    EXPECT_EQ(handler->pendingProgressIndicatorChange(), 410);
    // Less than the 410 ms delay, so the indicator is not yet due when the operation ends; -1 then
    // means that no change is pending.
    clock = 200;
    handler->setAsynchronousOperationInProgress(false);
    EXPECT_EQ(handler->pendingProgressIndicatorChange(), -1);
    EXPECT_FALSE(handler->isProgressIndicatorShown());

    // A long one shows it, and it stays 0.8 s from when it appeared.
    handler->setAsynchronousOperationInProgress(true);
    ASSERT_TRUE(QVTest::waitUntil([&] { return handler->isProgressIndicatorShown(); }));
    // The clock stood at 200 when the indicator appeared and now reads 500, so 300 of the 800 ms
    // are over and hiding it is due in 500.
    clock += 300;
    handler->setAsynchronousOperationInProgress(false);
    EXPECT_EQ(handler->pendingProgressIndicatorChange(), 500);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !handler->isProgressIndicatorShown(); }));
    // Long after it went, a new operation waits the full delay again.
    clock += 5000;
    handler->setAsynchronousOperationInProgress(true);
    EXPECT_EQ(handler->pendingProgressIndicatorChange(), 410);
    handler->setAsynchronousOperationInProgress(false);
}

TEST_F(WebSuggestions, ReturnOpensTheSearchPage)
{
    // Takes the place of the default browser for https and records the arguments of each start, so
    // the tests see the address that would be opened.
    DesktopFixtures::Recorder browser{QStringLiteral("browser")};
    DesktopFixtures::writeEntry(QStringLiteral("org.test.Browser"),
                                DesktopFixtures::execOf(browser.path, QStringLiteral("%U")));
    DesktopFixtures::setDefault(QStringLiteral("x-scheme-handler/https"), QStringLiteral("org.test.Browser"));
    const QString origin = QVZRWebSearchServices::origin(QStringLiteral("any"));
    QVZRSearchGoogleTextInputHandler google;
    QVZRSearchWikimediaTextInputHandler wiki(QVZRItem::create<QVZRStringItem>(nullptr, QStringLiteral("en.wikipedia")));
    // Outer spaces are trimmed and inner ones become "+", so " a b " gives "q=a+b". The command
    // option adds "btnI" to the Google address but nothing to the wiki's. Blank text still opens a
    // page, with an empty query.
    const struct
    {
        QVZRAsynchronousWebTextInputHandler *handler;
        QString text;
        QVZRLaunchOptions options;
        QString opened;
    } cases[] = {
        {&google, QStringLiteral(" a b "), 0, origin + QStringLiteral("/search?q=a+b")},
        {&google, QStringLiteral("a b"), QVZRLaunchOptionCommand, origin + QStringLiteral("/search?btnI&q=a+b")},
        {&wiki, QStringLiteral("a b"), QVZRLaunchOptionCommand, origin + QStringLiteral("/en.wikipedia/?search=a+b")},
        {&google, QStringLiteral("   "), 0, origin + QStringLiteral("/search?q=")},
    };
    int runs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.opened.toStdString());
        EXPECT_EQ(c.handler->commitTextInputWithString(c.text, c.options, nullptr), quint64(QVZRTextInputCommitDone));
        // The recorder counts runs from the start of the test, so the number awaited grows by one
        // per case and the last run belongs to the current one.
        const QList<FakePrograms::Run> opened = browser.waitForRuns(++runs);
        ASSERT_EQ(opened.size(), runs);
        // The address must arrive as one single argument, unaltered.
        EXPECT_EQ(opened.last().arguments, QStringList{c.opened});
    }
    // Tab: the page of the field's text as an item.
    QVSingleLineTextField field;
    google.beginTextInputInTextField(&field);
    field.setText(QStringLiteral("x y"));
    const auto tabbed = google.handleTabKeyEvent();
    ASSERT_TRUE(tabbed);
    EXPECT_EQ(tabbed->URL().toString(), origin + QStringLiteral("/search?q=x+y"));
    // The field is declared after the handler and so is destroyed before it; input ends here while
    // both still exist.
    google.endTextInput();
}

TEST_F(WebSuggestions, FactoryMakesTheServicesHandlers)
{
    QVZRTextInputHandlers factory;
    // The names come from the classes themselves, so the factory is checked against the same
    // strings that className() reports.
    for (const QString &name : {QVZRSearchGoogleTextInputHandler::staticClassName(),
                                QVZRSearchWikimediaTextInputHandler::staticClassName(),
                                QVZRSearchDictCCTextInputHandler::staticClassName()}) {
        // Made without an item, which has to work for the wiki handler too.
        const auto handler = factory.handlerWithClassName(name, nullptr);
        ASSERT_TRUE(handler) << name.toStdString();
        EXPECT_EQ(handler->className(), name);
        EXPECT_TRUE(handler->wantsRepeatedTextInputDidChange());
    }
}

} // namespace zinnor
