// The chooser entries' questions asked through the editor's input box.
#pragma once

#include "action_prompt.h"
#include "dialogs.h"

namespace quom {

class DialogPrompt final : public ActionPrompt {
  public:
    explicit DialogPrompt(Dialogs& dialogs) : dialogs_(dialogs) {}

    std::string Ask(std::string_view caption, std::string_view prompt_line,
                    std::string_view default_text) override;

  private:
    Dialogs& dialogs_;
};

}  // namespace quom
