// Automatic localization of windows, panels, views and menus built in code.
// Their texts are written in English and serve as keys into a string table
// (usually named after the window): once the objects exist, the window calls
// QVLocalizeObjectTree(root, table, bundle) once, and every user-visible
// text below the root is replaced by its translation, looked up through the
// localization layer (QVLocalizedStringFromTableInBundle). No widget calls
// any localization itself.
//
// The rules, the same for every text:
// - an empty text is left alone and never looked up;
// - a text is written back only when its translation differs, so a text
//   without an entry stays as designed;
// - each object is localized once per walk, even when it is reached twice
//   (an action in a menu and a tool bar, a menu and the action that opens
//   it share one title);
// - menus (and menu bars) first, then everything else.
//
// What is localized, children before the object's own texts:
// - every widget: its child widgets and actions (also those of action
//   groups), then tool tip, status tip, "What's This" text, accessible name
//   and description, and window title;
// - buttons: the text, except a tool button that shows only its icon (its
//   hidden text stays) or one that mirrors an action (the action is
//   localized); the menu of a push or tool button;
// - labels: the text; line edits: the text and the placeholder; plain and
//   rich text edits: the placeholder; group boxes: the title; spin boxes:
//   the special-value text, prefix and suffix; date and time edits: the
//   display format;
// - combo boxes: the placeholder; unless they show a model of their own,
//   every item text (each item is looked up; at the first item that is not
//   a text, e.g. a number, no item and not the edit text is touched); then
//   the edit text of an editable one;
// - tab widgets and tool boxes: each tab's or item's text and tool tip, then
//   its page; tab bars: each tab's text and tool tip;
// - table and tree widgets: the tool tip and text of each column header,
//   except headers that show an icon;
// - wizard pages: the title and subtitle;
// - menus: the title (the text of the action that opens the menu), then
//   each action; actions: the text, the tool tip and icon text when they
//   were set apart from the text (otherwise they follow it), status tip,
//   "What's This" text, then the submenu.
//
// A widget that rearranges itself after its texts change (the self-resizing
// boxes and buttons) localizes itself: the walk hands it the look-up through
// QVSelfLocalizing::localize() and does not descend into it.
//
// Main thread only, like all widgets.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace zinnor {

class QVBundle;

// The translation of one text.
using QVTextLookup = std::function<QString(const QString &text)>;
// The look-up in the table of the bundle (the resource bundle when null).
QVTextLookup QVTableTextLookup(const QString &table, const std::shared_ptr<QVBundle> &bundle);

// A widget that localizes itself and what is below it.
class QVSelfLocalizing
{
public:
    virtual ~QVSelfLocalizing() = default;
    virtual void localize(const QVTextLookup &lookup) = 0;
};

// Localizes the root and everything below it from the table of the bundle
// (the resource bundle when null).
void QVLocalizeObjectTree(QObject *root, const QString &table, const std::shared_ptr<QVBundle> &bundle = nullptr);
// The same through any look-up.
void QVLocalizeObjectTree(QObject *root, const QVTextLookup &lookup);
// The same, with the root localized by the plain rules even when it
// localizes itself (what such a widget's localize() builds on).
void QVLocalizeObjectPlainly(QObject *root, const QVTextLookup &lookup);

// Localizes several top-level objects: the menus among them first, in
// order, then the others, in order.
void QVLocalizeTopLevelObjects(const QList<QObject *> &objects, const QString &table,
                               const std::shared_ptr<QVBundle> &bundle = nullptr);
void QVLocalizeTopLevelObjects(const QList<QObject *> &objects, const QVTextLookup &lookup);

} // namespace zinnor
