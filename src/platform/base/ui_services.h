#pragma once
#include <memory>
#include <string>

#include "platform/base/print_dialog_request.h"

// What the lower layers need from the user interface: message boxes, the
// hourglass cursor, letting pending events run, the screen's resolution.
// The viewer installs a Qt Widgets implementation at start-up, tests a
// scripted one; until then a TDefaultUI serves.

enum class TMsgIcon { None, Error, Warning, Information, Question };
enum class TMsgButtons { Ok, OkCancel, YesNo };
enum class TMsgResult { Ok, Cancel, Yes, No };

class TUIServices {
public:
    virtual ~TUIServices() = default;

    // Shows a modal message box and returns the button pressed.
    virtual TMsgResult MessageBox(const std::string& text, const std::string& caption,
                                  TMsgIcon icon, TMsgButtons buttons) = 0;
    // The application's standard error box for an exception's message.
    virtual void ShowError(const std::string& message) = 0;
    // Shows the hourglass until the matching PopCursor.
    virtual void PushBusyCursor() = 0;
    virtual void PopCursor() = 0;
    // Lets the application process its pending window messages.
    virtual void ProcessMessages() = 0;
    // Pixels per logical inch of the screen.
    virtual int ScreenPixelsPerInch() = 0;
    // Shows the system print dialog set up from the request and writes the
    // user's choices back into it; true when confirmed. Without a dialog
    // of its own a user interface answers false and changes nothing.
    virtual bool RunPrintDialog(TPrintDialogRequest& request)
    {
        (void)request;
        return false;
    }
};

// The services of the calling thread: its own while a TThreadUIScope
// lives on it, else the installed ones (a TDefaultUI until others are).
TUIServices& UI();
// Installs new services (null: a TDefaultUI) and returns the previous ones.
std::unique_ptr<TUIServices> InstallUI(std::unique_ptr<TUIServices> services);

// Gives the calling thread services of its own for the scope's lifetime,
// in place of the installed ones: a thread that draws away from the GUI
// thread must neither show boxes nor run the GUI's events. Scopes nest.
class TThreadUIScope {
public:
    explicit TThreadUIScope(TUIServices& services);
    ~TThreadUIScope();
    TThreadUIScope(const TThreadUIScope&) = delete;
    TThreadUIScope& operator=(const TThreadUIScope&) = delete;

private:
    TUIServices* FOuter;
};

// Shows the hourglass for the lifetime of the object.
class TBusyCursor {
public:
    TBusyCursor() { UI().PushBusyCursor(); }
    ~TBusyCursor() { UI().PopCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
