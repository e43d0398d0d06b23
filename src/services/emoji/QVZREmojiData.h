// The readers of the system's emoji data that Glimsett answers from:
// Unicode's emoji test file (the groups of emoji in their order, each with
// its English name) and the common locale data's annotation files (a name to
// be read aloud and search keywords per emoji) and character labels (the
// localized names of the emoji groups).
//
// The files come from the system's packages; a damaged line or element is
// skipped, never trusted: code points must be valid scalar values and every
// text is taken as it stands.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace zinnor {

namespace QVZREmojiData {

struct Emoji
{
    QString string;
    // The file's English name ("grinning face").
    QString name;
};

struct Group
{
    // "Smileys & Emotion".
    QString name;
    QList<Emoji> emojis;
};

// The groups of an emoji test file, in the file's order, with the
// fully-qualified emoji of each in the file's order; an emoji written with
// a skin-tone modifier is left out (the tones are applied by the caller).
QList<Group> parseEmojiTest(const QByteArray &data);

struct Annotation
{
    // The name to be read aloud ("tts"); null when the file gives none.
    QString name;
    // The keywords, each once, in the file's order; empty when none.
    QStringList keywords;
};

// Adds the annotations of a locale data annotation file (annotations or
// derived annotations) to the table, by emoji; an emoji the table already
// names or gives keywords keeps them (the caller reads the most specific
// file first). Inheritance marks ("↑↑↑") count as nothing.
void addAnnotations(const QByteArray &data, QHash<QString, Annotation> &table);

// The character labels of a locale's main data file ("animals_nature" →
// "Flora und Fauna").
QHash<QString, QString> parseCharacterLabels(const QByteArray &data);

} // namespace QVZREmojiData

} // namespace zinnor
