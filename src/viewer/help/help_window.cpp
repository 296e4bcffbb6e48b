/*
 * Shows a help file in a window with a contents tree, a filterable index and a topic browser.
 * Items carry their topic's path under KPathRole; choosing one goes through ShowTopic to the
 * browser, and the browser's sourceChanged signal marks the matching contents entry, so links and
 * history moves keep the tree in step. The window owns the help file, and the browser works on a
 * reference to it, which fixes the order of destruction.
 */
#include "viewer/help/help_window.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "viewer/help/help_browser.h"
#include "viewer/help/help_file.h"

namespace {

// Items keep the internal path of their topic here.
constexpr int KPathRole = Qt::UserRole + 1;

} // namespace

// Help must not be null: it is dereferenced from the first statement on. Widgets created here
// without a parent get one when they are added to the tabs, splitter or layouts, and are then
// deleted with it.
THelpWindow::THelpWindow(std::unique_ptr<THelpFile> help, QWidget* parent)
    : QWidget(parent, Qt::Window), FHelp(std::move(help))
{
    setWindowTitle(FHelp->Title().empty() ? QStringLiteral("Ajuda do Orvel REL Viewer")
                                          : QString::fromStdString(FHelp->Title()));
    resize(860, 600);
    // Closing the main window ends the program even while help is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    FContents = new QTreeWidget;
    FContents->setHeaderHidden(true);
    // Needs FContents to exist already, as top-level items are attached to it.
    AddEntries(nullptr, FHelp->Contents());
    FContents->expandAll();
    auto openContentsItem = [this](QTreeWidgetItem* item) {
        const QString path = item ? item->data(0, KPathRole).toString() : QString();
        // Headings have no page, so choosing one leaves the current topic in place.
        if (!path.isEmpty())
            ShowTopic(path.toStdString());
    };
    connect(FContents, &QTreeWidget::itemActivated, this, openContentsItem);
    // One mouse action may raise both signals on some platforms; ShowTopic then finds the topic
    // already on show and does not load it twice.
    connect(FContents, &QTreeWidget::itemClicked, this, openContentsItem);

    auto* indexPage = new QWidget;
    FIndexFilter = new QLineEdit;
    FIndexFilter->setPlaceholderText(QStringLiteral("Digite a palavra a procurar"));
    FIndexFilter->setClearButtonEnabled(true);
    FIndex = new QListWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    indexLayout->addWidget(FIndexFilter);
    indexLayout->addWidget(FIndex);
    FillIndex();
    connect(FIndexFilter, &QLineEdit::textChanged, this, &THelpWindow::FilterIndex);
    auto openIndexItem = [this](QListWidgetItem* item) {
        // No test for an empty path is needed, because FillIndex lists only entries that have a
        // page.
        if (item)
            ShowTopic(item->data(KPathRole).toString().toStdString());
    };
    connect(FIndex, &QListWidget::itemActivated, this, openIndexItem);
    connect(FIndex, &QListWidget::itemClicked, this, openIndexItem);
    // Enter in the filter box opens the first item still visible, and does nothing when the filter
    // hides them all.
    connect(FIndexFilter, &QLineEdit::returnPressed, this, [this, openIndexItem] {
        for (int i = 0; i < FIndex->count(); ++i)
            if (!FIndex->item(i)->isHidden())
                return openIndexItem(FIndex->item(i));
    });

    FTabs = new QTabWidget;
    FTabs->addTab(FContents, QStringLiteral("Sumário"));
    FTabs->addTab(indexPage, QStringLiteral("Índice"));

    FBrowser = new THelpBrowser(*FHelp);
    // Selecting an item from code raises neither itemClicked nor itemActivated, so this does not
    // lead back into ShowTopic.
    connect(FBrowser, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& url) { SelectInContents(url.path().toStdString()); });

    auto* back = new QToolButton;
    back->setText(QStringLiteral("Voltar"));
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back->setToolTip(QStringLiteral("Voltar (Alt+Esquerda)"));
    // Both buttons start disabled and then follow the browser's history signals.
    back->setEnabled(false);
    auto* forward = new QToolButton;
    forward->setText(QStringLiteral("Avançar"));
    forward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    forward->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    forward->setToolTip(QStringLiteral("Avançar (Alt+Direita)"));
    forward->setEnabled(false);
    connect(back, &QToolButton::clicked, FBrowser, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, FBrowser, &QTextBrowser::forward);
    connect(FBrowser, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    auto* tools = new QHBoxLayout;
    tools->addWidget(back);
    tools->addWidget(forward);
    tools->addStretch();

    auto* splitter = new QSplitter;
    splitter->addWidget(FTabs);
    splitter->addWidget(FBrowser);
    // Extra width goes to the topic when the window grows, leaving the tabs at their size.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 620});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(splitter);

    new QShortcut(QKeySequence::Back, this, [this] { FBrowser->backward(); });
    new QShortcut(QKeySequence::Forward, this, [this] { FBrowser->forward(); });
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
}

// Child widgets are normally deleted by the QWidget base destructor, which runs after the members,
// FHelp included, are gone. Deleting the browser here ends its use of the file in time, and also
// removes it from its parent, so it is not deleted twice.
THelpWindow::~THelpWindow()
{
    // The browser reads from the help file; it goes first.
    delete FBrowser;
}

const std::string& THelpWindow::FileName() const
{
    return FHelp->FileName();
}

// An unknown context raises EHelpFileError before the window is touched, so the caller has to
// handle it.
void THelpWindow::ShowContext(uint32_t context)
{
    ShowTopic(FHelp->TopicOfContext(context));
}

void THelpWindow::ShowContents()
{
    // Tab 0 is the contents, the first one added in the constructor.
    FTabs->setCurrentIndex(0);
    // A topic already on show is kept. Otherwise DefaultTopic raises EHelpFileError if the file
    // has no topic, and the window is then not brought up.
    if (FBrowser->CurrentTopic().empty())
        FBrowser->ShowTopic(FHelp->DefaultTopic());
    Present();
    FContents->setFocus();
}

void THelpWindow::ShowTopic(const std::string& path)
{
    // Asking for the topic on show does not load it again, but still brings the window forward.
    if (FBrowser->CurrentTopic() != path)
        FBrowser->ShowTopic(path);
    Present();
}

void THelpWindow::Present()
{
    // A minimized window stays minimized after show(), so it is restored first.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// A null parent means top level. Items are appended as they are created, so the tree keeps the
// file's order; the recursion is as deep as the entries are nested, which the sitemap reader
// limits.
void THelpWindow::AddEntries(QTreeWidgetItem* parent, const std::vector<THelpTocEntry>& entries)
{
    for (const THelpTocEntry& entry : entries) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FContents);
        item->setText(0, QString::fromStdString(entry.Name));
        item->setData(0, KPathRole, QString::fromStdString(entry.Local));
        AddEntries(item, entry.Children);
    }
}

// Walks the index depth first with its own stack, pushing in reverse so that entries come off in
// file order. For A with children A1 and A2, then B, the stack goes B, A; then B, A2, A1; and the
// list reads A, A1, A2, B. The pointers refer to the help file's own entries, which do not change
// meanwhile.
void THelpWindow::FillIndex()
{
    // Index entries with sub-entries are listed one after the other.
    std::vector<const THelpTocEntry*> pending;
    for (auto it = FHelp->Index().rbegin(); it != FHelp->Index().rend(); ++it)
        pending.push_back(&*it);
    while (!pending.empty()) {
        const THelpTocEntry* entry = pending.back();
        pending.pop_back();
        // An entry without a page gets no line of its own, but its children are still visited.
        if (!entry->Local.empty()) {
            auto* item = new QListWidgetItem(QString::fromStdString(entry->Name), FIndex);
            item->setData(KPathRole, QString::fromStdString(entry->Local));
        }
        for (auto it = entry->Children.rbegin(); it != entry->Children.rend(); ++it)
            pending.push_back(&*it);
    }
}

// Matches the start of the caption without regard to case: " con " keeps "Configurar" and hides
// "Icon". An empty word is a prefix of any text, so clearing the box shows the whole list again.
void THelpWindow::FilterIndex(const QString& text)
{
    const QString word = text.trimmed();
    for (int i = 0; i < FIndex->count(); ++i)
        FIndex->item(i)->setHidden(!FIndex->item(i)->text().startsWith(word, Qt::CaseInsensitive));
}

// Marks the contents entry of the topic on show, when it has one.
void THelpWindow::SelectInContents(const std::string& path)
{
    const QString target = QString::fromStdString(path);
    // Several entries may lead to the same topic; the first in tree order is marked.
    for (QTreeWidgetItemIterator it(FContents); *it; ++it) {
        if ((*it)->data(0, KPathRole).toString() == target) {
            FContents->setCurrentItem(*it);
            return;
        }
    }
    // A topic missing from the contents leaves nothing highlighted, rather than the entry of the
    // previous topic.
    FContents->clearSelection();
}
