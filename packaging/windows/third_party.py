#!/usr/bin/env python3
"""The third-party parts of the Windows program file, for NOTICE.txt: each
part that the link put into zorvadin.exe, read from the linker's map (the
sections it placed in the file, as bench/map_by_library.py reads them),
with its licence and, in brackets, the library or library member that holds
it.  A part whose library the link left out is not named.

    third_party.py zorvadin.map OUTPUT
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / 'bench'))
import map_by_library  # noqa: E402

# Each part: its name and licence, the notice it asks for, and the library
# (or library member) of Qt or of the compiler's runtime that holds it.
PARTS = [
    ('HarfBuzz (Old MIT License)',
     'Copyright (C) the HarfBuzz authors: Behdad Esfahbod, Google, Red Hat, and others.',
     'libQt6BundledHarfbuzz.a'),
    ("libjpeg-turbo (IJG License, BSD 3-clause License, zlib License)",
     'This software is based in part on the work of the Independent JPEG Group.',
     'libQt6BundledLibjpeg.a'),
    ('libpng (PNG Reference Library License version 2)',
     'Copyright (C) 1995-2022 The PNG Reference Library Authors.',
     'libQt6BundledLibpng.a'),
    ('PCRE2 (BSD 3-clause License, with the PCRE2 exception)',
     'Copyright (C) 1997-2022 University of Cambridge.',
     'libQt6BundledPcre2.a'),
    ('zlib (zlib License)',
     'Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler.',
     'libQt6BundledZLIB.a'),
    ('FreeType (FreeType License)',
     'Portions of this software are copyright (C) The FreeType Project (www.freetype.org). All rights reserved.',
     'libQt6BundledFreetype.a'),
    ('The anti-aliasing rasterizer from FreeType 2 (FreeType License)',
     'Portions of this software are copyright (C) The FreeType Project (www.freetype.org). All rights reserved.',
     'libQt6Gui.a(qgrayraster.c.obj)'),
    ('double-conversion (BSD 3-clause License)',
     'Copyright 2006-2012 the V8 project authors. All rights reserved.',
     'libQt6Core.a(double-to-string.cc.obj)'),
    ('TinyCBOR (MIT License)',
     'Copyright (C) 2018 Intel Corporation.',
     'libQt6Core.a(qcborstreamreader.cpp.obj)'),
    ("Robert Penner's easing equations (BSD 3-clause License)",
     'Copyright (C) 2001 Robert Penner. All rights reserved.',
     'libQt6Core.a(qeasingcurve.cpp.obj)'),
    ('Secure Hash Algorithms SHA-384 and SHA-512, RFC 6234 (BSD 3-clause License)',
     'Copyright (C) 2011 IETF Trust and the persons identified as the document authors. All rights reserved.',
     'libQt6Core.a(qcryptographichash.cpp.obj)'),
    ('Unicode Common Locale Data Repository (Unicode License)',
     'Copyright (C) 1991-2022 Unicode, Inc. All rights reserved.',
     'libQt6Core.a(qlocale.cpp.obj)'),
    ('The smooth scaling algorithm of Imlib2 (Imlib2 License)',
     'Copyright (C) 2004 Carsten Haitzler, Daniel M. Duley and others.',
     'libQt6Gui.a(qimagescale.cpp.obj)'),
    ('WebGradients (MIT License)',
     'Copyright (C) 2017 itmeo.',
     'libQt6Gui.a(qbrush.cpp.obj)'),
    ('winpthreads, of the mingw-w64 runtime (MIT License)',
     'Copyright (c) 2011 mingw-w64 project.',
     'libpthread.a'),
]


def held(map_lines):
    """The libraries and library members that have bytes in the file."""
    found = set()
    for source, _ in map_by_library.placed(map_lines):
        member = re.search(r'([^/]+\.a)\(([^)]*)\)', source)
        if member:
            found.add(member.group(1))
            found.add(f'{member.group(1)}({member.group(2)})')
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], errors='replace') as f:
        found = held(f)
    lines = []
    for name, notice, holder in PARTS:
        if holder in found:
            lines += [f'- {name}:', f'  {notice}', f'  [{holder}]']
    pathlib.Path(sys.argv[2]).write_text('\n'.join(lines) + '\n', encoding='utf-8')


if __name__ == '__main__':
    main()
