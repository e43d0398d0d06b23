#!/bin/sh
# Without an argument: the Unix time now. A whole number of seconds: the date
# and time it stands for, here and in UTC. Any other text that date(1) reads
# as a date: its Unix time. The text is only ever an argument of date.
text=${1-}
if [ -z "$text" ]; then
    date +%s
    exit
fi
digits=${text#-}
case $digits in
'' | *[!0-9]*)
    date -d "$text" +%s
    ;;
*)
    date -d "@$text" '+%Y-%m-%d %H:%M:%S %Z'
    date -u -d "@$text" '+%Y-%m-%d %H:%M:%S UTC'
    ;;
esac
