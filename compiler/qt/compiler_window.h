// comp.exe's window: the person picks the folder of pages, the first page, the
// package's texts and the package file; Build checks the pages and writes the package.
#pragma once

#include <QString>
#include <QWidget>

#include <filesystem>
#include <vector>

#include "compiler/compile_package.h"
#include "compiler/compile_targets.h"
#include "compiler/start_place.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace quom {

class CompilerWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompilerWindow)

  public:
    // defaults: the stub and the player to use; places: where files built are proposed
    // (ProposedOutput); start_folder: the folder of pages shown first; targets: what
    // the window offers to build, the first chosen.
    CompilerWindow(const CompileOptions& defaults, const PersonPlaces& places,
                   const QString& start_folder,
                   std::vector<CompileTarget> targets = {LinuxPackageTarget()});

    // Starts at what memory_file remembers (StartingValues), and remembers there what
    // each build is made of. Without it the window neither reads nor writes a memory.
    void StartFrom(const std::filesystem::path& memory_file);

    // Checks the pages and lists the problems; true when a package can be built.
    bool Check();
    // Checks and builds; the summary, or the reason nothing was built, is shown.
    void Build();

  private:
    void SetUpFields();
    QFormLayout* FieldForm(QPushButton* browse_folder, QPushButton* browse_output,
                           QPushButton* browse_certificate);
    void PickFolder();
    void PickOutput();
    void PickCertificate();
    void FolderChanged();
    void TargetChanged();
    const CompileTarget& Target() const;
    void ShowTargetTexts();
    CompileOptions Options() const;
    void Report(const QString& text);
    void ShowProgress(const BuildProgress& progress);

    CompileOptions defaults_;
    PersonPlaces places_;
    std::filesystem::path memory_file_;
    std::vector<CompileTarget> targets_;
    QComboBox* target_;
    QLineEdit* folder_;
    QComboBox* first_page_;
    QLineEdit* caption_;
    QLabel* caption_label_ = nullptr;
    QLabel* target_why_ = nullptr;  // why this kit cannot build the chosen target
    QLabel* output_label_ = nullptr;
    QLineEdit* message_;
    QLineEdit* extraction_;
    QCheckBox* full_screen_;
    QLineEdit* output_;
    QLineEdit* certificate_;
    QLineEdit* key_;
    QPlainTextEdit* report_;
    QProgressBar* progress_;
    QPushButton* build_;
};

}  // namespace quom
