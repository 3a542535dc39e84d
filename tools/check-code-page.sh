#!/usr/bin/env bash
# Fails when a string or character literal in src/ holds a character beyond ASCII without
# going through the code page conversion ("..."_cp): such a literal would reach the screen
# as UTF-8 bytes. Comments are left out; a literal may hold escaped quotes. The table of
# texts (src/host/texts_table.h) is left out too: all of it is turned into the code page
# at compile time by src/host/texts.cpp.
set -eu
cd "$1"
mapfile -t files < <(find src \( -name '*.cpp' -o -name '*.h' \) ! -path src/host/texts_table.h | sort)
exec perl -e '
  my $status = 0;
  for my $file (@ARGV) {
    open(my $in, "<", $file) or die "$file: $!";
    local $/;
    my $text = <$in>;
    close $in;
    my $line = 1;
    # One token at a time: comments, literals (with the suffix after them), other text.
    while ($text =~ m{\G(//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"(\w*)|\x27(?:[^\x27\\\n]|\\.)*\x27(\w*)|[^/"\x27]+|.)}gs) {
      my ($token, $suffix) = ($1, defined $2 ? $2 : (defined $3 ? $3 : ""));
      if ($token =~ /^["\x27]/ && $token =~ /[^\x00-\x7F]/ && $suffix ne "_cp") {
        print "$file:$line: a literal beyond ASCII without _cp: $token\n";
        $status = 1;
      }
      $line += ($token =~ tr/\n//);
    }
  }
  print "every literal beyond ASCII goes through the code page conversion\n" if $status == 0;
  exit $status;
' "${files[@]}"
