/*
 * Drives the help window through HtmlHelp and looks at what the user would see: the window, the
 * topic on show, the selected contents entry and the error messages. One window serves all
 * requests and is reached through CurrentHelpWindow, so the fixture closes it after each test to
 * let the next begin without one. Messages go to a scripted UI that is installed before the first
 * request and records them; the former UI is put back at the end.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "support/scripted_ui.h"
#include "test_application.h"
#include "viewer/help/help_browser.h"
#include "viewer/help/help_window.h"
#include "viewer/help/html_help.h"

namespace {

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because Qt widgets can't be created before the application object.
        TestApplication();
        auto ui = std::make_unique<TScriptedUI>();
        // The pointer is taken before ownership moves into InstallUI. It is for use in the test
        // body, until TearDown installs the former UI again.
        FUI = ui.get();
        FOldUI = InstallUI(std::move(ui));
    }
    void TearDown() override
    {
        // The window closes while the scripted UI is still installed, so a message shown on
        // closing would not reach the real one.
        CloseHelpWindow();
        InstallUI(std::move(FOldUI));
    }

    // Needs an open window, so a test calls this after a request that succeeded.
    THelpBrowser& Browser() { return *CurrentHelpWindow()->Browser(); }
    std::string Shown() { return Browser().CurrentTopic(); }
    std::string Selected()
    {
        auto* item = CurrentHelpWindow()->ContentsTree()->currentItem();
        return item ? item->text(0).toStdString() : std::string();
    }

    TScriptedUI* FUI = nullptr;
    std::unique_ptr<TUIServices> FOldUI;
};

} // namespace

TEST_F(HelpWindowTest, ContextOpensTheWindowAtItsTopic)
{
    // An ASSERT, since the lines below use the window that this call opens.
    ASSERT_TRUE(HtmlHelp(ORVEL_HELP_CHM, HH_HELP_CONTEXT, 140001));
    THelpWindow* window = CurrentHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ajuda do Orvel REL Viewer"));
    EXPECT_EQ(Shown(), "/visao_geral.html");
    EXPECT_EQ(Selected(), "Orvel REL Viewer");
    EXPECT_TRUE(Browser().toPlainText().contains(QStringLiteral("O Orvel REL Viewer mostra na tela")));
    // The topic's picture and style sheet come from inside the help file.
    const QVariant icon = Browser().loadResource(QTextDocument::ImageResource, QUrl("imagens/icone.png"));
    // The size shows that the bytes are a picture that can be decoded: an image that fails to load
    // has size 0 x 0.
    EXPECT_EQ(QImage::fromData(icon.toByteArray()).size(), QSize(32, 32));
    EXPECT_TRUE(Browser().loadResource(QTextDocument::StyleSheetResource, QUrl("estilo.css"))
                    .toString().contains("font-family"));
    EXPECT_TRUE(FUI->Messages.empty());
}

TEST_F(HelpWindowTest, LaterRequestsReuseTheWindow)
{
    ASSERT_TRUE(HtmlHelp(ORVEL_HELP_CHM, HH_HELP_CONTEXT, 140004));
    THelpWindow* window = CurrentHelpWindow();
    EXPECT_EQ(Shown(), "/zoom.html");
    EXPECT_EQ(Selected(), "Zoom");

    // The contents keep the topic on show and the same window.
    window->hide();
    // This command names no topic, so the one on show must stay, and the hidden window must come
    // back instead of a second one being made.
    ASSERT_TRUE(HtmlHelp(ORVEL_HELP_CHM, HH_DISPLAY_TOC, 0));
    EXPECT_EQ(CurrentHelpWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Shown(), "/zoom.html");

    ASSERT_TRUE(HtmlHelp(ORVEL_HELP_CHM, HH_HELP_CONTEXT, 140001));
    EXPECT_EQ(CurrentHelpWindow(), window);
    EXPECT_EQ(Shown(), "/visao_geral.html");
}

TEST_F(HelpWindowTest, ContentsWithoutATopicShowTheDefaultOne)
{
    // No window is open at this point, so there is no earlier topic to keep.
    ASSERT_TRUE(HtmlHelp(ORVEL_HELP_CHM, HH_DISPLAY_TOC, 0));
    EXPECT_EQ(Shown(), "/visao_geral.html");
}

TEST_F(HelpWindowTest, ContentsClicksAndLinksMoveBetweenTopics)
{
    ASSERT_TRUE(HtmlHelp(ORVEL_HELP_CHM, HH_HELP_CONTEXT, 140001));
    QTreeWidget* tree = CurrentHelpWindow()->ContentsTree();
    // The search has to be recursive, because the topic stands below the top entry of the tree.
    const auto found = tree->findItems(QStringLiteral("Imprimir"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    // An item outside the visible part has no usable rectangle. The rectangle is in the
    // coordinates of the viewport, which is why the click goes there and not to the tree.
    tree->scrollToItem(found[0]);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
    EXPECT_EQ(Shown(), "/imprimir.html");

    // Sends the signal of a clicked link directly, which spares finding the link's place in the
    // text. The address is relative to the topic on show.
    emit Browser().anchorClicked(QUrl("mensagens.html"));
    EXPECT_EQ(Shown(), "/mensagens.html");
    EXPECT_EQ(Selected(), "Mensagens de erro");
    // The topics so far were the overview, printing and the messages, so one step back is
    // printing, reached by the click in the tree.
    Browser().backward();
    EXPECT_EQ(Shown(), "/imprimir.html");

    // A link to a page that is not in the file shows a page that says so.
    emit Browser().anchorClicked(QUrl("nao_existe.html"));
    EXPECT_TRUE(Browser().toPlainText().contains(QStringLiteral("Tópico indisponível")));
    EXPECT_TRUE(FUI->Messages.empty());
}

TEST_F(HelpWindowTest, BadRequestsShowAClearMessage)
{
    const std::string garbage = (std::filesystem::temp_directory_path() / "orvel-help-garbage.chm").string();
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the help tries to open it.
    std::ofstream(garbage) << "isto não é um arquivo de ajuda";
    struct Case {
        std::string file;
        uint32_t context;
        std::string message;
    } cases[] = {
        {"/nao/existe/ORVELRELVIEWER.CHM", 140001,
         "Não foi possível abrir a ajuda: /nao/existe/ORVELRELVIEWER.CHM: arquivo não encontrado"},
        {garbage, 140001,
         "Não foi possível abrir a ajuda: " + garbage + ": não é um arquivo de ajuda compilado (CHM)"},
        {ORVEL_HELP_CHM, 999,
         std::string("Não foi possível abrir a ajuda: ") + ORVEL_HELP_CHM + ": o contexto de ajuda 999 não existe no arquivo"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that exactly one message can be expected and it belongs to
        // this request.
        FUI->Messages.clear();
        EXPECT_FALSE(HtmlHelp(c.file, HH_HELP_CONTEXT, c.context));
        ASSERT_EQ(FUI->Messages.size(), 1u) << c.file;
        EXPECT_EQ(FUI->Messages[0].text, c.message);
        EXPECT_EQ(FUI->Messages[0].icon, TMsgIcon::Error);
    }
    std::filesystem::remove(garbage);
    // After the failures the good file still opens.
    EXPECT_TRUE(HtmlHelp(ORVEL_HELP_CHM, HH_HELP_CONTEXT, 140001));
}

TEST_F(HelpWindowTest, OtherCommandsDoNothing)
{
    // The file and the context are good ones, so the refusal comes from the command alone, and it
    // must be silent: no window and no message.
    for (int command : {0, 2, 3, 8, 11, 16, 0x12})
        EXPECT_FALSE(HtmlHelp(ORVEL_HELP_CHM, command, 140001)) << command;
    EXPECT_EQ(CurrentHelpWindow(), nullptr);
    EXPECT_TRUE(FUI->Messages.empty());
}
