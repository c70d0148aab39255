// JSON output of the two helpers that tell the window tests what to expect.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zorvadin::gui {

// `text` as a JSON string; UTF-8 passes through unchanged.
[[nodiscard]] inline std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20U) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

[[nodiscard]] inline std::string jsonBool(bool value) { return value ? "true" : "false"; }

}  // namespace zorvadin::gui
