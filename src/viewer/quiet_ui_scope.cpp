/*
 * Swaps the installed UI services for silent ones while a scope lives. The silent object owns the
 * outer services in the meantime and forwards cursor, event and resolution calls to them; the
 * destructor puts them back, so nested scopes must end in reverse order.
 */
#include "viewer/quiet_ui_scope.h"

class TQuietUIScope::TQuietUI : public TUIServices {
public:
    explicit TQuietUI(std::unique_ptr<TUIServices> outer) : Outer(std::move(outer)) {}

    TMsgResult MessageBox(const std::string& text, const std::string&, TMsgIcon,
                          TMsgButtons buttons) override
    {
        Keep(text);
        switch (buttons) {
        case TMsgButtons::OkCancel: return TMsgResult::Cancel;
        case TMsgButtons::YesNo: return TMsgResult::No;
        case TMsgButtons::Ok: break;
        }
        return TMsgResult::Ok;
    }
    void ShowError(const std::string& message) override { Keep(message); }
    void PushBusyCursor() override { Outer->PushBusyCursor(); }
    void PopCursor() override { Outer->PopCursor(); }
    void ProcessMessages() override { Outer->ProcessMessages(); }
    int ScreenPixelsPerInch() override { return Outer->ScreenPixelsPerInch(); }
    // Answers as if the user had cancelled the dialog.
    bool RunPrintDialog(TPrintDialogRequest&) override { return false; }

    void Keep(const std::string& text)
    {
        // Empty texts leave the place free for a later message.
        if (First.empty())
            First = text;
    }

    std::unique_ptr<TUIServices> Outer;
    std::string First;
};

TQuietUIScope::TQuietUIScope()
{
    // InstallUI returns the services it replaces, so Outer can be filled only after the swap.
    // FQuiet stays valid because moving the unique_ptr does not move the object.
    auto quiet = std::make_unique<TQuietUI>(nullptr);
    FQuiet = quiet.get();
    FQuiet->Outer = InstallUI(std::move(quiet));
}

TQuietUIScope::~TQuietUIScope()
{
    // Outer is taken out first, because the swap gives back the TQuietUI and the discarded result
    // destroys it.
    std::unique_ptr<TUIServices> outer = std::move(FQuiet->Outer);
    InstallUI(std::move(outer));
}

const std::string& TQuietUIScope::FirstMessage() const
{
    return FQuiet->First;
}
