// The Large Type panel as the items see it: an item hands it a property
// dictionary holding the text to show in large letters across the screen
// (stringKey), or an attributed text, with an optional title.
//
// The application shell implements it and installs its panel with
// setSharedInstance() at start-up. Until then the default records the last
// properties it was given and logs the text, which is what a program without
// windows (and the tests) can show. Main thread only.
#pragma once

#include <QDebug>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

class QWidget;

namespace zinnor {

// Tells of each closing of whichever panel is installed, so that an observer
// made before the panel, or kept while it is replaced, hears it.
class QVZRLargeTypeAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // The panel closed. userInfo: "string" (the text without its title),
    // "reason" ("keyDown", "mouseDown", "resignKeyWindow" or "copy"), for
    // "keyDown" "characters" (when the key has any) and "modifierFlags" (the
    // key's Qt::KeyboardModifiers as an unsigned number), and "context" when
    // the request had one.
    void didClose(const QVariantMap &userInfo);
};

class QVZRLargeType
{
public:
    virtual ~QVZRLargeType() = default;

    // Keys of the property dictionary.
    static QString stringKey() { return QStringLiteral("string"); }
    static QString attributedStringKey() { return QStringLiteral("attributedString"); }
    static QString titleKey() { return QStringLiteral("title"); }
    static QString fontNameKey() { return QStringLiteral("fontName"); }
    // The caller's context (a string), handed back when the panel closes.
    static QString contextKey() { return QStringLiteral("context"); }

    // Where the panel's closing is told.
    static QVZRLargeTypeAnnouncements &announcements()
    {
        // Lives until the process ends, like the installed panel.
        static auto *announcements = new QVZRLargeTypeAnnouncements;
        return *announcements;
    }

    // An attributed text is a map: the text under attributedTextKey() and its
    // runs, in order and without overlap, under attributedRunsKey(); a run is
    // a map of its start and length in UTF-16 units (runLocationKey(),
    // runLengthKey()), its QFont (runFontKey()) and its QColor
    // (runForegroundColorKey()).
    static QString attributedTextKey() { return QStringLiteral("string"); }
    static QString attributedRunsKey() { return QStringLiteral("runs"); }
    static QString runLocationKey() { return QStringLiteral("location"); }
    static QString runLengthKey() { return QStringLiteral("length"); }
    static QString runFontKey() { return QStringLiteral("font"); }
    static QString runForegroundColorKey() { return QStringLiteral("foregroundColor"); }

    // The installed panel, or the default one.
    static QVZRLargeType &sharedInstance()
    {
        std::shared_ptr<QVZRLargeType> &largeType = installed();
        static QVZRLargeType fallback;
        return largeType ? *largeType : fallback;
    }

    // Installs the program's panel (null: back to the default one).
    static void setSharedInstance(std::shared_ptr<QVZRLargeType> largeType) { installed() = std::move(largeType); }

    // Shows the panel for the properties; the default records and logs them.
    virtual void displayLargeTypeProperties(const QVariantMap &properties)
    {
        m_lastProperties = properties;
        qCInfo(logging()).noquote() << "Large Type:" << properties.value(stringKey()).toString();
    }

    // Shows plain text with an optional title, font name (both null: none)
    // and context; the default records them as properties.
    virtual void displayString(const QString &string, const QString &title, const QString &fontName,
                               const QString &context)
    {
        QVariantMap properties{{stringKey(), string}};
        if (!title.isNull())
            properties.insert(titleKey(), title);
        if (!fontName.isNull())
            properties.insert(fontNameKey(), fontName);
        if (!context.isNull())
            properties.insert(contextKey(), context);
        displayLargeTypeProperties(properties);
    }

    // Whether the window is the Large Type panel (the main window stays up
    // when the focus goes to it); the default shows no panel.
    virtual bool isLargeTypeWindow(const QWidget *window) const
    {
        Q_UNUSED(window)
        return false;
    }

    // What the default was last asked to show (empty when nothing).
    const QVariantMap &lastDisplayedProperties() const { return m_lastProperties; }

protected:
    QVZRLargeType() = default;

private:
    static std::shared_ptr<QVZRLargeType> &installed()
    {
        static std::shared_ptr<QVZRLargeType> largeType;
        return largeType;
    }
    static const QLoggingCategory &logging()
    {
        static const QLoggingCategory category("zinnor.app.largetype");
        return category;
    }

    QVariantMap m_lastProperties;
};

} // namespace zinnor
