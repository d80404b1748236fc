// What a screen reader finds in the player's window: the window, named by its title,
// and one element per shown item in reading order: a button (named by AccessibleName,
// page_access.h) for each item Tab stops at, text for a label, a graphic for a picture
// that does nothing. A button's press action clicks it; the keyboard's item has the
// focus. The message boxes are alerts with their text and OK button (box_accessible.h).
// Qt's accessibility hands them to AT-SPI on Linux.
#pragma once

namespace quom {

// Makes Qt ask the player's own interfaces for its windows; once, before they show.
void InstallPageAccessibility();

}  // namespace quom
