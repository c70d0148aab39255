#!/usr/bin/env python3
"""Writes the source archive's tar from a tree of files, the same bytes for
the same files wherever the tree lies and whoever owns it: every entry under
PREFIX/, in git's order (a folder's names in byte order, a folder's as if it
ended in "/"), files with mode 644 or 755 (755 where the owner may run it),
folders 755, owner root, every time EPOCH.  A top-level folder named by
--leave-out (the build folders) is not written; a file named by --add is
written at the top as if the tree held it.

    source_archive.py TREE PREFIX EPOCH OUTPUT.tar [--leave-out NAME]... [--add FILE]
"""
import os
import stat
import sys
import tarfile


def entries(tree, relative='', added=None):
    """The tree's files and folders under `relative`, in git's order, as
    (name, path, is_folder); `added` is a file put at the top."""
    folder = os.path.join(tree, relative)
    names = []
    listed = {name: os.path.join(folder, name) for name in os.listdir(folder)}
    if added:
        listed[os.path.basename(added)] = added
    for name, path in listed.items():
        is_folder = os.path.isdir(path) and not os.path.islink(path)
        names.append((os.fsencode(name) + (b'/' if is_folder else b''), name, path, is_folder))
    for _, name, path, is_folder in sorted(names):
        inside = f'{relative}{name}'
        yield inside, path, is_folder
        if is_folder:
            yield from entries(tree, inside + '/')


def main():
    args = sys.argv[1:]
    leave_out = set()
    added = None
    while '--leave-out' in args:
        at = args.index('--leave-out')
        leave_out.add(args[at + 1])
        del args[at:at + 2]
    if '--add' in args:
        at = args.index('--add')
        added = args[at + 1]
        del args[at:at + 2]
    if len(args) != 4:
        sys.exit(__doc__)
    tree, prefix, epoch, output = args
    epoch = int(epoch)

    def info(name, kind, mode, size=0, link=''):
        entry = tarfile.TarInfo(f'{prefix}/{name}')
        entry.type, entry.mode, entry.size, entry.linkname = kind, mode, size, link
        entry.mtime, entry.uid, entry.gid, entry.uname, entry.gname = epoch, 0, 0, 'root', 'root'
        return entry

    with tarfile.open(output, 'w', format=tarfile.PAX_FORMAT) as archive:
        archive.addfile(info('', tarfile.DIRTYPE, 0o755))
        for name, path, is_folder in entries(tree, added=added):
            if name.split('/')[0] in leave_out:
                continue
            if is_folder:
                archive.addfile(info(name + '/', tarfile.DIRTYPE, 0o755))
            elif os.path.islink(path):
                archive.addfile(info(name, tarfile.SYMTYPE, 0o777, link=os.readlink(path)))
            elif os.path.isfile(path):
                mode = 0o755 if os.stat(path).st_mode & stat.S_IXUSR else 0o644
                with open(path, 'rb') as data:
                    archive.addfile(info(name, tarfile.REGTYPE, mode, os.path.getsize(path)), data)
            else:
                sys.exit(f'{path} is neither a file, a folder nor a link: it cannot go into the archive')


if __name__ == '__main__':
    main()
