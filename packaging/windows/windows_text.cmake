# Text files for Windows: CR LF line ends, UTF-8 with a byte-order mark, so
# that every Notepad shows the Cyrillic letters.  A source ending in .in gets
# its @…@ values first.
function(zorvadin_windows_text source target)
  file(READ "${source}" text)
  if(source MATCHES "\\.in$")
    string(CONFIGURE "${text}" text @ONLY)
  endif()
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  string(ASCII 239 187 191 bom)
  file(WRITE "${target}" "${bom}${text}")
endfunction()
