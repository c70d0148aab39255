"""Reading a GNU ld link map: the input sections it places in the output
file, and the libraries and library members that have bytes in it.  Used by
third_party.py for NOTICE.txt, by its check and by bench/map_by_library.py.
"""
import re


def placed(lines):
    """Each input section the map places in the file, as (source, size):
    the source is the object file, or the library and its member, as the
    map names it.  Sections not in the file (.bss, .tls, debugging
    information) and the discarded ones are left out."""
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


def held(lines):
    """The libraries and the library members ("libQt6Gui.a(qregion.cpp.obj)")
    that have bytes in the file."""
    found = set()
    for source, _ in placed(lines):
        member = re.search(r'([^/]+\.a)\(([^)]*)\)', source)
        if member:
            found.add(member.group(1))
            found.add(f'{member.group(1)}({member.group(2)})')
    return found
