// orvel-rel: the command-line companion of the viewer. Each subcommand is
// a file of its own in this folder (see cli_command.h).
#include <iostream>

#include "orvel_rel/cli_command.h"

namespace {

void Usage(std::ostream& out)
{
    out << "usage: orvel-rel COMMAND [ARGS]\n";
    for (const TCliCommand& c : CliCommands())
        out << "  orvel-rel " << c.Usage << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    CliUI();
    if (argc < 2) {
        Usage(std::cerr);
        return 1;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        Usage(std::cout);
        return 0;
    }
    const TCliCommand* command = FindCliCommand(name);
    if (command == nullptr) {
        std::cerr << "orvel-rel: unknown command \"" << name << "\"\n";
        Usage(std::cerr);
        return 1;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    try {
        return command->Run(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "orvel-rel " << name << ": " << e.what() << "\n";
        return 1;
    }
}
