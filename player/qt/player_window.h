// The player's window: the shown page as its whole client area, sized to the page.
// It carries out the items' actions through the core's runner and is its host.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "action_runner.h"
#include "file_system.h"
#include "page_view.h"
#include "player_host.h"

namespace quom {

class PlayerWindow final : public QWidget, public PlayerHost {
    Q_OBJECT
  public:
    explicit PlayerWindow(Devices devices);

    PageView* view() const { return view_; }
    ActionRunner& runner() { return runner_; }

    // Shows the page file; returns the reader's message, or an empty text.
    QString ShowPageFile(const QString& file);

    // PlayerHost
    std::filesystem::path PageFolder() const override { return page_folder_; }
    Answer ShowPage(const std::filesystem::path& file) override;
    void ShowMessage(std::string_view page_text, std::function<void()> closed) override;
    void ShowFailure(const std::string& text, std::function<void()> closed) override;
    Answer Minimize() override;
    void Beep() override;
    void Exit() override;
    void After(int ms, std::function<void()> then) override;
    Answer Open(const std::filesystem::path& file, const std::filesystem::path& folder) override;
    Answer StartProgram(const std::filesystem::path& program,
                        const std::vector<std::string>& arguments,
                        const std::filesystem::path& folder) override;

  private:
    void ShowBox(int icon, const QString& text, std::function<void()> closed);

    SystemFileSystem files_;
    ActionRunner runner_;
    QPointer<PageView> view_;
    std::filesystem::path page_folder_;
};

}  // namespace quom
