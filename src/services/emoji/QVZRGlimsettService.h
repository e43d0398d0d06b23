// Glimsett's side of its connection to Zinnor. Zinnor sends "load" with a
// request number and the user's "language"; Glimsett answers "reply" with
// that number and the category list (QVZRGlimsett.h) as "value", exactly
// once per request. Other messages are ignored. Glimsett holds nothing
// between requests.
#pragma once

#include <QObject>
#include <QVariant>
#include <functional>

namespace zinnor {

class QVZRGlimsettService : public QObject
{
    Q_OBJECT
public:
    QVZRGlimsettService(QString dataFolder, std::function<void(const QVariantMap &message)> send,
                        QObject *parent = nullptr);

    void receive(const QVariantMap &message);

private:
    QString m_dataFolder;
    std::function<void(const QVariantMap &)> m_send;
};

} // namespace zinnor
