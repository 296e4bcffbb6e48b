/*
 * Checks how the fallback user interface answers and reports when no program has installed its
 * own, and how InstallUI swaps services and hands back the ones it replaced.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/default_ui.h"
#include "platform/base/ui_services.h"

// Until a program installs its own services, messages reach standard error
// and questions get their cautious answer, never Yes or Ok to a choice.
TEST(DefaultUI, WritesMessagesToStandardErrorAndAnswersCautiously)
{
    TDefaultUI ui;
    struct Case { TMsgButtons buttons; TMsgResult answer; };
    const Case cases[] = {
        {TMsgButtons::Ok, TMsgResult::Ok},
        {TMsgButtons::OkCancel, TMsgResult::Cancel},
        {TMsgButtons::YesNo, TMsgResult::No},
    };
    for (const Case& c : cases) {
        // Capture starts anew for each case, so the text compared belongs to a single message:
        // title, colon, text and line end.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ui.MessageBox("Arquivo danificado", "Erro", TMsgIcon::Question, c.buttons),
                  c.answer);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Erro: Arquivo danificado\n");
    }
    testing::internal::CaptureStderr();
    ui.ShowError("Falha ao ler");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Falha ao ler\n");
}

TEST(DefaultUI, InstallingNoServicesBringsTheDefaultBack)
{
    struct TMarked : TDefaultUI {
        int ScreenPixelsPerInch() override { return 300; }
    };
    // The replaced services are kept so the last line can put them back and leave other tests
    // undisturbed.
    auto previous = InstallUI(std::make_unique<TMarked>());
    // The value 300 differs from the default 96, so it shows which services are in use.
    EXPECT_EQ(UI().ScreenPixelsPerInch(), 300);
    auto mine = InstallUI(nullptr);
    EXPECT_EQ(UI().ScreenPixelsPerInch(), 96);
    EXPECT_NE(dynamic_cast<TDefaultUI*>(&UI()), nullptr);
    InstallUI(std::move(previous));
}
