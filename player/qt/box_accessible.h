// What a screen reader finds in the player's message box: an alert named by its title
// whose description is its text, holding that text and its OK button (whose press
// closes it as OK does).
#pragma once

class QAccessibleInterface;

namespace quom {

class MessageBox;

QAccessibleInterface* MakeBoxAccessible(MessageBox* box);

}  // namespace quom
