#!/usr/bin/env python3
# The action's default script: Zinnor passes the argument (typed text or file
# paths) as the script's arguments and shows what it prints, one result a line.
import sys

for argument in sys.argv[1:]:
    print(argument)
