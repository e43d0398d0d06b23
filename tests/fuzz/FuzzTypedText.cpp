// Text the user types or pastes: the string factory reads it as an e-mail
// address, a URL, a fragment, a path or plain text; search templates fill it
// into a template taken from the same input; a URL item names itself from
// it; and a pasted list of paths is checked line by line. Whatever the text,
// each answers without crashing, and what it answers holds its promises.
#include "FuzzSupport.h"
#include "QVPasteboardVerifiedPaths.h"
#include "QVZRItemFactories.h"
#include "QVZRItemStore.h"
#include "QVZRSearchTemplateItem.h"
#include "QVZRURLItem.h"

#include <QFileInfo>

namespace zinnor {

namespace {

// The configuration as plain text items need it: nothing disabled, no
// aliases. Installed only for the call when no other store is there.
class BareItemStore : public QVZRItemStore
{
public:
    QString className() const override { return QStringLiteral("BareItemStore"); }
    bool isItemEnabled(const QVZRItem &) const override { return true; }
    void enableItem(const QVZRItem &) override { }
    void disableItem(const QVZRItem &) override { }
    QString aliasNameForItem(const QVZRItem &) const override { return QString(); }
    void setAliasNameForItem(const QString &, const QVZRItem &) override { }
};

struct StoreScope
{
    StoreScope()
        : installed(!QVZRItemStore::hasSharedStore())
    {
        if (installed)
            QVZRItemStore::setSharedStore(std::make_shared<BareItemStore>());
    }
    ~StoreScope()
    {
        if (installed)
            QVZRItemStore::setSharedStore(nullptr);
    }
    bool installed;
};

} // namespace

int fuzzTypedText(const uint8_t *data, size_t size)
{
    const StoreScope store;
    const QString text = QVFuzz::text(data, size);
    for (const bool extract : {false, true}) {
        QString processed;
        const std::shared_ptr<QVZRItem> item = QVZRItemFactories::itemFromString(text, extract, &processed);
        if (item) {
            item->displayName();
            item->URL();
        }
        // Typed command URLs never become anything but URL items or text.
        if (const auto url = std::dynamic_pointer_cast<QVZRURLItem>(item))
            QVFuzz::check(url->source() == QVZRItemSource::OutsideData, "typed text is outside data");
    }

    // The first line is the template, the rest the search words.
    const qsizetype newline = text.indexOf(u'\n');
    const QString searchTemplate = newline < 0 ? text : text.left(newline);
    const QString words = newline < 0 ? QString() : text.mid(newline + 1);
    const QString filled = QVZRSearchTemplateItem::URLStringWithTemplate(searchTemplate, words);
    const std::optional<QVRange> placeholder = QVZRSearchTemplatePlaceholderRange(searchTemplate);
    if (!placeholder) {
        QVFuzz::check(filled == searchTemplate, "a template without placeholder stays as it is");
    } else {
        QVFuzz::check(filled.startsWith(searchTemplate.left(placeholder->location)), "the template's start is kept");
        QVFuzz::check(filled.count(u' ') == searchTemplate.count(u' ') && !filled.contains(u'\n'),
                      "the words' spaces and line breaks are encoded");
    }

    QVFuzz::check(!QVZRURLItem::derivedName(text).isEmpty(), "every locator has a name");

    if (const std::optional<QStringList> paths = verifiedPathsOfText(text)) {
        QVFuzz::check(!paths->isEmpty(), "verified paths are never an empty list");
        for (const QString &path : *paths)
            QVFuzz::check(path.startsWith(u'/') && QFileInfo::exists(path), "verified paths exist");
    }
    return 0;
}

} // namespace zinnor
