// Whose folder, or link to a folder, a program may use as it finds it rather than makes
// it: the user's own, or the system administrator's (root owns the system's folders and
// could write anywhere anyway). Another user could have made one in a folder everyone
// may write to (the temporary folder), or where a program names a folder, to have files
// written, or programs started, where they choose. The stub applies the rule to its
// extraction folder, the player to the folders its Mkdir statement is given.
#pragma once

#include <sys/types.h>

namespace os {

inline bool IsTrustedOwner(uid_t owner, uid_t user) {
    return owner == user || owner == 0;
}

}  // namespace os
