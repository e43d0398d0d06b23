// Text input handlers as the items see them: an object that takes over the
// main window's input field for one item while the user types free text (a
// web search's words, a new file's name), keeps the history of what was
// typed, and on Return commits the text, answering result bits that the
// item's default open and the window read (QVZRTextInputCommitResult).
//
// Items name their handler's class (QVZRItem::defaultTextInputHandlerClass())
// and get a handler from the shared factory. The text input subsystem
// implements the handlers and installs its factory with setSharedFactory()
// at start-up; until then the default factory makes only the plain item
// handler, QVZRItemTextInputHandler, which passes the text back to its item's
// commitTextInputWithString(), and its history is kept in the handler. Main
// thread only.
#pragma once

#include "QVZRItem.h"
#include "QVZRLaunchOptions.h"

#include <QString>
#include <QStringList>
#include <memory>

class QVZRTextInputHandler
{
public:
    virtual ~QVZRTextInputHandler() = default;

    virtual QString className() const { return QStringLiteral("QVZRTextInputHandler"); }

    // The item the handler takes text for.
    const std::shared_ptr<QVZRItem> &item() const { return m_item; }

    // Stores the text in the handler's input history.
    virtual void registerTextInputHistoryString(const QString &string)
    {
        m_history.removeAll(string);
        m_history.prepend(string);
    }
    // The input history, most recent first.
    const QStringList &textInputHistory() const { return m_history; }

    // Performs the item with the text; the result bits, and the returned
    // items in the reference (when given). Nothing and 0 here.
    virtual quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                              QVZRItemList *items)
    {
        Q_UNUSED(string)
        Q_UNUSED(options)
        Q_UNUSED(items)
        return 0;
    }

protected:
    explicit QVZRTextInputHandler(std::shared_ptr<QVZRItem> item)
        : m_item(std::move(item))
    { }

private:
    std::shared_ptr<QVZRItem> m_item;
    QStringList m_history;
};

// The handler of an item that takes typed text itself: on Return it passes
// the text to the item's commitTextInputWithString() and answers the item's
// commit result.
class QVZRItemTextInputHandler : public QVZRTextInputHandler
{
public:
    explicit QVZRItemTextInputHandler(std::shared_ptr<QVZRItem> item)
        : QVZRTextInputHandler(std::move(item))
    { }

    QString className() const override { return QStringLiteral("QVZRItemTextInputHandler"); }

    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                      QVZRItemList *items) override
    {
        return item() ? item()->commitTextInputWithString(string, options, items) : 0;
    }
};

class QVZRTextInputHandlerFactory
{
public:
    virtual ~QVZRTextInputHandlerFactory() = default;

    // The installed factory, or the default one.
    static QVZRTextInputHandlerFactory &sharedFactory()
    {
        std::shared_ptr<QVZRTextInputHandlerFactory> &factory = installed();
        static QVZRTextInputHandlerFactory fallback;
        return factory ? *factory : fallback;
    }

    // Installs the program's factory (null: back to the default one).
    static void setSharedFactory(std::shared_ptr<QVZRTextInputHandlerFactory> factory)
    {
        installed() = std::move(factory);
    }

    // A new handler of the named class for the item; null for a class the
    // factory does not know. The default knows QVZRItemTextInputHandler.
    virtual std::shared_ptr<QVZRTextInputHandler> handlerWithClassName(const QString &className,
                                                                        const std::shared_ptr<QVZRItem> &item)
    {
        if (className == QLatin1String("QVZRItemTextInputHandler"))
            return std::make_shared<QVZRItemTextInputHandler>(item);
        return nullptr;
    }

protected:
    QVZRTextInputHandlerFactory() = default;

private:
    static std::shared_ptr<QVZRTextInputHandlerFactory> &installed()
    {
        static std::shared_ptr<QVZRTextInputHandlerFactory> factory;
        return factory;
    }
};
