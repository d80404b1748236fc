// What the POSIX back end's files share among themselves.
#pragma once

#include <cstdint>

namespace os {

// text into buffer whole; false, with buffer untouched, when it does not fit in size.
bool CopyOut(char* buffer, std::uint32_t size, const char* text);

}  // namespace os
