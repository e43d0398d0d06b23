#!/usr/bin/env ruby
# The action's suggestions script: Zinnor passes the argument (typed text or file
# paths) as the script's arguments and shows what it prints, one result a line.
ARGV.each do |argument|
  puts argument
end
