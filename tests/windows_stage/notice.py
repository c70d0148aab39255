#!/usr/bin/env python3
"""NOTICE.txt in the .zip against the program file it comes with: every
library or library member the notice names in brackets must have bytes in
the program file, and every bundled library of Qt (libQt6Bundled*.a) and
the mingw-w64 thread library that have bytes in it must be named.  What the
program file holds is read from the linker's map as the packaging reads it
(packaging/windows/link_map.py).

    notice.py ZIP LINK_MAP
"""
import pathlib
import re
import sys
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / 'packaging' / 'windows'))
import link_map  # noqa: E402

# Libraries that are third-party code as a whole, whenever the program file
# holds any of their bytes.
THIRD_PARTY_LIBRARY = re.compile(r'libQt6Bundled\w+\.a|libpthread\.a')


def main():
    zip_path, map_path = sys.argv[1], sys.argv[2]
    with zipfile.ZipFile(zip_path) as package:
        names = [name for name in package.namelist() if name.endswith('/NOTICE.txt')]
        if len(names) != 1:
            sys.exit(f'FAIL: {zip_path} holds {len(names)} NOTICE.txt, not one')
        notice = package.read(names[0]).decode('utf-8-sig')
    with open(map_path, errors='replace') as f:
        held = link_map.held(f)
    if not held:
        sys.exit(f'FAIL: {map_path} places nothing from a library in the program file')

    named = set(re.findall(r'^\s+\[([^\]\r\n]+)\]\s*$', notice, re.MULTILINE))
    failures = [f'NOTICE.txt names {name}, which the program file does not hold'
                for name in sorted(named - held)]
    named_libraries = {name.split('(')[0] for name in named}
    failures += [f'the program file holds {library}, which NOTICE.txt does not name'
                 for library in sorted(held)
                 if THIRD_PARTY_LIBRARY.fullmatch(library) and library not in named_libraries]
    for failure in failures:
        print('FAIL:', failure)
    print(f'NOTICE.txt names {len(named)} third-party parts, each held by the program file'
          if not failures else f'{len(failures)} problems')
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
