// Lists, finds and selects the keyboard input sources: the layouts of the X11
// keyboard map. The main window switches to the user's preferred source while
// it is shown and back afterwards; the settings window offers the ASCII-capable
// sources in a menu.
//
// Without an X11 display there are no input sources: the lists are empty, the
// current source is null and selecting fails. A change of the selected source
// is told by QVX11Keyboard::announcements().
#pragma once

#include "QVKeyboardInputSource.h"
#include "QVSingleton.h"

#include <QList>
#include <QVariantMap>

namespace zinnor {

// Property names for keyboardInputSourcesHavingProperties().
inline const QString QVInputSourcePropertyInputSourceID = QStringLiteral("InputSourceID"); // string
inline const QString QVInputSourcePropertyLocalizedName = QStringLiteral("LocalizedName"); // string
inline const QString QVInputSourcePropertyIsASCIICapable = QStringLiteral("InputSourceIsASCIICapable"); // bool

class QVKeyboardInputSourceManager : public QVShared<QVKeyboardInputSourceManager>
{
public:
    using SourceList = QList<std::shared_ptr<QVKeyboardInputSource>>;

    // The source the keyboard types with now, or null.
    std::shared_ptr<QVKeyboardInputSource> currentKeyboardInputSource() const;
    // The sources that type the Latin letters a–z; empty (never null) when none.
    SourceList ASCIICapableKeyboardInputSources() const;
    // The enabled sources (the layouts of the keyboard map) whose properties
    // equal every given one; unknown property names match nothing.
    SourceList keyboardInputSourcesHavingProperties(const QVariantMap &properties) const;
    // The first enabled source with the identifier, or null.
    std::shared_ptr<QVKeyboardInputSource> keyboardInputSourceWithIdentifier(const QString &identifier) const;
    // Locks the keyboard to the source's layout; true when the display accepted it.
    bool selectKeyboardInputSource(const QVKeyboardInputSource &source);

private:
    friend class QVShared<QVKeyboardInputSourceManager>;
    QVKeyboardInputSourceManager() = default;

    // Every layout of the keyboard map, in group order.
    QList<QVInputSourceRef> enabledInputSources() const;
};

} // namespace zinnor
