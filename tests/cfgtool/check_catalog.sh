#!/bin/sh
# Every literal text that the configuration tool, the data-log tool and their shared window kit
# hand to the message catalog has a Chinese entry; the missing ones are listed. Texts kept in
# tables and translated where they are shown are marked with wxTRANSLATE and count too.
# Usage: check_catalog.sh <source folder> <catalog .po>
set -eu
src=$1
po=$2
pot=$(mktemp)
trap 'rm -f "$pot"' EXIT
cd "$src"
find cfgtool dlogtool gui -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
    xargs xgettext -C --from-code=UTF-8 --keyword=wxGetTranslation --keyword=wxTRANSLATE --keyword=Tr --keyword=T --keyword=_ -o "$pot"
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
