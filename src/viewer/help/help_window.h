#pragma once
#include <QWidget>
#include <memory>
#include <string>

#include "viewer/help/help_toc_entry.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class THelpBrowser;
class THelpFile;

// The help window: the table of contents and the index of a help file
// beside the topic on show. One window serves every help request; a later
// request moves it to the asked-for topic and raises it.
class THelpWindow : public QWidget {
public:
    explicit THelpWindow(std::unique_ptr<THelpFile> help, QWidget* parent = nullptr);
    ~THelpWindow() override;

    const std::string& FileName() const;

    // Shows the topic of a context number; raises EHelpFileError, with the
    // window unchanged, when the file has no such context.
    void ShowContext(uint32_t context);
    // Shows the table of contents, with the default topic beside it.
    void ShowContents();
    // Shows a topic by its internal path.
    void ShowTopic(const std::string& path);

    THelpBrowser* Browser() const { return FBrowser; }
    QTreeWidget* ContentsTree() const { return FContents; }

private:
    void AddEntries(QTreeWidgetItem* parent, const std::vector<THelpTocEntry>& entries);
    void FillIndex();
    void FilterIndex(const QString& text);
    void SelectInContents(const std::string& path);
    void Present();

    std::unique_ptr<THelpFile> FHelp;
    QTabWidget* FTabs = nullptr;
    QTreeWidget* FContents = nullptr;
    QLineEdit* FIndexFilter = nullptr;
    QListWidget* FIndex = nullptr;
    THelpBrowser* FBrowser = nullptr;
};
