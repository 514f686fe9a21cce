#!/bin/sh
# Every literal text that the configuration tool, the data-log tool, their shared window kit and
# the link they are built with hand to the message catalog has a Chinese entry; the missing ones
# are listed. Texts kept in tables and translated where they are shown are marked with wxTRANSLATE
# and count too, and so does every branch of a conditional handed to the catalog (xgettext takes
# only one of them).
# Usage: check_catalog.sh <source folder> <catalog .po>
set -eu
src=$1
po=$2
pot=$(mktemp)
branches=$(mktemp --suffix=.cpp)
trap 'rm -f "$pot" "$branches"' EXIT
cd "$src"
files=$(find cfgtool dlogtool gui link -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
# The literals of a marked argument that holds a "?": each becomes a marked text of its own.
# shellcheck disable=SC2086
perl -0777 -ne '
    my $text = $_;
    my $lit = qr/"(?:[^"\\\n]|\\.)*"/;
    # Drop comments, keeping literals whole.
    $text =~ s{($lit)|//[^\n]*|/\*.*?\*/}{defined $1 ? $1 : " "}gse;
    while ($text =~ /(?<![A-Za-z0-9_])(wxGetTranslation|wxTRANSLATE|Tr|T|_|Text|VariantText)\s*\(/g) {
        my ($start, $depth, $i) = (pos($text), 1, pos($text));
        while ($i < length($text) && $depth > 0) {
            my $rest = substr($text, $i);
            if ($rest =~ /^($lit)/) { $i += length($1); next; }
            my $c = substr($text, $i, 1);
            $depth++ if $c eq "(";
            $depth-- if $c eq ")";
            $i++;
        }
        my $arg = substr($text, $start, $i - $start - 1);
        (my $bare = $arg) =~ s/$lit//g;
        next unless $bare =~ /\?/;
        while ($arg =~ /((?:$lit\s*)+)/g) { print "wxTRANSLATE($1);\n"; }
    }
' $files >"$branches"
# shellcheck disable=SC2086
xgettext -C --from-code=UTF-8 --keyword=wxGetTranslation --keyword=wxTRANSLATE --keyword=Tr --keyword=T \
    --keyword=_ --keyword=Text --keyword=VariantText:2 -o "$pot" $files "$branches"
missing=$(msgcmp "$po" "$pot" 2>&1 | sed -n 's/^.*:\([0-9]*\): this message is used but not defined.*$/\1/p')
[ -z "$missing" ] && exit 0
echo "Texts handed to the catalog without a Chinese entry in $po:"
# msgcmp names the line of each entry's msgstr; the msgid is the block before it.
echo "$missing" | awk 'NR == FNR { want[$1] = 1; next }
    /^msgid/ { id = $0; inid = 1; next }
    inid && /^"/ { id = id " " $0; next }
    { inid = 0 }
    FNR in want { print "  " id }' - "$pot"
exit 1
