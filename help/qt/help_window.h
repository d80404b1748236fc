// help.exe's window: the manual's contents and a search on the left, the page on the
// right, with back and forward.
#pragma once

#include <QMainWindow>
#include <vector>

#include "help/manual_index.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;
class QUrl;

namespace quom {

class HelpWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpWindow)

  public:
    explicit HelpWindow(const QString& manual_folder);

    // Shows a page of the manual by file name ("actions.html", "actions.html#wait").
    void Show(const QString& file);
    // Fills the search list for words and shows how many pages hold them.
    void Search(const QString& words);

  private:
    void LayOutPanes();
    void AddNavigation();
    void ContentsClicked(QListWidgetItem* item);
    void HitClicked(QListWidgetItem* item);
    void PageShown(const QUrl& page);

    std::vector<ManualPage> manual_;
    QTextBrowser* browser_;
    QTabWidget* tabs_;
    QListWidget* contents_;
    QLineEdit* query_;
    QListWidget* hits_;
};

}  // namespace quom
