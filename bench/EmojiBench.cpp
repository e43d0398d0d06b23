// What the emoji list costs: a whole scan of the system's emoji data (the
// emoji helper's start, its parse of the files, the items made), the rule's
// taking of the result (with the skin-tone test in the emoji font), and a
// 10,000-character text of words and emoji split into characters, first
// (every emoji looked up) and again (each answer from the rule's cache).
// Run by hand: build/bin/zinnor_emoji_bench (needs unicode-data and
// unicode-cldr-core).
#include "QVZRConfiguration.h"
#include "QVZREmojiDataSource.h"
#include "QVZREmojiItem.h"
#include "QVZREmojiRule.h"
#include "QVZREmojiScanner.h"
#include "QVZRStringItem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace zinnor {

namespace {

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    for (const char *variable : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qputenv(variable, (home.path() + u'/' + QString::fromLatin1(variable)).toUtf8());
    QApplication app(argc, argv);
    QVZREmojiFoundationDataSource::setDefaultOptions(QVZREmojiFoundationDataSource::Options{
        QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/zinnor/glimsett"),
        {},
        QStringLiteral("en"),
        30});

    const auto configuration = QVZRConfiguration::create();
    QVZRItemStore::setSharedStore(configuration);
    const auto rule = QVZRModelObject::create<QVZREmojiRule>(configuration);
    auto scanner = QVZRIndexScannerBase::make<QVZREmojiScanner>(rule);
    QElapsedTimer timer;
    timer.start();
    scanner->scanItems(nullptr, false, nullptr, nullptr);
    const double scan = milliseconds(timer);
    timer.restart();
    rule->takeItemsFromScanner(scanner.get());
    const double take = milliseconds(timer);
    std::printf("scan (helper start, parse, %lld items): %.1f ms; taken with the skin-tone test of %lld emoji: "
                "%.1f ms\n",
                qlonglong(scanner->items().size()), scan, qlonglong(rule->items().size()), take);

    // A rescan: the items merge into those held, the tone answers are kept.
    auto rescan = QVZRIndexScannerBase::make<QVZREmojiScanner>(rule);
    rescan->scanItems(nullptr, false, nullptr, nullptr);
    timer.restart();
    rule->takeItemsFromScanner(rescan.get());
    std::printf("a rescan taken: %.1f ms\n", milliseconds(timer));

    // Words and emoji, about a third of the characters emoji.
    QStringList emoji;
    for (const auto &item : rule->items())
        emoji.append(item->resourceLocator());
    timer.restart();
    const qsizetype toned = QVZREmojiRule::skinToneSupportingEmoji(emoji).size();
    std::printf("the skin-tone test again (answers kept): %lld take tones, %.1f ms\n", qlonglong(toned),
                milliseconds(timer));
    QString text;
    qsizetype characters = 0;
    for (qsizetype n = 0; characters < 10000; ++n) {
        if (n % 3 == 0 && !emoji.isEmpty()) {
            text += emoji.at((n * 7) % emoji.size());
            ++characters;
        } else {
            text += QStringLiteral("word ");
            characters += 5;
        }
    }
    QVZREmojiItems::setEnabledEmojiItemsFinder([rule]() -> std::shared_ptr<QVZREmojiItems> { return rule; });
    for (const char *pass : {"first", "again"}) {
        QVZRItemList items;
        timer.restart();
        QVZRStringItem::getCharacterItems(items, text, nullptr);
        std::printf("%s split of %lld characters into %lld items: %.2f ms\n", pass, qlonglong(characters),
                    qlonglong(items.size()), milliseconds(timer));
    }
    QVZRItemStore::setSharedStore(nullptr);
    return 0;
}
