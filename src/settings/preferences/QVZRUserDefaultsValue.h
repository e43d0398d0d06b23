// One user default as a property of an object, for the controls that bind
// to a model object's property (the settings window's file-chooser pop-ups):
// reading the property reads the default, writing it stores the value, and
// every change of the default, from anywhere, is announced.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace zinnor {

class QVUserDefaults;

class QVZRUserDefaultsValue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
public:
    QVZRUserDefaultsValue(QVUserDefaults &defaults, const QString &key, QObject *parent = nullptr);

    QVariant value() const;
    void setValue(const QVariant &value);

signals:
    void valueChanged();

private:
    QVUserDefaults &m_defaults;
    QString m_key;
};

} // namespace zinnor
