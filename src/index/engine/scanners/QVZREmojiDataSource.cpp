#include "QVZREmojiDataSource.h"

#include "QVIconProvider.h"
#include "QVServiceConnection.h"
#include "QVZRIndexEngineLogging.h"
#include "QVZRIndexScannerBase.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QTimer>

namespace zinnor {

namespace {

const QString IdentifierKey = QStringLiteral("identifier");
const QString LocalizedNameKey = QStringLiteral("localizedName");
const QString EmojisKey = QStringLiteral("emojis");
const QString NamesKey = QStringLiteral("names");
const QString KeywordsKey = QStringLiteral("keywords");

struct DefaultOptions
{
    QMutex mutex;
    std::optional<QVZREmojiFoundationDataSource::Options> options;
};

DefaultOptions &defaults()
{
    static DefaultOptions shared;
    return shared;
}

// The strings of a reply's array; a value of another kind counts as empty.
QStringList stringsOf(const QVariant &value)
{
    QStringList strings;
    for (const QVariant &entry : value.toList())
        strings.append(entry.typeId() == QMetaType::QString ? entry.toString() : QString());
    return strings;
}

} // namespace

std::unique_ptr<QVZREmojiDataSource> QVZREmojiDataSource::emojiDataSource()
{
    return std::make_unique<QVZREmojiFoundationDataSource>();
}

QVZREmojiFoundationDataSource::Options QVZREmojiFoundationDataSource::defaultOptions()
{
    {
        QMutexLocker locker(&defaults().mutex);
        if (defaults().options)
            return *defaults().options;
    }
    return {QVServiceConnection::helperFolder() + QStringLiteral("/glimsett"),
            {},
            QLocale::system().uiLanguages().value(0, QStringLiteral("en")),
            30};
}

void QVZREmojiFoundationDataSource::setDefaultOptions(const std::optional<Options> &options)
{
    QMutexLocker locker(&defaults().mutex);
    defaults().options = options;
}

QVZREmojiFoundationDataSource::QVZREmojiFoundationDataSource(const Options &options)
    : m_language(options.language)
    , m_helperPath(options.program)
{
    // One helper for this source alone, on this thread's own event loop.
    QEventLoop loop;
    QVServiceConnection connection(options.program);
    connection.setArguments(options.arguments);
    bool ended = false;
    bool timedOut = false;
    std::optional<QVariantList> reply;
    QString failure;
    const quint64 channel = connection.openChannel(
        [&](const QVariantMap &message) {
            if (message.value(QStringLiteral("kind")).toString() != QLatin1String("reply"))
                return;
            const QVariant value = message.value(QStringLiteral("value"));
            if (value.typeId() == QMetaType::QVariantList)
                reply = value.toList();
            ended = true;
            loop.quit();
        },
        [&](bool started, const QString &why) {
            // The socket closes as the helper ends, before its exit status
            // is known: an end after the hello is a crash for the user. A
            // helper that is not installed is no failure of the data.
            if (started) {
                qCWarning(lcIndexEngineScanners) << "Glimsett connection was interrupted";
                failure = QVZRIndexScannerBase::helperCrashedReason();
            } else if (QFileInfo::exists(options.program)) {
                failure = QVZRIndexScannerBase::helperNotStartedReason(why);
            }
            ended = true;
            loop.quit();
        });
    connection.send(channel,
                    {{QStringLiteral("kind"), QStringLiteral("load")},
                     {QStringLiteral("request"), qint64(1)},
                     {QStringLiteral("language"), options.language}});
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    timer.start(options.timeoutSeconds * 1000);
    if (!ended)
        loop.exec();
    if (timedOut && !ended) {
        qCWarning(lcIndexEngineScanners).noquote()
            << QStringLiteral("Glimsett timed out after %1 seconds").arg(options.timeoutSeconds);
        failure = QVZRIndexScannerBase::helperTimedOutReason(options.timeoutSeconds);
    }
    connection.closeChannel(channel);
    m_categoryDictionaries = std::move(reply);
    if (!m_categoryDictionaries)
        m_failure = failure;
}

QVariantMap QVZREmojiFoundationDataSource::categoryDictionaryForIdentifier(const QString &identifier) const
{
    if (!m_categoryDictionaries)
        return {};
    for (const QVariant &entry : *m_categoryDictionaries) {
        const QVariantMap dictionary = entry.toMap();
        if (dictionary.value(IdentifierKey).toString() == identifier)
            return dictionary;
    }
    return {};
}

QStringList QVZREmojiFoundationDataSource::categoryIdentifiers() const
{
    QStringList identifiers;
    if (!m_categoryDictionaries)
        return identifiers;
    for (const QVariant &entry : *m_categoryDictionaries) {
        const QString identifier = entry.toMap().value(IdentifierKey).toString();
        if (!identifier.isEmpty())
            identifiers.append(identifier);
    }
    return identifiers;
}

QVImage QVZREmojiFoundationDataSource::iconForCategoryIdentifier(const QString &identifier) const
{
    static const QHash<QString, QString> glyphs{
        {QStringLiteral("EmojiCategory-Smileys"), QStringLiteral("smile-o")},
        {QStringLiteral("EmojiCategory-People"), QStringLiteral("user")},
        {QStringLiteral("EmojiCategory-Animals"), QStringLiteral("paw")},
        {QStringLiteral("EmojiCategory-Food"), QStringLiteral("cutlery")},
        {QStringLiteral("EmojiCategory-Travel"), QStringLiteral("plane")},
        {QStringLiteral("EmojiCategory-Activities"), QStringLiteral("futbol-o")},
        {QStringLiteral("EmojiCategory-Objects"), QStringLiteral("lightbulb-o")},
        {QStringLiteral("EmojiCategory-Symbols"), QStringLiteral("heart")},
        {QStringLiteral("EmojiCategory-Flags"), QStringLiteral("flag")},
    };
    const QString glyph = glyphs.value(identifier);
    if (glyph.isEmpty())
        return {};
    return QVIconProvider::sharedInstance().iconForIdentifier(QStringLiteral("font-awesome:") + glyph).toImage();
}

QString QVZREmojiFoundationDataSource::localizedNameForCategoryIdentifier(const QString &identifier) const
{
    return categoryDictionaryForIdentifier(identifier).value(LocalizedNameKey).toString();
}

QStringList QVZREmojiFoundationDataSource::emojiStringsForCategoryIdentifier(const QString &identifier) const
{
    return stringsOf(categoryDictionaryForIdentifier(identifier).value(EmojisKey));
}

QStringList QVZREmojiFoundationDataSource::emojiNamesForCategoryIdentifier(const QString &identifier) const
{
    return stringsOf(categoryDictionaryForIdentifier(identifier).value(NamesKey));
}

QStringList QVZREmojiFoundationDataSource::emojiKeywordsForCategoryIdentifier(const QString &identifier) const
{
    return stringsOf(categoryDictionaryForIdentifier(identifier).value(KeywordsKey));
}

} // namespace zinnor
