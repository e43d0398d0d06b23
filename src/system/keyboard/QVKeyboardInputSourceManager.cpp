/*
 * Builds the list of input sources afresh from the shared X11 keyboard on each request, and
 * answers lookups by filtering that list. No list is kept between calls, so a source handed out
 * earlier may carry an outdated group index; selecting therefore finds it again by identifier
 * before locking. Each path starts from the shared keyboard, and its absence ends in an empty
 * list, null or false.
 */
#include "QVKeyboardInputSourceManager.h"

#include "QVX11Keyboard.h"

#include <xkbcommon/xkbcommon.h>

#include <bitset>

namespace zinnor {

namespace {

// A layout is ASCII-capable when its keys type every letter a–z without
// modifiers, as Latin layouts do and Cyrillic or Greek ones do not.
bool typesLatinLetters(xkb_keymap *keymap, xkb_layout_index_t layout)
{
    // One bit per letter, "a" at bit 0 and "z" at bit 25, so the order of the keys doesn't matter
    // and a letter found on two keys counts once.
    std::bitset<26> letters;
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= last; ++key) {
        const xkb_keysym_t *symbols = nullptr;
        // Level 0 is what the key types without Shift. A key may give no symbols, which skips the
        // inner loop, or several, which are all looked at.
        const int count = xkb_keymap_key_get_syms_by_level(keymap, key, layout, 0, &symbols);
        for (int i = 0; i < count; ++i) {
            if (symbols[i] >= XKB_KEY_a && symbols[i] <= XKB_KEY_z)
                letters.set(symbols[i] - XKB_KEY_a);
        }
    }
    return letters.all();
}

} // namespace

QList<QVInputSourceRef> QVKeyboardInputSourceManager::enabledInputSources() const
{
    QList<QVInputSourceRef> sources;
    QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    if (!keyboard)
        return sources;
    const QList<QVX11Keyboard::Layout> layouts = keyboard->layouts();
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        auto record = std::make_shared<QVInputSourceRecord>();
        record->identifier = layouts.at(i).identifier;
        record->localizedName = layouts.at(i).name;
        // The position in the list serves as the XKB group, so no layout may be skipped or
        // reordered here: the current source is looked up by this position and selecting locks it.
        record->layoutIndex = quint32(i);
        record->asciiCapable = typesLatinLetters(keyboard->keymap(), xkb_layout_index_t(i));
        sources << record;
    }
    return sources;
}

std::shared_ptr<QVKeyboardInputSource> QVKeyboardInputSourceManager::currentKeyboardInputSource() const
{
    QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    if (!keyboard)
        return nullptr;
    const QList<QVInputSourceRef> sources = enabledInputSources();
    const quint32 current = keyboard->currentLayout();
    // Also covers an empty list: with two sources, groups 0 and 1 pass and 2 gives null.
    if (current >= quint32(sources.size()))
        return nullptr;
    return QVKeyboardInputSource::keyboardInputSourceWithInputSourceRef(sources.at(qsizetype(current)));
}

QVKeyboardInputSourceManager::SourceList QVKeyboardInputSourceManager::ASCIICapableKeyboardInputSources() const
{
    return keyboardInputSourcesHavingProperties({{QVInputSourcePropertyIsASCIICapable, true}});
}

QVKeyboardInputSourceManager::SourceList
QVKeyboardInputSourceManager::keyboardInputSourcesHavingProperties(const QVariantMap &properties) const
{
    // Every given property must match, so an empty map lets all sources through.
    auto matches = [&properties](const QVInputSourceRecord &record) {
        for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
            if (it.key() == QVInputSourcePropertyInputSourceID) {
                if (it.value().toString() != record.identifier)
                    return false;
            } else if (it.key() == QVInputSourcePropertyLocalizedName) {
                if (it.value().toString() != record.localizedName)
                    return false;
            } else if (it.key() == QVInputSourcePropertyIsASCIICapable) {
                if (it.value().toBool() != record.asciiCapable)
                    return false;
            } else {
                return false;
            }
        }
        return true;
    };
    SourceList result;
    for (const QVInputSourceRef &record : enabledInputSources()) {
        if (matches(*record))
            result << QVKeyboardInputSource::keyboardInputSourceWithInputSourceRef(record);
    }
    return result;
}

std::shared_ptr<QVKeyboardInputSource>
QVKeyboardInputSourceManager::keyboardInputSourceWithIdentifier(const QString &identifier) const
{
    const SourceList sources = keyboardInputSourcesHavingProperties({{QVInputSourcePropertyInputSourceID, identifier}});
    return sources.isEmpty() ? nullptr : sources.first();
}

bool QVKeyboardInputSourceManager::selectKeyboardInputSource(const QVKeyboardInputSource &source)
{
    QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    if (!keyboard)
        return false;
    // The layout may have moved to another group since the source was listed.
    for (const QVInputSourceRef &record : enabledInputSources()) {
        // Compares identifiers only, then locks the index of the fresh record, not the caller's: a
        // source listed as group 1 that is now group 0 locks 0.
        if (*record == *source.inputSource())
            return keyboard->lockLayout(record->layoutIndex);
    }
    // The source's layout is no longer in the keyboard map, so the current layout is left as it
    // is.
    return false;
}

} // namespace zinnor
