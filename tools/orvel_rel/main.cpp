// orvel-rel: the command-line companion of the viewer. Each subcommand is
// a file of its own in this folder (see cli_command.h).
#include <QGuiApplication>
#include <algorithm>
#include <iostream>
#include <thread>

#include "orvel_rel/cli_command.h"
#include "orvel_rel/cli_ui.h"
#include "devices/printer/cups_library.h"
#include "platform/text/font_face.h"

namespace {

void Usage(std::ostream& out)
{
    out << "usage: orvel-rel COMMAND [ARGS]\n"
        << "       orvel-rel COMMAND --help\n"
        << "       orvel-rel --version\n";
    for (const TCliCommand& c : CliCommands())
        out << "  orvel-rel " << c.Usage << "\n";
}

bool AsksForHelp(const std::vector<std::string>& args)
{
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& a) { return a == "--help" || a == "-h"; });
}

} // namespace

int main(int argc, char** argv)
{
    // Qt may start before the fonts do (the printer device, image writers):
    // its runtime folder is made first, so it does not warn about it.
    EnsureRuntimeDirectory();
    TCliUI& ui = CliUI();
    if (argc < 2) {
        Usage(std::cerr);
        return 1;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        Usage(std::cout);
        return 0;
    }
    if (name == "--version") {
        std::cout << "orvel-rel " << ORVEL_VERSION << "\n";
        return 0;
    }
    const TCliCommand* command = FindCliCommand(name);
    if (command == nullptr) {
        std::cerr << "orvel-rel: unknown command \"" << name << "\"\n";
        Usage(std::cerr);
        return 1;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    if (AsksForHelp(args)) {
        std::cout << "usage: orvel-rel " << command->Usage << "\n" << command->Help;
        return 0;
    }
    ui.SetPrefix("orvel-rel " + name);
    std::jthread printSystem;
    if (command->UsesPrinters)
        printSystem = std::jthread([] { (void)Cups(); });
    if (command->UsesFonts) {
        PrepareFontSystem(/*offscreen=*/true);
        // Qt sees only the program's name: the command's arguments are ours.
        static int guiArgc = 1;
        static char guiName[] = "orvel-rel";
        static char* guiArgv[] = {guiName, nullptr};
        // Never destroyed: Qt's font database ends fontconfig's
        // configuration with the application, while the face look-ahead
        // thread and the fonts may still use it until the process ends.
        static QGuiApplication* application = new QGuiApplication(guiArgc, guiArgv);
        (void)application;
    }
    try {
        return command->Run(args, std::cout, std::cerr);
    } catch (const ECliReported&) {
        return 1;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "orvel-rel " << name << ": " << e.what() << "\n";
        return 1;
    }
}
