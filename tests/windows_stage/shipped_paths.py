#!/usr/bin/env python3
"""No folder of the build machine in anything the release hands out: the
program file, the NSIS installer and every file in it (the uninstaller
too), the MSI package and the files in its cabinet, the portable .zip and
its files, the Debian package and its files (the Linux program among them)
are read whole, in UTF-8 and in UTF-16LE, for each folder named with
--path (the build folders, the Qt in the cache) and for the builder's home,
its cache folder, /tmp and TMPDIR.
A find names the file, the folder and the offset; the folder as the end of
a Windows path ("C:/tmp", Qt's fallback for a temporary folder) is none of
the build machine's.  First, a small .zip with
a folder planted in UTF-16 in a compressed member must be found: a reader
that reads nothing fails there.

    shipped_paths.py RELEASE_FOLDER --path FOLDER [--path FOLDER]...
"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import zipfile


def unpacked(path, work):
    """The files inside a package, as (name, bytes), where it is one."""
    name = path.name
    if name.endswith('.zip'):
        with zipfile.ZipFile(path) as package:
            for member in package.namelist():
                if not member.endswith('/'):
                    yield f'{name}:{member}', package.read(member)
        return
    into = pathlib.Path(tempfile.mkdtemp(dir=work))
    if name.endswith('.msi'):
        command = ['msiextract', '-C', str(into), str(path)]
    elif name.endswith('.exe'):
        command = ['7zz', 'x', '-y', f'-o{into}', str(path)]
    elif name.endswith('.deb'):
        command = ['dpkg-deb', '-R', str(path), str(into)]
    else:
        return
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit(f'FAIL: {" ".join(command[:2])} could not unpack {name}: {result.stderr.decode(errors="replace")}')
    found = sorted(p for p in into.rglob('*') if p.is_file() and not p.is_symlink())
    if not found:
        sys.exit(f'FAIL: {name} unpacked to no files')
    for inner in found:
        yield f'{name}:{inner.relative_to(into)}', inner.read_bytes()


def finds(label, data, folders):
    """Each folder found in the data, but as part of a Windows path: Qt's
    own fallback "C:/tmp" is no folder of the build machine."""
    for folder in folders:
        for encoding in ('utf-8', 'utf-16-le'):
            needle = folder.encode(encoding)
            width = len('a'.encode(encoding))
            at = data.find(needle)
            while at >= 0:
                before = data[max(0, at - 2 * width):at].decode(encoding, errors='replace')
                if not re.fullmatch('[A-Za-z]:', before):
                    yield f'{label} holds {folder} ({encoding.upper()}) at offset {at}'
                    break
                at = data.find(needle, at + 1)


def scan(files, folders, work):
    problems, read = [], []
    for path in files:
        read.append(path.name)
        problems += finds(path.name, path.read_bytes(), folders)
        for label, data in unpacked(path, work):
            read.append(label)
            problems += finds(label, data, folders)
    return problems, read


def main():
    args = sys.argv[1:]
    if len(args) < 3 or args[1] != '--path':
        sys.exit(__doc__)
    release = pathlib.Path(args[0])
    folders = {args[i + 1] for i in range(1, len(args), 2) if args[i] == '--path'}
    home = os.environ.get('HOME', '')
    folders |= {home, os.environ.get('XDG_CACHE_HOME') or f'{home}/.cache', '/tmp', os.environ.get('TMPDIR', '')}
    folders = sorted({f.rstrip('/') for f in folders if f.strip('/')})
    with tempfile.TemporaryDirectory() as work:
        planted = pathlib.Path(work) / 'planted.zip'
        with zipfile.ZipFile(planted, 'w', zipfile.ZIP_DEFLATED) as package:
            package.writestr('a/b.txt', b'\0' * 100 + f'{folders[0]}/x'.encode('utf-16-le') + b'\0' * 100)
        problems, _ = scan([planted], folders, work)
        if not any(f'planted.zip:a/b.txt holds {folders[0]} (UTF-16-LE)' in p for p in problems):
            sys.exit(f'FAIL: {folders[0]}, planted in UTF-16 in a compressed .zip member, was not found')

        shipped = sorted(p for p in release.iterdir()
                         if p.suffix in ('.exe', '.msi', '.zip', '.deb'))
        if len(shipped) != 4:
            sys.exit(f'FAIL: {release} holds {[p.name for p in shipped]}, not the four packages')
        problems, read = scan(shipped, folders, work)
    for problem in problems:
        print('FAIL:', problem)
    print(f'read {len(read)} files for {", ".join(folders)}')
    for wanted in ('Uninstall.exe', 'zorvadin.exe', 'usr/bin/zorvadin'):
        if not any(name.endswith(wanted) for name in read if ':' in name):
            sys.exit(f'FAIL: no {wanted} was among the files read from the packages')
    sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
