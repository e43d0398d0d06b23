#!/bin/sh
# Counts the characters, words and lines of the text given as the argument,
# one result line each. The text is only ever data: it goes to wc and awk
# on their standard input.
text=${1-}
characters=$(printf '%s' "$text" | wc -m)
words=$(printf '%s' "$text" | wc -w)
# A last line without a line break counts too.
lines=$(printf '%s' "$text" | awk 'END { print NR }')
plural() {
    if [ "$1" -eq 1 ]; then printf '%s %s\n' "$1" "$2"; else printf '%s %ss\n' "$1" "$2"; fi
}
plural "$characters" character
plural "$words" word
plural "$lines" line
