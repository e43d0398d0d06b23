// One keyboard input source: on X11, one layout (XKB group) of the keyboard
// map, such as "us" or "de(nodeadkeys)". The main window switches to a
// preferred input source while it is shown, and the settings window offers the
// ASCII-capable ones in a menu; both get them from
// QVKeyboardInputSourceManager.
#pragma once

#include <QIcon>
#include <QString>
#include <memory>

namespace zinnor {

// What the system says about one input source, taken when the source was
// listed. Two records of the same source compare equal.
struct QVInputSourceRecord
{
    QString identifier; // the layout and its variant: "de(nodeadkeys)"
    QString localizedName; // the layout's description: "German (no dead keys)"
    bool asciiCapable = false;
    quint32 layoutIndex = 0; // the XKB group when it was listed

    bool operator==(const QVInputSourceRecord &other) const { return identifier == other.identifier; }
};
using QVInputSourceRef = std::shared_ptr<const QVInputSourceRecord>;

class QVKeyboardInputSource
{
public:
    // The wrapper of an input source; null when none is given.
    static std::shared_ptr<QVKeyboardInputSource> keyboardInputSourceWithInputSourceRef(QVInputSourceRef inputSource);
    explicit QVKeyboardInputSource(QVInputSourceRef inputSource);

    const QVInputSourceRef &inputSource() const { return m_inputSource; }
    QString identifier() const { return m_inputSource->identifier; }
    QString localizedName() const { return m_inputSource->localizedName; }
    // The input source's icon; X11 layouts have none, so it is null.
    QIcon icon() const;
    bool isASCIICapable() const { return m_inputSource->asciiCapable; }

    // True for the same object; false for null; otherwise whether both wrap
    // the same input source.
    bool isEqualToKeyboardInputSource(const QVKeyboardInputSource *other) const;
    bool operator==(const QVKeyboardInputSource &other) const { return isEqualToKeyboardInputSource(&other); }
    size_t hash() const;
    // "<QVKeyboardInputSource: 0x…> inputSource: <identifier>"
    QString description() const;

private:
    QVInputSourceRef m_inputSource;
};

inline size_t qHash(const QVKeyboardInputSource &source, size_t seed = 0)
{
    return source.hash() ^ seed;
}

} // namespace zinnor
