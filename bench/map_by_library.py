#!/usr/bin/env python3
"""What the Windows program file is made of: the sizes of the input sections
that a GNU ld link map places in the file, summed by the library (or object
file) they come from.  Sections not in the file (.bss, .tls, debugging
information) and the discarded ones are left out, so the total is close to
the file's size.

    python3 bench/map_by_library.py zorvadin.map [ROWS]

Make the map with a link of the program like the Windows stage's, plus
-Wl,-Map (see docs/performance.md).
"""
import collections
import pathlib
import re
import sys

# The map is read as the packaging reads it for NOTICE.txt.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / 'packaging' / 'windows'))
from link_map import placed  # noqa: E402


def library(source):
    archive = re.search(r'([^/]+\.a)\(', source)
    if archive:
        return archive.group(1)
    if 'objects-Release/' in source:
        # Objects that Qt's static libraries hand to the program to link whole
        # (resources, plugin registration).
        return 'Qt objects ' + source.split('objects-Release/')[1].split('/')[0]
    return source.split('/')[-1]


def sizes(lines):
    total = collections.Counter()
    for source, size in placed(lines):
        total[library(source)] += size
    return total


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    with open(sys.argv[1], errors='replace') as f:
        total = sizes(f)
    everything = sum(total.values())
    for name, size in total.most_common(rows):
        print(f'{size:>12,} bytes {size / everything:6.1%}  {name}')
    rest = everything - sum(size for _, size in total.most_common(rows))
    print(f'{rest:>12,} bytes {rest / everything:6.1%}  everything else')
    print(f'{everything:>12,} bytes          all')


if __name__ == '__main__':
    main()
