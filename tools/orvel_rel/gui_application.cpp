/*
 * Sets the platform before constructing Qt, which keeps referring to the static argc and argv
 * below.
 */
#include "orvel_rel/gui_application.h"

#include <cstdlib>

namespace {
int GuiArgc = 1;
char GuiName[] = "orvel-rel";
char* GuiArgv[] = {GuiName, nullptr};
} // namespace

TGuiApplicationScope::TGuiApplicationScope()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (QCoreApplication::instance() == nullptr)
        FApp.emplace(GuiArgc, GuiArgv);
}
