/*
 * Looks up an alert's texts by name and postfix, fills them from shared arguments and assembles
 * the alert, which is then returned, run modally or shown as a sheet. Null is the signal between
 * the steps: a text lookup returns it for an absent button, and the builder then leaves that
 * button out.
 */
#include "QVNamedAlerts.h"

#include "QVLocalization.h"
#include "QVStringFormat.h"

namespace zinnor {

QString QVLocalizedAlertString(const QString &table, const QString &name, const QString &postfix,
                               const QVariantList &arguments)
{
    const QString key = name + postfix;
    const QString stored = QVLocalizedStringFromTable(key, table);
    // A result equal to the key counts as absent, so an entry whose text is its own key does too.
    if (!stored.isEmpty() && stored != key)
        return QVStringWithFormat(stored, arguments);
    // The key is returned as it is, without being treated as a format.
    if (postfix == QVAlertMessagePostfix || postfix == QVAlertInfoPostfix)
        return key;
    return QString();
}

std::unique_ptr<QVSystemAlert> QVLocalizedAlertWithName(const QString &table, const QString &name,
                                                        const QVariantList &arguments)
{
    auto alert = std::make_unique<QVSystemAlert>();
    alert->setMessageText(QVLocalizedAlertString(table, name, QVAlertMessagePostfix, arguments));
    alert->setInformativeText(QVLocalizedAlertString(table, name, QVAlertInfoPostfix, arguments));
    for (const QString &postfix : {QVAlertButton1Postfix, QVAlertButton2Postfix, QVAlertButton3Postfix}) {
        const QString title = QVLocalizedAlertString(table, name, postfix, arguments);
        if (!title.isNull())
            alert->addButtonWithTitle(title);
    }
    return alert;
}

int QVRunLocalizedAlertWithName(const QString &table, const QString &name, const QVariantList &arguments)
{
    return QVLocalizedAlertWithName(table, name, arguments)->runModal();
}

void QVRunLocalizedAlertWithName(const QString &table, const QString &name, QWidget *window,
                                 std::function<void()> didEnd, const QVariantList &arguments)
{
    QVSystemAlert *alert = QVLocalizedAlertWithName(table, name, arguments).release();
    // The sheet outlives this call, so ownership was released above and the callback disposes of
    // the alert; deferred deletion keeps it alive during didEnd.
    alert->beginSheetModalForWindow(window, [alert, didEnd = std::move(didEnd)](int) {
        alert->deleteLater();
        if (didEnd)
            didEnd();
    });
}

} // namespace zinnor
