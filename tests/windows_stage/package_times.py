#!/usr/bin/env python3
"""Every time a release's packages carry is EPOCH: the .zip's entries and
the files the NSIS installer installs (as 7-Zip lists them), both to the
two seconds their format keeps, the MSI package's summary (created and last
saved), the Debian package's members and the files in its control and data
archives, and the source archive's entries, with its file SOURCE_DATE_EPOCH
holding EPOCH.  Each other time is named.

    package_times.py RELEASE_FOLDER EPOCH
"""
import io
import lzma
import pathlib
import re
import subprocess
import sys
import tarfile
import time
import zipfile

problems = []


def expect(what, seen, wanted):
    if seen != wanted:
        problems.append(f'{what} carries {seen}, not {wanted}')


def tar_times(label, data):
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        members = archive.getmembers()
        for member in members:
            expect(f'{label}:{member.name}', member.mtime, epoch)
    return archive, members


def deb(path):
    data = path.read_bytes()
    at = 8  # after "!<arch>\n": 60-byte headers, each member padded to an even size
    while at < len(data):
        header = data[at:at + 60]
        name, mtime, size = header[:16].decode().strip(), int(header[16:28]), int(header[48:58])
        body = data[at + 60:at + 60 + size]
        expect(f'{path.name}:{name}', mtime, epoch)
        if name.startswith(('control.tar', 'data.tar')):
            tar_times(f'{path.name}:{name}', lzma.decompress(body) if name.endswith('.xz') else body)
        at += 60 + size + size % 2


def listed_times(path):
    """The files of an installer and their times, as 7-Zip lists them: the
    files it installs, which it unpacks into $PLUGINSDIR/files first, but
    not the installer's own helpers in $PLUGINSDIR, which NSIS adds as its
    package has them and never installs."""
    out = subprocess.run(['7zz', 'l', '-slt', str(path)], capture_output=True, text=True, check=True).stdout
    listed = re.findall(r'^Path = (.+)\n(?:.+\n)*?Modified = (.+)$', out, re.MULTILINE)
    staged = '$PLUGINSDIR/files/'
    listed = [(name[len(staged):] if name.startswith(staged) else name, seen) for name, seen in listed
              if name.startswith(staged) or not name.startswith('$PLUGINSDIR/')]
    if not any(name == 'zorvadin.exe' for name, _ in listed):
        problems.append(f'7-Zip lists no zorvadin.exe with its time in {path.name}')
    return listed


path = pathlib.Path(sys.argv[1])
epoch = int(sys.argv[2])
utc = time.gmtime(epoch)
shown = time.strftime('%Y-%m-%d %H:%M:%S', utc)
# The .zip's and the installer's times go in steps of two seconds.
dos = time.gmtime(epoch - epoch % 2)
shown_dos = time.strftime('%Y-%m-%d %H:%M:%S', dos)
names = sorted(p.name for p in path.iterdir())
for package in sorted(path.iterdir()):
    if package.name.endswith('.zip'):
        with zipfile.ZipFile(package) as archive:
            for info in archive.infolist():
                expect(f'{package.name}:{info.filename}', info.date_time, dos[:6])
    elif package.name.endswith('.exe'):
        for name, seen in listed_times(package):
            expect(f'{package.name}:{name}', seen.split('.')[0], shown_dos)
    elif package.name.endswith('.msi'):
        # The summary's texts are in the package's code page, not UTF-8.
        out = subprocess.run(['msiinfo', 'suminfo', str(package)], capture_output=True,
                             check=True).stdout.decode(errors='replace')
        stamps = dict(re.findall(r'^(Created|Last saved): (.+)$', out, re.MULTILINE))
        if len(stamps) != 2:
            problems.append(f'msiinfo shows no created and last-saved times for {package.name}:\n{out}')
        for what, seen in stamps.items():
            seen = time.strftime('%Y-%m-%d %H:%M:%S', time.strptime(seen.strip(), '%a %b %d %H:%M:%S %Y'))
            expect(f'{package.name}: {what.lower()}', seen, shown)
    elif package.name.endswith('.deb'):
        deb(package)
    elif package.name.endswith('-src.tar.xz'):
        archive, members = tar_times(package.name, lzma.decompress(package.read_bytes()))
        with tarfile.open(package) as archive:
            inside = [m for m in archive.getmembers() if m.name.endswith('/SOURCE_DATE_EPOCH')]
            held = archive.extractfile(inside[0]).read().decode().strip() if len(inside) == 1 else None
        expect(f'{package.name}:SOURCE_DATE_EPOCH', held, str(epoch))
if not any(n.endswith(('.zip', '.exe', '.msi', '.deb', '-src.tar.xz')) for n in names):
    problems.append(f'{path} holds no package')
for problem in problems[:40]:
    print('FAIL:', problem)
print(f'{len(names)} files of {path} read for the time {epoch} ({shown} UTC): {len(problems)} other times')
sys.exit(1 if problems else 0)
