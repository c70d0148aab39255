# Adds to the staged files one that the current version does not have, for a
# package of an earlier version (old_packages.sh).
file(WRITE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/obsolete.txt" "Only in the earlier version.\r\n")
