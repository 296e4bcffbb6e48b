// The window's commands as actions: each is made once with its text, hint
// and keys, and the menu bar, the toolbar's buttons and the page's context
// menu all show that one action.
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolButton>

#include "viewer/command_guard.h"
#include "viewer/continuous_pages.h"
#include "viewer/document_properties.h"
#include "viewer/find_bar.h"
#include "viewer/fview_rel.h"
#include "viewer/page_selection.h"
#include "viewer/report_watcher.h"
#include "viewer/text_finder.h"

// Builds the window's commands as actions, hangs them on the menu bar, the toolbar and the page's
// context menu, and holds the bodies of several menu commands. CreateActions passes each command's
// text, keys and handler to MakeAction, which sends every trigger through RunCommand. It needs the
// toolbar panel, the find bar and the scroll area to exist already, since it uses their pointers
// unchecked. It also fills FPageMenuActions, from which MakePageMenu builds a menu on each
// request. The command methods at the end work on the preview and on the window's state.
QAction* TfViewRel::MakeAction(const char* name, const QString& text, const QList<QKeySequence>& keys,
                               const std::function<void()>& command, QToolButton* button)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    // The keys work wherever the focus is inside this window, but not while another window is
    // active.
    action->setShortcutContext(Qt::WindowShortcut);
    if (button != nullptr) {
        // The button's hint and picture become the action's, so that the
        // button keeps showing them once the action drives it.
        action->setIcon(button->icon());
        action->setToolTip(button->toolTip());
        action->setCheckable(button->isCheckable());
        // From here on the button takes its text, icon, hint and checkable state from the action,
        // and a click on it triggers the action. That is why the button's own values are copied
        // first.
        button->setDefaultAction(action);
    }
    // The window holds every action, so that its keys work whether or not
    // a menu shows it.
    addAction(action);
    // The lambda holds a copy of the function, because the parameter is only a reference and the
    // signal fires long after this call has returned.
    connect(action, &QAction::triggered, this, [command] { RunCommand(command); });
    return action;
}

// Order matters in here: the menus list their entries in the order they are added, and the context
// menu list near the end reuses actions made further up.
void TfViewRel::CreateActions()
{
    // A standard key stands for whatever the platform binds to it, so an action may get several
    // sequences or none. The second helper is for keys that are the same on every platform.
    const auto key = [](QKeySequence::StandardKey standard) { return QKeySequence::keyBindings(standard); };
    const auto keys = [](std::initializer_list<QKeyCombination> combinations) {
        QList<QKeySequence> list;
        for (QKeyCombination c : combinations)
            list << QKeySequence(c);
        return list;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    file->setObjectName(QStringLiteral("mnuArquivo"));
    file->addAction(MakeAction("actOpen", QStringLiteral("&Abrir..."), key(QKeySequence::Open),
                               [this] { sbtnOpenClick(); }, sbtnOpen));
    file->addAction(MakeAction("actReload", QStringLiteral("&Recarregar"), keys({Qt::Key_F5}),
                               [this] { ReloadReport(); }));
    file->addAction(MakeAction("actExportPdf", QStringLiteral("&Exportar PDF..."), keys({Qt::CTRL | Qt::Key_E}),
                               [this] { sbtnExportPdfClick(); }, sbtnExportPdf));
    file->addAction(MakeAction("actPrint", QStringLiteral("&Imprimir..."), key(QKeySequence::Print),
                               [this] { sbtnPrintClick(); }, sbtnPrint));
    // Kept in a variable because the page's context menu lists it as well. Return and the keypad's
    // Enter are different keys to Qt, so both are given.
    QAction* properties = MakeAction("actProperties", QStringLiteral("Pr&opriedades do documento..."),
                                     keys({Qt::CTRL | Qt::Key_D, Qt::ALT | Qt::Key_Return, Qt::ALT | Qt::Key_Enter}),
                                     [this] { ShowProperties(); });
    file->addAction(properties);
    file->addSeparator();
    file->addAction(MakeAction("actCloseReport", QStringLiteral("&Fechar"), keys({Qt::CTRL | Qt::Key_W}),
                               [this] { CloseReport(); }));
    // Going through close() raises the normal close event, so quitting during a print job is
    // handled in closeEvent like any other close.
    file->addAction(MakeAction("actQuit", QStringLiteral("&Sair"), keys({Qt::CTRL | Qt::Key_Q}),
                               [this] { close(); }));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&Exibir"));
    view->setObjectName(QStringLiteral("mnuExibir"));
    QAction* zoomIn = MakeAction("actZoomIn", QStringLiteral("&Aproximar"), key(QKeySequence::ZoomIn),
                                 [this] { sbtnZoomInClick(); }, sbtnZoomIn);
    QAction* zoomOut = MakeAction("actZoomOut", QStringLiteral("&Distanciar"), key(QKeySequence::ZoomOut),
                                  [this] { sbtnZoomOutClick(); }, sbtnZoomOut);
    QAction* actual = MakeAction("actActualSize", QStringLiteral("&Tamanho real (100 %)"),
                                 keys({Qt::CTRL | Qt::Key_0}), [this] { ActualSize(); });
    QAction* width = MakeAction("actPageWidth", QStringLiteral("&Largura da página"), keys({Qt::CTRL | Qt::Key_2}),
                                [this] { sbtnPageWidthClick(); }, sbtnPageWidth);
    QAction* whole = MakeAction("actWholePage", QStringLiteral("&Página inteira"), keys({Qt::CTRL | Qt::Key_1}),
                                [this] { sbtnWholePageClick(); }, sbtnWholePage);
    // Slots run in the order they were connected, so for the three zooms below the command itself
    // has finished before FFitZoom is cleared. The two fit commands are left out because they
    // choose a fit.
    view->addActions({zoomIn, zoomOut, actual, width, whole});
    // Any zoom but a fit leaves the fit, whether from a button or a key.
    for (QAction* zoom : {zoomIn, zoomOut, actual})
        connect(zoom, &QAction::triggered, this, [this] { FFitZoom = TFitZoom::None; });
    view->addSeparator();
    actRuler = MakeAction("actRuler", QStringLiteral("&Régua"), keys({Qt::CTRL | Qt::Key_R}),
                          [this] { sbtnRulerClick(); }, sbtnRuler);
    QAction* grid = MakeAction("actGrid", QStringLiteral("&Grade"), keys({Qt::CTRL | Qt::Key_Apostrophe}),
                               [this] { sbtnGridClick(); }, sbtnGrid);
    view->addActions({actRuler, grid});
    actFullScreen = MakeAction("actFullScreen", QStringLiteral("Tela &cheia"), keys({Qt::Key_F11}),
                               [this] { ToggleFullScreen(); });
    // No button passes on a checkable state here, so it is set by hand.
    actFullScreen->setCheckable(true);
    view->addAction(actFullScreen);
    view->addAction(CreateContinuousView());
    CreateThumbnails(view);
    view->addSeparator();
    QAction* find = MakeAction("actFind", QStringLiteral("&Localizar..."), key(QKeySequence::Find),
                               [this] { OpenFindBar(); });
    QAction* next = MakeAction("actFindNext", QStringLiteral("Localizar &próxima"), key(QKeySequence::FindNext),
                               [this] { FindNext(); });
    QAction* previous = MakeAction("actFindPrevious", QStringLiteral("Localizar &anterior"),
                                   key(QKeySequence::FindPrevious), [this] { FindPrevious(); });
    view->addActions({find, next, previous});
    view->addSeparator();
    // The selection tool, copy and select-all, in that order. The context menu list below relies
    // on it when it takes the last entry as select-all.
    const QList<QAction*> selection = CreateSelectionActions();
    view->addActions(selection);

    QMenu* go = menuBar()->addMenu(QStringLiteral("&Ir"));
    go->setObjectName(QStringLiteral("mnuIr"));
    go->addAction(MakeAction("actFirstPage", QStringLiteral("&Primeira página"), keys({Qt::CTRL | Qt::Key_Home}),
                             [this] { sbtnFirstPageClick(); }, sbtnFirstPage));
    go->addAction(MakeAction("actPrevPage", QStringLiteral("Página &anterior"), keys({Qt::CTRL | Qt::Key_PageUp}),
                             [this] { sbtnPrevPageClick(); }, sbtnPrevPage));
    go->addAction(MakeAction("actNextPage", QStringLiteral("Pró&xima página"), keys({Qt::CTRL | Qt::Key_PageDown}),
                             [this] { sbtnNextPageClick(); }, sbtnNextPage));
    go->addAction(MakeAction("actLastPage", QStringLiteral("Ú&ltima página"), keys({Qt::CTRL | Qt::Key_End}),
                             [this] { sbtnLastPageClick(); }, sbtnLastPage));
    go->addAction(MakeAction("actGotoPage", QStringLiteral("&Ir para página..."), keys({Qt::CTRL | Qt::Key_L}),
                             [this] {
                                 // This only moves to the field and selects its text, so that
                                 // typing replaces the old number; no page is changed yet.
                                 edGotoPage->setFocus(Qt::ShortcutFocusReason);
                                 edGotoPage->selectAll();
                             }));

    QMenu* help = menuBar()->addMenu(QStringLiteral("Aj&uda"));
    help->setObjectName(QStringLiteral("mnuAjuda"));
    // F1 asks for the window's own topic, as the button does.
    help->addAction(MakeAction("actHelp", QStringLiteral("&Tópicos da ajuda"), keys({Qt::Key_F1}),
                               [this] { sbtnHelpClick(); }, sbtnHelp));

    // Runs once the buttons have their actions, so that it reads the hints they finally show.
    NameControls();
    // The separator belongs to the window and not to a menu, so each new context menu can list the
    // same one.
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    FPageMenuActions = {actCopy, selection.last(), separator, zoomIn, zoomOut, actual, width, whole, properties};
    // The scroll area takes its viewport's context menu events (the
    // viewport's own policy is never asked) and gives their places in
    // viewport coordinates.
    scrboxVisualizar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(scrboxVisualizar, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // exec returns only when the menu has closed, and the pointer then deletes it, so menus do
        // not pile up as children of the window.
        std::unique_ptr<QMenu> menu = MakePageMenu();
        menu->exec(scrboxVisualizar->viewport()->mapToGlobal(at));
    });
}

std::unique_ptr<QMenu> TfViewRel::MakePageMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("mnuPage"));
    // A menu does not own the actions added this way; deleting it leaves them with the window for
    // the next menu.
    menu->addActions(FPageMenuActions);
    return menu;
}

// Every control of the toolbar and the find bar tells assistive tools what
// it is: its hint without the key as its name, the whole hint as its
// description. Icon-only buttons have no text of their own to say.
void TfViewRel::NameControls()
{
    // Matches a bracketed part at the very end together with the spaces before it: "Imprimir
    // (Ctrl+P)" becomes "Imprimir". Brackets in the middle of a hint stay.
    static const QRegularExpression key(QStringLiteral("\\s*\\([^)]*\\)$"));
    for (QWidget* parent : {pnlsbtn, static_cast<QWidget*>(FFindBar)}) {
        // Direct children only, so that the inner parts of a compound control, such as a combo
        // box, are not named separately.
        for (QWidget* control : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QString hint = control->toolTip();
            if (hint.isEmpty())
                continue;
            // A name or description that is already set is kept. The key is removed from a copy,
            // since remove changes the string in place and the description needs the whole hint.
            if (control->accessibleName().isEmpty())
                control->setAccessibleName(QString(hint).remove(key));
            if (control->accessibleDescription().isEmpty())
                control->setAccessibleDescription(hint);
        }
    }
}

// ---- commands of the menus ----

void TfViewRel::CloseReport()
{
    // A running print job works inside this window's objects, so the report stays open until it is
    // done.
    if (FilePrinter.Printing)
        return;
    // The continuous view is stopped before the preview it draws from is finished, the same order
    // in which the members are destroyed.
    FContinuous->Stop();
    FilePreview.Finish();
    FilePreview.ClearImage();
    FOpenPath.clear();
    // The watcher, finder, selection and find bar all hold something about the closed report; each
    // is emptied so that nothing of it shows up with the next one.
    FWatcher->Watch(QString());
    FFinder->Reset();
    FSelection->Reset();
    FFindBar->ShowNotFound(false);
    FFindBar->ShowCount(QString());
    FStatusMessage->clear();
    ShowNoReport();
}

// FFitZoom is not touched here; the extra slot connected in CreateActions clears it when the
// action is triggered.
void TfViewRel::ActualSize()
{
    FilePreview.SetZoomFactor(100);
    WriteZoomText();
}

void TfViewRel::ToggleFullScreen()
{
    // Flips only the full-screen bit and keeps the others. A maximized window goes from 2 to 2 + 4
    // = 6 and back to 2, so it is maximized again afterwards.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
    // A trigger has already flipped the check mark by itself; setting it from the window's state
    // keeps the two in step for direct calls too. setChecked does not emit triggered, so the
    // command is not run again.
    actFullScreen->setChecked(isFullScreen());
}

void TfViewRel::ShowProperties()
{
    // Without a started preview there is no header to describe, so the command does nothing.
    if (!FilePreview.Started())
        return;
    TDocumentProperties dialog(FilePreview, FOpenPath, this);
    dialog.exec();
}
