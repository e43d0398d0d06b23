// Alerts built by name, so that the whole text of an alert lives in a class's
// string table: the software updater shows its alerts this way, and any
// class with a table (a static localizationTable()) can build its own.
//
// The texts of the alert N are stored under five keys: "N_message" (the
// message), "N_info" (the informative text), "N_button1", "N_button2" and
// "N_button3" (the button titles, in this order; the first is the default
// button). Each stored text is a format (QVStringWithFormat: "%@", "%ld",
// "%1$@", "%%", …), and all five are filled from the same arguments.
//
// A missing or empty entry counts as absent: an absent message or
// informative text shows its key, an absent button title means no such
// button, and the buttons that exist keep their order (a table with only
// "N_button2" and "N_button3" gives two buttons, "N_button2" first).
//
// Main thread only.
#pragma once

#include "QVSystemAlert.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class QWidget;

namespace zinnor {

inline const QString QVAlertMessagePostfix = QStringLiteral("_message");
inline const QString QVAlertInfoPostfix = QStringLiteral("_info");
inline const QString QVAlertButton1Postfix = QStringLiteral("_button1");
inline const QString QVAlertButton2Postfix = QStringLiteral("_button2");
inline const QString QVAlertButton3Postfix = QStringLiteral("_button3");

// One text of the alert from the table: the entry under name + postfix,
// filled from the arguments; when it is absent, the key itself for the
// message and informative text, and null for anything else.
QString QVLocalizedAlertString(const QString &table, const QString &name, const QString &postfix,
                               const QVariantList &arguments = {});

// A new alert with the message, informative text and buttons of the name.
std::unique_ptr<QVSystemAlert> QVLocalizedAlertWithName(const QString &table, const QString &name,
                                                        const QVariantList &arguments = {});

// Builds the alert, runs it application-modally and answers its response.
int QVRunLocalizedAlertWithName(const QString &table, const QString &name, const QVariantList &arguments = {});

// Builds the alert and shows it modal for the window without waiting; when
// it ends, didEnd (when given) is called without saying which button ended
// it, and the alert is deleted.
void QVRunLocalizedAlertWithName(const QString &table, const QString &name, QWidget *window,
                                 std::function<void()> didEnd, const QVariantList &arguments = {});

// The same from the table of a class (its static localizationTable()).
template<class T>
QString QVLocalizedAlertString(const QString &name, const QString &postfix, const QVariantList &arguments = {})
{
    return QVLocalizedAlertString(T::localizationTable(), name, postfix, arguments);
}

template<class T>
std::unique_ptr<QVSystemAlert> QVLocalizedAlertWithName(const QString &name, const QVariantList &arguments = {})
{
    return QVLocalizedAlertWithName(T::localizationTable(), name, arguments);
}

template<class T> int QVRunLocalizedAlertWithName(const QString &name, const QVariantList &arguments = {})
{
    return QVRunLocalizedAlertWithName(T::localizationTable(), name, arguments);
}

template<class T>
void QVRunLocalizedAlertWithName(const QString &name, QWidget *window, std::function<void()> didEnd,
                                 const QVariantList &arguments = {})
{
    QVRunLocalizedAlertWithName(T::localizationTable(), name, window, std::move(didEnd), arguments);
}

} // namespace zinnor
