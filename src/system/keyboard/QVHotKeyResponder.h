// What receives a global hot key's press, repeat and release: the main
// window's controller for the activation hot key, the clipboard history for
// its own. Each operation is optional (the default does nothing); responders
// tell their hot keys apart by QVHotKey::identifier().
//
// Hot keys hold their responder weakly: a responder that is destroyed simply
// stops receiving, while its hot keys stay registered until removed.
#pragma once

#include <memory>

namespace zinnor {

class QVHotKey;

class QVHotKeyResponder
{
public:
    QVHotKeyResponder() = default;
    // A copy is another responder, with a life of its own.
    QVHotKeyResponder(const QVHotKeyResponder &) { }
    QVHotKeyResponder &operator=(const QVHotKeyResponder &) { return *this; }
    virtual ~QVHotKeyResponder() = default;

    virtual void hotKeyDown(QVHotKey &) { }
    virtual void hotKeyRepeat(QVHotKey &) { }
    virtual void hotKeyUp(QVHotKey &) { }

private:
    friend class QVHotKey;
    // The token that weak references watch; it dies with the responder.
    std::shared_ptr<QVHotKeyResponder *> m_lifetime = std::make_shared<QVHotKeyResponder *>(this);
};

} // namespace zinnor
