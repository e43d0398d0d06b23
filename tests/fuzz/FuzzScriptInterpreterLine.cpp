// The "#!" line of an action's script: whatever its bytes, the line read
// ends before the first line feed, and an interpreter found has a program.
#include "FuzzSupport.h"
#include "QVZRScriptInterpreter.h"

namespace zinnor {

int fuzzScriptInterpreterLine(const uint8_t *data, size_t size)
{
    const QByteArray head = QVFuzz::bytes(data, size);
    const std::optional<QString> line = QVZRScriptInterpreter::interpreterLineOfData(head);
    if (line)
        QVFuzz::check(!line->contains(u'\n'), "the interpreter line ends at the line feed");
    for (const char *type : {"py", "sh", "txt"}) {
        const auto interpreter = QVZRScriptInterpreter::interpreterForLine(line, QString::fromLatin1(type));
        if (interpreter)
            QVFuzz::check(!interpreter->program.isEmpty() && !interpreter->program.contains(u' '),
                          "an interpreter is one program and its arguments");
    }
    return 0;
}

} // namespace zinnor
