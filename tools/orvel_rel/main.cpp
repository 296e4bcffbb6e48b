// orvel-rel: the command-line companion of the viewer. Each subcommand is
// a file of its own in this folder (see cli_command.h).
#include <QGuiApplication>
#include <QHashSeed>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include "orvel_rel/cli_command.h"
#include "orvel_rel/cli_ui.h"
#include "devices/printer/cups_library.h"
#include "platform/text/font_face.h"

namespace {

constexpr const char* kExitHelp =
    "exit status: 0 success, 1 a file or an output could not be read or written,\n"
    "             2 some pages or files failed (the rest is done), 64 a usage error\n";

void Usage(std::ostream& out)
{
    out << "usage: orvel-rel COMMAND [ARGS]\n"
        << "       orvel-rel COMMAND --help\n"
        << "       orvel-rel --version\n";
    for (const TCliCommand& c : CliCommands())
        out << "  orvel-rel " << c.Name << " " << c.Usage << "\n";
    out << kExitHelp;
}

// The command's table with --help, which every command has.
std::vector<TOptionSpec> OptionsOf(const TCliCommand& command)
{
    std::vector<TOptionSpec> options = command.Options;
    options.push_back({"help", 'h', "", "show this help"});
    return options;
}

void CommandHelp(const TCliCommand& command, std::ostream& out)
{
    out << "usage: orvel-rel " << command.Name << " " << command.Usage << "\n"
        << command.Help << OptionHelp(OptionsOf(command)) << kExitHelp;
}

int UsageError(const TCliCommand& command, const std::string& message)
{
    std::cout.flush();
    std::cerr << "orvel-rel " << command.Name << ": " << message << "\n"
              << "usage: orvel-rel " << command.Name << " " << command.Usage << "\n"
              << "(orvel-rel " << command.Name << " --help for more)\n";
    return kExitUsage;
}

// What went to standard output must have arrived: a full disk or a closed
// pipe is an error of the command, not a success.
int CheckOutput(int code)
{
    errno = 0;
    std::cout.flush();
    if (!std::cout.good() || std::fflush(stdout) != 0) {
        const int error = errno;
        CliUI().Write(std::string("cannot write standard output: ") +
                      (error != 0 ? std::strerror(error) : "write error"));
        return kExitFileError;
    }
    return code;
}

// Fonts are realised through Qt's font database, which needs a GUI
// application (off-screen: the command line needs no display).
void MakeGuiApplication()
{
    PrepareFontSystem(/*offscreen=*/true);
    // Qt sees only the program's name: the command's arguments are ours.
    static int guiArgc = 1;
    static char guiName[] = "orvel-rel";
    static char* guiArgv[] = {guiName, nullptr};
    // Never destroyed: Qt's font database ends fontconfig's configuration
    // with the application, while the face look-ahead thread and the fonts
    // may still use it until the process ends.
    static QGuiApplication* application = new QGuiApplication(guiArgc, guiArgv);
    (void)application;
}

int RunCommand(const TCliCommand& command, const std::vector<std::string>& rawArgs)
{
    try {
        const TCliArgs args(rawArgs, OptionsOf(command));
        if (args.Has("help")) {
            CommandHelp(command, std::cout);
            return kExitOk;
        }
        std::jthread printSystem;
        if (command.UsesPrinters)
            printSystem = std::jthread([] { (void)Cups(); });
        if (command.UsesFonts)
            MakeGuiApplication();
        return command.Run(args, std::cout, std::cerr);
    } catch (const EUsageError& e) {
        return UsageError(command, e.what());
    } catch (const ECliReported&) {
        return kExitFileError;
    } catch (const std::exception& e) {
        CliUI().Write(e.what());
        return kExitFileError;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The command line never needs a display: Qt runs headless whatever the
    // environment (a desktop session's, inherited by a cron job) names.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's hashes decide the order of objects in a PDF; a fixed seed makes
    // two runs write the same bytes.
    QHashSeed::setDeterministicGlobalSeed();
    // Qt may start before the fonts do (the printer device, image writers):
    // its runtime folder is made first, so it does not warn about it.
    EnsureRuntimeDirectory();
    TCliUI& ui = CliUI();
    if (argc < 2) {
        Usage(std::cerr);
        return kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        Usage(std::cout);
        return CheckOutput(kExitOk);
    }
    if (name == "--version") {
        std::cout << "orvel-rel " << ORVEL_VERSION << "\n";
        return CheckOutput(kExitOk);
    }
    const TCliCommand* command = FindCliCommand(name);
    if (command == nullptr) {
        std::cerr << "orvel-rel: unknown command \"" << name << "\"\n";
        Usage(std::cerr);
        return kExitUsage;
    }
    ui.SetPrefix("orvel-rel " + name);
    const int code = RunCommand(*command, std::vector<std::string>(argv + 2, argv + argc));
    return CheckOutput(code);
}
