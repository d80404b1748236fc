// The setup's window: where the kit goes (shown before anything is written, and
// changeable), Install, Uninstall when an install is there, and what came of it.
#pragma once

#include <QWidget>
#include <filesystem>

#include "setup/places.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quom::setup {

class SetupWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetupWindow)

  public:
    SetupWindow(const Places& places, const std::filesystem::path& source);

  private:
    std::filesystem::path Target() const;
    void Change();
    void DoInstall();
    void DoUninstall();
    void StartEditor();
    void Show(const Result& result);
    void Refresh();

    Places places_;
    std::filesystem::path source_;
    QLineEdit* target_;
    QPushButton* install_;
    QPushButton* uninstall_;
    QPushButton* start_;
    QLabel* message_;
};

}  // namespace quom::setup
