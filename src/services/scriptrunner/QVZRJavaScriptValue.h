// The value bridge between a script's engine and the helper: raising errors
// in the calling script, tests on values, the display text of an exception
// and the enumeration of an object's properties. Everything here runs on the
// thread of the engine it is given, inside a call from script code.
#pragma once

#include <QJSEngine>
#include <QJSValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace zinnor {

// The file name of the code the helper evaluates itself, which errors never
// name as where they happened.
inline const QString QVZRJavaScriptHelperFileName = QStringLiteral("zinnor:helper");

// Makes a new Error whose message is the text, sets it as the engine's
// current exception (thrown in the script when the call returns to it) and
// returns it. The text is never read as a format.
QJSValue QVZRSetExceptionWithNewErrorFromMessage(QJSEngine *engine, const QString &message);

// The number of arguments a call from script code passed (its "arguments"
// object's length).
quint32 QVZRJavaScriptArgumentCount(const QJSValue &arguments);

bool QVZRJavaScriptIsFunction(const QJSValue &value);
bool QVZRJavaScriptIsArray(const QJSValue &value);
bool QVZRJavaScriptIsDate(const QJSValue &value);
// True when the value is an instance of the engine's global of that name.
bool QVZRJavaScriptIsInstanceOfConstructor(QJSEngine *engine, const QJSValue &value, const QString &name);

// Null for undefined, else the value as a string (null gives "null").
QString QVZRJavaScriptToStringIfNotUndefined(const QJSValue &value);

// "<value> (line <n>)" when the exception has a line number, else its
// string form ("Error: message" for an Error).
QString QVZRJavaScriptExceptionDisplayString(const QJSValue &exception);

// The names of the value's enumerable properties in the engine's order (a
// primitive through its wrapper object); empty and *isNull set for
// undefined and null.
QStringList QVZRJavaScriptPropertyNames(QJSEngine *engine, const QJSValue &value, bool *isNull = nullptr);

// Calls the block with each enumerable property's name and value until it
// sets stop. A property whose reading raises is skipped after the log line
// "Exception while enumerating over object: <display string>".
void QVZRJavaScriptEnumerateProperties(QJSEngine *engine, const QJSValue &object,
                                       const std::function<void(const QString &, const QJSValue &, bool *stop)> &block);

// The engine's own conversion of an object to a property-list value: what
// a property list cannot hold (undefined, null, functions, other wrapped
// objects) is dropped; data objects become bytes; dates stay dates. A value
// nested deeper than the limit is cut there.
QVariant QVZRJavaScriptToPropertyListValue(QJSEngine *engine, const QJSValue &value, int depth = 0);

// A property-list value as a script value (strings, numbers, booleans,
// arrays, dictionaries to objects; bytes to data objects; dates to Date).
QJSValue QVZRJavaScriptFromPropertyListValue(QJSEngine *engine, const QVariant &value);

// Calls the function with this object and arguments; a thrown value ends up
// in *exception (and the result is undefined) instead of being confused
// with a returned one.
QJSValue QVZRJavaScriptCall(QJSEngine *engine, const QJSValue &function, const QJSValue &thisObject,
                            const QJSValueList &arguments, QJSValue *exception, bool *threw);

} // namespace zinnor
