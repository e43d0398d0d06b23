// The source of the emoji categories that the emoji scanner indexes: their
// identifiers, names, symbols and emoji, each emoji with its name and
// keywords in the user's language.
//
// QVZREmojiFoundationDataSource asks Glimsett, the emoji helper
// (libexec/zinnor/glimsett), which reads the system's emoji data in a
// process of its own so that the faults of other packages' files stay out of
// Zinnor. Each data source starts the helper once, sends one request, waits
// for the answer at most 30 seconds (the calling thread runs its own event
// loop meanwhile) and ends the helper. A helper that cannot be started or
// that fails ends the wait at once; one that dies after it started logs
// "Glimsett connection was interrupted"; one that does not answer in time
// logs "Glimsett timed out after 30 seconds". Either way the source then has
// no categories, and says why (failure()) unless the helper is not
// installed at all. Any thread with a Qt application.
#pragma once

#include "QVImage.h"

#include <QStringList>
#include <QVariant>
#include <memory>

namespace zinnor {

class QVZREmojiDataSource
{
public:
    virtual ~QVZREmojiDataSource() = default;

    // A new data source of the concrete kind; it has asked Glimsett when it
    // returns.
    static std::unique_ptr<QVZREmojiDataSource> emojiDataSource();

    // Nothing here; the concrete source answers.
    virtual QStringList categoryIdentifiers() const { return {}; }
    virtual QVImage iconForCategoryIdentifier(const QString &identifier) const
    {
        Q_UNUSED(identifier)
        return {};
    }
    virtual QString localizedNameForCategoryIdentifier(const QString &identifier) const
    {
        Q_UNUSED(identifier)
        return {};
    }
    virtual QStringList emojiStringsForCategoryIdentifier(const QString &identifier) const
    {
        Q_UNUSED(identifier)
        return {};
    }
    // Parallel to the emoji strings: each one's name and keywords (empty
    // strings where the data has none).
    virtual QStringList emojiNamesForCategoryIdentifier(const QString &identifier) const
    {
        Q_UNUSED(identifier)
        return {};
    }
    virtual QStringList emojiKeywordsForCategoryIdentifier(const QString &identifier) const
    {
        Q_UNUSED(identifier)
        return {};
    }
    // The language the names are in ("de", "en_GB").
    virtual QString language() const { return QStringLiteral("en"); }
    // The helper asked, and why it gave no answer (a reason of
    // QVZRIndexScannerBase's helper reasons); null when it answered or is
    // not installed.
    virtual QString helperPath() const { return {}; }
    virtual QString failure() const { return {}; }
};

class QVZREmojiFoundationDataSource : public QVZREmojiDataSource
{
public:
    struct Options
    {
        // The helper program and its arguments (the emoji data folder).
        QString program;
        QStringList arguments;
        // The user's first language.
        QString language;
        int timeoutSeconds = 30;
    };
    // The helper of this installation, the system's data, the user's first
    // interface language, 30 seconds; tests set their own (an empty options
    // value goes back to these).
    static Options defaultOptions();
    static void setDefaultOptions(const std::optional<Options> &options);

    explicit QVZREmojiFoundationDataSource(const Options &options = defaultOptions());

    QStringList categoryIdentifiers() const override;
    // The category's symbol: a glyph of the icon font.
    QVImage iconForCategoryIdentifier(const QString &identifier) const override;
    QString localizedNameForCategoryIdentifier(const QString &identifier) const override;
    QStringList emojiStringsForCategoryIdentifier(const QString &identifier) const override;
    QStringList emojiNamesForCategoryIdentifier(const QString &identifier) const override;
    QStringList emojiKeywordsForCategoryIdentifier(const QString &identifier) const override;
    QString language() const override { return m_language; }
    QString helperPath() const override { return m_helperPath; }
    QString failure() const override { return m_failure; }

    // Whether the helper answered.
    bool hasReply() const { return m_categoryDictionaries.has_value(); }

private:
    QVariantMap categoryDictionaryForIdentifier(const QString &identifier) const;

    QString m_language;
    QString m_helperPath;
    QString m_failure;
    std::optional<QVariantList> m_categoryDictionaries;
};

} // namespace zinnor
