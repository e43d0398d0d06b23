#!/usr/bin/env swift
// The action's default script: Zinnor passes the argument (typed text or file
// paths) as the script's arguments and shows what it prints, one result a line.
for argument in CommandLine.arguments.dropFirst() {
    print(argument)
}
