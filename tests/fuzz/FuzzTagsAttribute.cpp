// The tags attribute of files, as other programs leave it: the names read
// are trimmed, non-empty and distinct, and when all of them can be stored
// they are written and read back the same (also through a real file's
// attribute where the scratch folder keeps user attributes); names read with
// their own bytes go back byte for byte.
#include "FuzzSupport.h"
#include "QVTagsAttribute.h"

#include <QSet>

namespace zinnor {

int fuzzTagsAttribute(const uint8_t *data, size_t size)
{
    const QByteArray value = QVFuzz::bytes(data, size);
    const QStringList names = QVTagNamesFromAttributeValue(value);
    QSet<QString> seen;
    bool storable = true;
    for (const QString &name : names) {
        QVFuzz::check(!name.isEmpty() && name == name.trimmed(), "a tag name is trimmed and not empty");
        QVFuzz::check(!seen.contains(name), "a tag name is read once");
        seen.insert(name);
        storable = storable && QVIsStorableTagName(name);
    }
    QVFuzz::check(storable, "a name read from a value can be stored again");
    QVFuzz::check(QVTagNamesFromAttributeValue(QVAttributeValueFromTagNames(names)) == names,
                  "written names read back the same");

    // Read for a change, every tag keeps its bytes: written back, the names
    // read the same, and each shows as the names read for showing.
    const QStringList kept = QVTagNamesFromAttributeValue(value, QVTagNameBytes::Kept);
    QVFuzz::check(QVTagNamesFromAttributeValue(QVAttributeValueFromTagNames(kept), QVTagNameBytes::Kept) == kept,
                  "kept names written back read the same");
    for (const QString &name : kept) {
        QVFuzz::check(QVIsStorableTagName(name), "a kept name can be stored again");
        QVFuzz::check(names.contains(QVDisplayTagName(name)), "a kept name shows as a name read for showing");
    }

    const QString path = QVFuzz::scratchPath(QStringLiteral("tagged"));
    if (size <= size_t(QVTagsAttributeMaximumSize) && QVFuzz::writeFile(path, QByteArray())
        && QVWriteTagNames(path, names)) {
        QStringList again;
        QVFuzz::check(QVReadTagNames(path, &again) && again == names, "stored names read back the same");
    }
    return 0;
}

} // namespace zinnor
