#!/bin/sh
# The action's actionURL script: Zinnor passes the argument (typed text or file
# paths) as the script's arguments and shows what it prints, one result a line.
for argument in "$@"; do
    printf '%s\n' "$argument"
done
