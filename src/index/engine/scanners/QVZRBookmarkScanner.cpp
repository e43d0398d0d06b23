#include "QVZRBookmarkScanner.h"

#include "QVZRBookmarkGroup.h"
#include "QVZREngineIndexingCenter.h"
#include "QVZRItemFactories.h"
#include "QVZRPathRule.h"
#include "QVZRSearchTemplateItem.h"

namespace zinnor {

QVZRBookmarkScanner::QVZRBookmarkScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
{
    if (const auto pathRule = std::dynamic_pointer_cast<QVZRPathRule>(rule)) {
        m_path = pathRule->path();
        m_paths = pathRule->paths();
    }
    if (rule)
        m_associatedApplication = rule->associatedApplication();
    m_detectSearchTemplates = ruleOptions().value(QStringLiteral("detectSearchTemplates")).toBool();
}

void QVZRBookmarkScanner::addBookmarkItemWithName(const QString &name, const QString &URLString,
                                                  const std::shared_ptr<QVZRObject> &parent)
{
    if (URLString.isNull())
        return;
    if (m_detectSearchTemplates && QVZRSearchTemplatePlaceholderRange(URLString))
        addItem(QVZRItemFactories::searchTemplateItemWithParent(parent, URLString, name, URLString));
    else
        addItem(QVZRItemFactories::bookmarkItemWithParent(parent, name, URLString));
}

void QVZRBookmarkScanner::addBookmarkItemWithName(const QString &name, const QString &URLString,
                                                  const std::shared_ptr<QVZRBookmarkGroup> &group)
{
    if (URLString.isNull())
        return;
    if (!group) {
        addBookmarkItemWithName(name, URLString, std::shared_ptr<QVZRObject>(indexingRule()));
        return;
    }
    addBookmarkItemWithName(name, URLString, std::shared_ptr<QVZRObject>(group));
    group->incrementNumberOfItems();
}

void QVZRBookmarkScanner::addBookmarkItemWithName(const QString &name, const QString &URLString)
{
    addBookmarkItemWithName(name, URLString, std::shared_ptr<QVZRBookmarkGroup>());
}

void QVZRBookmarkScanner::sendDetails(QVZREngineIndexingCenter *center, std::atomic<bool> *showDetails,
                                      const QString &text)
{
    if (center && showDetails && showDetails->load())
        center->setDetailsString(text);
}

} // namespace zinnor
