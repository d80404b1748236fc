// The editor's window geometry in Win32's terms.
#pragma once

#include <windows.h>

#include "editor/shell/editor_geometry.h"

namespace quom {

constexpr RECT ToRect(const Box& box) {
    return RECT{box.left, box.top, box.right(), box.bottom()};
}

}  // namespace quom
