// The system's own words for a Windows error code, in UTF-8, for messages.
#pragma once

#include <cstdint>
#include <string>

namespace tovo_pack {

// "Access is denied" for ERROR_ACCESS_DENIED; "error N" when the system has no text.
std::string Win32ErrorText(std::uint32_t code);

}  // namespace tovo_pack
