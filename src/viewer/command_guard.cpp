#include "viewer/command_guard.h"

#include <stdexcept>

#include "platform/base/exceptions.h"
#include "platform/base/ui_services.h"

void ShowCurrentException() noexcept
{
    try {
        try {
            throw;
        } catch (const EAbort&) {
        } catch (const std::exception& error) {
            UI().ShowError(error.what());
        } catch (...) {
            UI().ShowError("Erro desconhecido.");
        }
    } catch (...) {
        // Showing the error failed as well (out of memory, say); the
        // command ends without a word rather than end the program.
    }
}
