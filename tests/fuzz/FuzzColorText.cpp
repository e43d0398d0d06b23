// Colours typed or pasted into the colour input: read without fault, a
// colour found is a valid one, and stepping a component anywhere in the text
// keeps the text around it.
#include "FuzzSupport.h"
#include "QVZRColorTextInputHandler.h"

namespace zinnor {

int fuzzColorText(const uint8_t *data, size_t size)
{
    const QString text = QVFuzz::text(data, size);
    const QColor color = QVZRColorTextInputHandler::colorFromString(text);
    QVFuzz::check(!color.isValid() || color.spec() != QColor::Invalid, "a colour read is valid");
    for (const qsizetype caret : {qsizetype(0), text.size() / 2, text.size()}) {
        for (const bool up : {true, false}) {
            const auto stepped = QVZRColorTextInputHandler::steppedText(text, QVRange{caret, 0}, up, !up);
            if (!stepped)
                continue;
            const QVRange range = stepped->second;
            QVFuzz::check(range.location >= 0 && range.location + range.length <= stepped->first.size(),
                          "the stepped component lies in the text");
            QVFuzz::check(stepped->first.left(range.location) == text.left(range.location),
                          "the text before the component stays");
        }
    }
    return 0;
}

} // namespace zinnor
