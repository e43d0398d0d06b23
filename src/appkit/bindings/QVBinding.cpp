/*
 * Keeps a property of an object in step with a value held in the defaults or in a model. Both
 * bind() overloads look up the properties, create the binding as a child of the object, connect
 * the change signals and finish with refresh(). After that valueChanged() takes the stored value
 * through the transformer and the placeholder to the object, and objectChanged() takes an edit
 * back through the reverse conversion. The two directions share m_updating, raised around a write
 * so that the signals this write sets off are ignored.
 */
#include "QVBinding.h"

#include "QVAppKitLogging.h"
#include "QVUserDefaults.h"
#include "QVValueTransformer.h"

namespace zinnor {

namespace {

// The constructor stores this name and bindingOf() searches for it, so both must build it here:
// "text" gives "qvBinding:text".
QString bindingName(const char *property)
{
    return QStringLiteral("qvBinding:") + QString::fromLatin1(property);
}

// Finds declared properties, inherited ones included, but not dynamic ones. The object must not be
// null; an unknown name gives an invalid property, which makes bind() answer null.
QMetaProperty propertyOf(const QObject *object, const char *name)
{
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(name);
    return index < 0 ? QMetaProperty() : meta->property(index);
}

} // namespace

QVBinding::QVBinding(QObject *object, const QMetaProperty &property, const QVBindingOptions &options)
    : QObject(object)
    , m_object(object)
    , m_property(property)
    , m_nullPlaceholder(options.nullPlaceholder)
{
    // Named before the search below. The new binding is already the object's last child, so the
    // search meets an earlier one first and finds this one only when there is none.
    setObjectName(bindingName(property.name()));
    if (!options.valueTransformerName.isEmpty()) {
        // With an unknown name the transformer stays null and values pass unconverted.
        m_transformer = QVValueTransformer::valueTransformerForName(options.valueTransformerName);
        if (!m_transformer)
            qCWarning(lcAppKit) << "No value transformer named" << options.valueTransformerName;
    }
    // A binding replaces the property's earlier one.
    if (QVBinding *earlier = bindingOf(object, property.name()); earlier && earlier != this)
        delete earlier;
}

QVBinding *QVBinding::bind(QObject *object, const char *property, QVUserDefaults &defaults, const QString &key,
                           const QVBindingOptions &options)
{
    const QMetaProperty meta = propertyOf(object, property);
    // Checked before anything is built, so a failed bind leaves the property's earlier binding in
    // place.
    if (!meta.isValid())
        return nullptr;
    auto *binding = new QVBinding(object, meta, options);
    binding->m_defaults = &defaults;
    binding->m_key = key;
    connect(&defaults, &QVUserDefaults::valueChanged, binding, [binding](const QString &changed) {
        if (changed == binding->m_key)
            binding->valueChanged();
    });
    // The notify signal is known only at run time, so it is connected through meta-methods, and
    // the slot is found by its exact signature.
    if (meta.hasNotifySignal())
        connect(object, meta.notifySignal(), binding, binding->metaObject()->method(
                                                          binding->metaObject()->indexOfSlot("objectChanged()")));
    binding->refresh();
    return binding;
}

QVBinding *QVBinding::bind(QObject *object, const char *property, QObject *model, const char *modelProperty,
                           const QVBindingOptions &options)
{
    const QMetaProperty meta = propertyOf(object, property);
    const QMetaProperty modelMeta = propertyOf(model, modelProperty);
    if (!meta.isValid() || !modelMeta.isValid())
        return nullptr;
    auto *binding = new QVBinding(object, meta, options);
    binding->m_model = model;
    binding->m_modelProperty = modelMeta;
    const QMetaObject *bindingMeta = binding->metaObject();
    if (modelMeta.hasNotifySignal())
        connect(model, modelMeta.notifySignal(), binding,
                bindingMeta->method(bindingMeta->indexOfSlot("valueChanged()")));
    if (meta.hasNotifySignal())
        connect(object, meta.notifySignal(), binding, bindingMeta->method(bindingMeta->indexOfSlot("objectChanged()")));
    // The model going away leaves the widget showing its last value.
    connect(model, &QObject::destroyed, binding, &QObject::deleteLater);
    binding->refresh();
    return binding;
}

QVBinding *QVBinding::bindingOf(const QObject *object, const char *property)
{
    // Direct children only, or the binding of a nested widget with the same property name could be
    // returned.
    return object->findChild<QVBinding *>(bindingName(property), Qt::FindDirectChildrenOnly);
}

bool QVBinding::isTwoWay() const
{
    return m_property.hasNotifySignal() && (!m_transformer || m_transformer->allowsReverseTransformation())
        && (m_defaults || (m_model && m_modelProperty.isWritable()));
}

void QVBinding::refresh()
{
    valueChanged();
}

QVariant QVBinding::value() const
{
    if (m_defaults)
        return m_defaults->objectForKey(m_key);
    if (m_model)
        return m_modelProperty.read(m_model);
    return QVariant();
}

void QVBinding::setValue(const QVariant &value)
{
    if (m_defaults)
        m_defaults->setObject(value, m_key);
    else if (m_model)
        m_modelProperty.write(m_model, value);
}

void QVBinding::valueChanged()
{
    // Drops the signal caused by a write from objectChanged() or setBoundValue().
    if (m_updating)
        return;
    QVariant shown = value();
    // The transformer also receives null values, so the placeholder appears only if its result is
    // null: "QVIsZero" turns null into 1 and the placeholder stays unused.
    if (m_transformer)
        shown = m_transformer->transformedValue(shown);
    if (!shown.isValid() || shown.isNull())
        shown = m_nullPlaceholder;
    // reset() fails for a property without a reset function, and a default-constructed value of
    // its type is then written.
    m_updating = true;
    // A null value clears the property (an empty text, an unchecked box).
    if (!shown.isValid())
        m_property.reset(m_object) || m_property.write(m_object, QVariant(m_property.metaType()));
    else
        m_property.write(m_object, shown);
    m_updating = false;
}

void QVBinding::setBoundValue(const QVariant &value)
{
    QVariant stored = value;
    if (m_transformer) {
        if (!m_transformer->allowsReverseTransformation())
            return;
        stored = m_transformer->reverseTransformedValue(value);
    }
    m_updating = true;
    setValue(stored);
    m_updating = false;
    // Called after the flag is lowered, since valueChanged() would otherwise return without
    // showing the converted value.
    refresh();
}

void QVBinding::objectChanged()
{
    if (m_updating || !isTwoWay())
        return;
    // The object is not refreshed afterwards, so it keeps what the user entered even where the
    // stored value would display differently.
    QVariant changed = m_property.read(m_object);
    if (m_transformer)
        changed = m_transformer->reverseTransformedValue(changed);
    m_updating = true;
    setValue(changed);
    m_updating = false;
}

} // namespace zinnor

#include "moc_QVBinding.cpp"
