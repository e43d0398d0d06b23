// An item kind whose location, children, text input handler class and
// category names a test sets, a text input handler factory that records what
// reaches its handlers, and a recorder of alerts: what the tests of the item
// protocol (display, opening, pasteboard, browsing) need around an item.
#pragma once

#include "ItemTestSupport.h"
#include "QVModalAlert.h"
#include "TestSupport.h"
#include "QVUserDefaults.h"
#include "QVZRTextInputHandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zinnor {

class ProtocolItem : public TestItem
{
public:
    using TestItem::TestItem;
    QString className() const override { return QStringLiteral("ProtocolItem"); }
    QUrl URL() const override { return url; }
    QString path() const override { return filePath.isNull() ? QVZRItem::path() : filePath; }
    QStringList paths() const override { return extraPaths.isEmpty() ? TestItem::paths() : extraPaths; }
    QString categoryName() const override { return category.isNull() ? TestItem::categoryName() : category; }
    QString defaultTextInputHandlerClass() const override { return handlerClass; }
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *, quint64) const override
    {
        return !childItems.isEmpty();
    }
    QVZRItemList children(quint64 = 0, std::shared_ptr<QVZRItem> * = nullptr) const override { return childItems; }

    QUrl url;
    QStringList extraPaths;
    QString category;
    QString handlerClass;
    QVZRItemList childItems;
};

// Handlers of the class "RecordingHandler" answer the commit result set here
// and keep the texts they were given.
class RecordingHandlerFactory : public QVZRTextInputHandlerFactory
{
public:
    class Handler : public QVZRTextInputHandler
    {
    public:
        Handler(std::shared_ptr<QVZRItem> item, RecordingHandlerFactory &factory)
            : QVZRTextInputHandler(std::move(item))
            , m_factory(factory)
        { }
        quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions, QVZRItemList *) override
        {
            m_factory.committed.append(string);
            m_factory.history += textInputHistory();
            return m_factory.commitResult;
        }

    private:
        RecordingHandlerFactory &m_factory;
    };

    std::shared_ptr<QVZRTextInputHandler> handlerWithClassName(const QString &className,
                                                                const std::shared_ptr<QVZRItem> &item) override
    {
        if (className == QLatin1String("RecordingHandler"))
            return std::make_shared<Handler>(item, *this);
        return QVZRTextInputHandlerFactory::handlerWithClassName(className, item);
    }

    quint64 commitResult = 0;
    QStringList committed;
    QStringList history;
};

// Installs an alert presenter that records each alert and answers with the
// given button; removes it again at the end of the scope.
class AlertRecorder
{
public:
    explicit AlertRecorder(int answer = 0)
    {
        m_previous = QVSetAlertPresenter([this, answer](const QVAlertRequest &request) {
            alerts.append(request);
            return answer;
        });
    }
    ~AlertRecorder() { QVSetAlertPresenter(m_previous); }

    QList<QVAlertRequest> alerts;

private:
    QVAlertPresenter m_previous;
};

// Sets user defaults for one test and removes them afterwards.
class ScopedDefaults
{
public:
    ScopedDefaults() = default;
    ~ScopedDefaults()
    {
        for (const QString &key : std::as_const(m_keys))
            QVUserDefaults::standardUserDefaults().removeObjectForKey(key);
    }
    void setBool(const QString &key, bool value)
    {
        QVUserDefaults::standardUserDefaults().setBool(value, key);
        m_keys.append(key);
    }

private:
    QStringList m_keys;
};

class ProtocolTest : public ItemTest
{
protected:
    void TearDown() override
    {
        QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
        ItemTest::TearDown();
    }

    std::shared_ptr<ProtocolItem> makeProtocolItem(const QString &name,
                                                   const std::shared_ptr<QVZRObject> &parent = nullptr)
    {
        return QVZRItem::create<ProtocolItem>(parent, name, name);
    }
    std::shared_ptr<ProtocolItem> makeFileItem(const QString &path)
    {
        auto item = makeProtocolItem(QFileInfo(path).fileName());
        item->url = QUrl::fromLocalFile(path);
        return item;
    }
};

} // namespace zinnor
