#!/usr/bin/env python3
"""The third-party parts of the Windows program file, for NOTICE.txt: each
part that the link put into zorvadin.exe, with its licence and copyright
lines as its authors give them, and, in brackets, the libraries and library
members that hold it.

What the file holds is read from the linker's map (link_map.py).  Qt's parts
come from the Qt source's own qt_attribution.json files, kept beside the
built Qt by tools/windows.sh in attribution/ with objects.txt, which names
for each member of Qt's libraries the attributed source files it was
compiled from: a part is held when a member in the map was compiled from
one of its files, or from a source file in its folder for a part that names
none (a header counts only where the part names it).
The thread library of the mingw-w64 runtime, which every program file
holds, comes from Debian's copyright file of mingw-w64.  A part whose code
the link left out is not named.

    third_party.py zorvadin.map QT_ATTRIBUTION_FOLDER MINGW_COPYRIGHT OUTPUT

tools/windows.sh keeps that folder once Qt is built, from Qt's source, its
build folder and what ninja recorded of each object's headers
(`ninja -t deps`):

    third_party.py --keep QT_SOURCE QT_BUILD DEPS QT_ATTRIBUTION_FOLDER
"""
import json
import os
import pathlib
import re
import shutil
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import link_map  # noqa: E402

# Qt's generated tables whose attribution names the file they were made
# from, which no object includes.
GENERATED = {'src/gui/painting/webgradients.cpp': 'util/gradientgen/webgradients.css'}
# Where a library of the compiler's runtime comes from, in Debian's
# copyright file of mingw-w64 (its "Files:" paragraph), and its name here.
RUNTIME = [('libpthread.a', 'mingw-w64-libraries/winpthreads/*', 'winpthreads, of the mingw-w64 runtime')]
LICENCE_NAMES = {'expat': 'MIT License'}


def lines_of(text):
    if isinstance(text, list):
        text = '\n'.join(text)
    return [line.strip() for line in text.splitlines() if line.strip()]


def qt_parts(attribution):
    """Each part of Qt's attribution files: (name, licence, copyright lines,
    the source paths it covers), in the files' order."""
    source = attribution / 'source'
    for file in sorted(source.rglob('qt_attribution.json')):
        folder = file.parent.relative_to(source)
        entries = json.loads(file.read_text(encoding='utf-8'), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            names = [n for n in re.split(r'[,\s]+', entry.get('Files', '').strip()) if n]
            paths = [os.path.normpath(folder / n) for n in names or [entry.get('Path', '')]]
            copyright_lines = lines_of(entry.get('Copyright', ''))
            if not copyright_lines and entry.get('CopyrightFile'):
                copyright_file = file.parent / entry['CopyrightFile']
                if not copyright_file.is_file():
                    sys.exit(f'{file} names {entry["CopyrightFile"]}, which is not kept beside it')
                copyright_lines = lines_of(copyright_file.read_text(encoding='utf-8', errors='replace'))
            if not copyright_lines:
                sys.exit(f'{file}: the part "{entry.get("Name")}" has no copyright lines')
            licence = entry.get('License') or entry.get('LicenseId') or 'see the Qt source'
            yield entry.get('Name', entry.get('Id', '?')), licence, copyright_lines, paths


def compiled_from(attribution):
    """Each library member of Qt: the attributed source files it was compiled from."""
    table = {}
    for line in (attribution / 'objects.txt').read_text(encoding='utf-8').splitlines():
        member, *paths = line.split('\t')
        table[member] = {GENERATED.get(path, path) for path in paths}
    return table


def covers(paths, path):
    return any(path == p or path.startswith(p + '/') for p in paths)


HEADER = re.compile(r'.*\.(h|hh|hpp|hxx)$')


def compiled_into(paths, path):
    """Whether code of a part's paths went into an object that was compiled
    from `path`: a header counts only where the part names it (the headers
    of a folder are included everywhere), a source or an included source
    file wherever it lies in the part's files or folders."""
    if HEADER.fullmatch(path):
        return path in paths
    return covers(paths, path)


def holders(members):
    """The brackets naming where a part is: the bundled library of Qt that
    holds it, as a whole (the members of Qt's own libraries that include its
    headers are left unnamed then), else each member, or a library as a
    whole where more than three of its members hold the part."""
    bundled = {m.split('(')[0] for m in members if m.startswith('libQt6Bundled')}
    if bundled:
        return sorted(bundled)
    by_library = {}
    for member in members:
        by_library.setdefault(member.split('(')[0], []).append(member)
    named = []
    for library, held in by_library.items():
        named += [library] if len(held) > 3 else held
    return sorted(named)


def runtime_part(copyright_file, files):
    """The copyright lines and licence of a "Files:" paragraph of a Debian
    copyright file."""
    text = pathlib.Path(copyright_file).read_text(encoding='utf-8')
    for paragraph in re.split(r'\n\s*\n', text):
        fields = re.findall(r'^(\S[^:\n]*):[ \t]*(.*(?:\n[ \t]+.*)*)', paragraph, re.MULTILINE)
        fields = {key: value for key, value in fields}
        if files in fields.get('Files', '').split():
            copyright_lines = [f'Copyright (C) {line}' for line in lines_of(fields.get('Copyright', ''))]
            licence = fields.get('License', '').splitlines()[0].strip()
            return copyright_lines, LICENCE_NAMES.get(licence, licence)
    sys.exit(f'{copyright_file} has no paragraph for {files}')


def keep(source, build, deps, into):
    """Copies every qt_attribution.json of Qt's source into `into`/source, in
    its own folder, with the licence and copyright files it names, and
    writes `into`/objects.txt: for each member of Qt's static libraries, as
    build.ninja links them, the attributed source files (its source and the
    headers it included, as ninja recorded them) it was compiled from."""
    attributed = set(GENERATED)
    for file in sorted(source.rglob('qt_attribution.json')):
        folder = file.parent.relative_to(source)
        kept = into / 'source' / folder
        kept.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(file, kept / file.name)
        entries = json.loads(file.read_text(encoding='utf-8'), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            names = [n for n in re.split(r'[,\s]+', entry.get('Files', '').strip()) if n]
            attributed.update(os.path.normpath(folder / n) for n in names or [entry.get('Path', '')])
            for key in ('LicenseFile', 'CopyrightFile'):
                if entry.get(key) and (file.parent / entry[key]).is_file():
                    (kept / entry[key]).parent.mkdir(parents=True, exist_ok=True)
                    shutil.copyfile(file.parent / entry[key], kept / entry[key])
    member = {}
    for line in (build / 'build.ninja').read_text(encoding='utf-8').splitlines():
        found = re.match(r'build (\S+\.a): \w*STATIC_LIBRARY_LINKER\S* (.*?)(?: \||$)', line)
        if found:
            library = found.group(1).split('/')[-1]
            for obj in found.group(2).split():
                member[obj] = f'{library}({obj.split("/")[-1]})'
    rows = {}
    current = None
    for line in deps.read_text(encoding='utf-8').splitlines():
        if line and not line.startswith(' '):
            current = member.get(line.split(':')[0])
        elif current and line.strip():
            path = os.path.relpath(os.path.normpath(build / line.strip()), source)
            if not path.startswith('..') and covers(attributed, path):
                rows.setdefault(current, set()).add(path)
    if not rows:
        sys.exit(f'{deps} names no attributed source of a library member')
    with open(into / 'objects.txt', 'w', encoding='utf-8') as out:
        for name in sorted(rows):
            out.write('\t'.join([name] + sorted(rows[name])) + '\n')


def main():
    if len(sys.argv) == 6 and sys.argv[1] == '--keep':
        keep(*(pathlib.Path(p) for p in sys.argv[2:]))
        return
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    map_path, attribution, runtime_copyright, output = sys.argv[1:]
    attribution = pathlib.Path(attribution)
    with open(map_path, errors='replace') as f:
        held = link_map.held(f)
    if not held:
        sys.exit(f'{map_path} places nothing from a library in the program file')
    members = {m: paths for m, paths in compiled_from(attribution).items() if m in held}
    lines = []
    for name, licence, copyright_lines, paths in qt_parts(attribution):
        holding = [m for m, compiled in members.items() if any(compiled_into(paths, p) for p in compiled)]
        if holding:
            lines += [f'- {name} ({licence}):'] + [f'  {line}' for line in copyright_lines]
            lines += [f'  [{where}]' for where in holders(holding)]
    for library, files, name in RUNTIME:
        if library in held:
            copyright_lines, licence = runtime_part(runtime_copyright, files)
            lines += [f'- {name} ({licence}):'] + [f'  {line}' for line in copyright_lines] + [f'  [{library}]']
    pathlib.Path(output).write_text('\n'.join(lines) + '\n', encoding='utf-8')


if __name__ == '__main__':
    main()
