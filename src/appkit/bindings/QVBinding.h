// A binding ties a property of a widget (or any object) to a value kept
// elsewhere, both ways: a key of the user defaults, or a property of a model
// object. The widget shows the value as it is now and whenever it changes;
// when the user changes the widget, the value is set. A named value
// transformer (QVValueTransformer) may stand between them; one that cannot
// convert back makes the binding one-way (the widget only shows the value).
//
// Changes are heard through the defaults' valueChanged() and the properties'
// notify signals; a property without one is read once and not followed. A
// value set from one side is not echoed back to it. The binding belongs to
// the bound object and ends with it, or when the model object goes away.
// Settings, index and update windows build their forms from bindings. Main
// thread only.
#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace zinnor {

class QVUserDefaults;
class QVValueTransformer;

struct QVBindingOptions
{
    // The registered transformer's name (none when empty).
    QString valueTransformerName;
    // What the widget shows in place of a null value (after the transformer).
    QVariant nullPlaceholder;
};

class QVBinding : public QObject
{
    Q_OBJECT
public:
    // Binds the object's property to the key of the defaults. Null when the
    // object has no such property.
    static QVBinding *bind(QObject *object, const char *property, QVUserDefaults &defaults, const QString &key,
                           const QVBindingOptions &options = {});
    // Binds the object's property to the model's property.
    static QVBinding *bind(QObject *object, const char *property, QObject *model, const char *modelProperty,
                           const QVBindingOptions &options = {});
    // The binding of the object's property, or null.
    static QVBinding *bindingOf(const QObject *object, const char *property);

    // Whether changes of the widget reach the value.
    bool isTwoWay() const;
    // Shows the value again.
    void refresh();
    // Sets the bound value from the widget's side (a file the user chose):
    // converted back when a transformer stands between, then shown.
    void setBoundValue(const QVariant &value);

private slots:
    void valueChanged();
    void objectChanged();

private:
    QVBinding(QObject *object, const QMetaProperty &property, const QVBindingOptions &options);
    QVariant value() const;
    void setValue(const QVariant &value);

    QObject *m_object;
    QMetaProperty m_property;
    QPointer<QVUserDefaults> m_defaults;
    QString m_key;
    QPointer<QObject> m_model;
    QMetaProperty m_modelProperty;
    std::shared_ptr<const QVValueTransformer> m_transformer;
    QVariant m_nullPlaceholder;
    bool m_updating = false;
};

} // namespace zinnor
