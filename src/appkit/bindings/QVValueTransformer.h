// Named value transformers: small conversions of a model value for display
// (a path shown with "~", a count shown as "is it zero"), which bindings
// (QVBinding) name instead of code. A transformer converts forward, and back
// when it allows it. The standard set is registered under its fixed names
// before the first look-up; more may be registered at start.
//
// The registry is for the main thread; the transformers keep no state.
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace zinnor {

class QVValueTransformer
{
public:
    virtual ~QVValueTransformer() = default;

    // The type of the forward result; unknown when it varies.
    virtual QMetaType transformedValueType() const { return QMetaType(); }
    virtual QVariant transformedValue(const QVariant &value) const = 0;
    virtual bool allowsReverseTransformation() const { return false; }
    // The reverse conversion: by default the forward one, when reversing is
    // allowed at all; a null value otherwise.
    virtual QVariant reverseTransformedValue(const QVariant &value) const;

    // Registers the transformer under the name (replacing one of that name;
    // a null transformer removes it).
    static void setValueTransformer(const std::shared_ptr<const QVValueTransformer> &transformer,
                                    const QString &name);
    // The transformer of that name, or null.
    static std::shared_ptr<const QVValueTransformer> valueTransformerForName(const QString &name);
    // The registered names, in the order of registration.
    static QStringList valueTransformerNames();
};

} // namespace zinnor
