// The task statement shown in the log at start-up.
#pragma once

#include <string_view>

namespace zorvadin {

// 26 lines, each ended by CR LF.
extern const std::string_view kTaskStatement;

}  // namespace zorvadin
