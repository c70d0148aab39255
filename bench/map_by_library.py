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
import re
import sys


def library(source):
    archive = re.search(r'([^/]+\.a)\(', source)
    if archive:
        return archive.group(1)
    if 'objects-Release/' in source:
        # Objects that Qt's static libraries hand to the program to link whole
        # (resources, plugin registration).
        return 'Qt objects ' + source.split('objects-Release/')[1].split('/')[0]
    return source.split('/')[-1]


def placed(lines):
    """Each input section the map places in the file, as (source, size):
    the source is the object file, or the library and its member, as the
    map names it."""
    started = False
    pending = None
    for line in lines:
        if not started:
            started = line.startswith('Linker script and memory map')
            continue
        words = line.split()
        if line.startswith(' .') and len(words) == 1:
            pending = words[0]  # a long name: address and size on the next line
            continue
        if line.startswith(' .'):
            section, rest = words[0], words[1:]
        elif pending and line.startswith('                '):
            section, rest = pending, words
        else:
            pending = None
            continue
        pending = None
        if len(rest) < 3 or not rest[0].startswith('0x') or not rest[1].startswith('0x'):
            continue
        if section.startswith(('.debug', '.bss', '.tls')):
            continue
        size = int(rest[1], 16)
        if size:
            yield ' '.join(rest[2:]), size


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
