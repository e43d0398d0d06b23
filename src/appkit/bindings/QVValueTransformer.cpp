/*
 * Holds the process-wide table of named transformers behind the static functions of
 * QVValueTransformer. The first call to any of them builds the table and fills it with the
 * standard set, so later registrations can replace or remove standard entries.
 */
#include "QVValueTransformer.h"

#include "QVStandardValueTransformers.h"

#include <QHash>

namespace zinnor {

namespace {

struct Registry
{
    Registry()
    {
        // Fills through its own set(), because calling registry() here would re-enter the static's
        // unfinished initialisation.
        for (const auto &[name, transformer] : QVStandardValueTransformers())
            set(transformer, name);
    }

    void set(const std::shared_ptr<const QVValueTransformer> &transformer, const QString &name)
    {
        // Removed first, so registering a name again moves it to the end and never lists it twice.
        names.removeAll(name);
        if (!transformer) {
            transformers.remove(name);
            return;
        }
        transformers.insert(name, transformer);
        names.append(name);
    }

    QHash<QString, std::shared_ptr<const QVValueTransformer>> transformers;
    QStringList names;
};

Registry &registry()
{
    static Registry shared;
    return shared;
}

} // namespace

QVariant QVValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    return allowsReverseTransformation() ? transformedValue(value) : QVariant();
}

void QVValueTransformer::setValueTransformer(const std::shared_ptr<const QVValueTransformer> &transformer,
                                             const QString &name)
{
    registry().set(transformer, name);
}

std::shared_ptr<const QVValueTransformer> QVValueTransformer::valueTransformerForName(const QString &name)
{
    return registry().transformers.value(name);
}

QStringList QVValueTransformer::valueTransformerNames()
{
    return registry().names;
}

} // namespace zinnor
