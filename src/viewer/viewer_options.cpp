/*
 * Parses the command line into a TViewerOptions and writes the usage and version texts.
 * ParseViewerOptions searches for the information options first, then reads the page and the file
 * in order; the first mistake ends it with an Error result. AnswerInfoOptions runs the same parse
 * on argv and acts only on Help and Version, leaving Run and Error to its caller.
 */
#include "viewer/viewer_options.h"

#include <charconv>
#include <iostream>

#ifndef ORVEL_VERSION
#define ORVEL_VERSION "0"
#endif

namespace {

// A page number: digits only, 1 to 65535.
bool ParsePage(const std::string& text, int32_t& page)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no blanks and takes no plus sign, and it must stop at the end, so " 5" and
    // "12a" fail; "-5" parses but is below 1. The caller's page stays untouched on failure.
    if (text.empty() || error != std::errc() || stop != end || value < 1 || value > 65535)
        return false;
    page = value;
    return true;
}

TViewerOptions Failure(std::string why)
{
    // Fresh options, so a file or page already read does not travel with the error.
    TViewerOptions options;
    options.Action = TViewerOptions::TAction::Error;
    options.Error = std::move(why);
    return options;
}

} // namespace

TViewerOptions ParseViewerOptions(const std::vector<std::string>& arguments)
{
    TViewerOptions options;
    // Help and the version win over anything else on the line.
    for (const std::string& a : arguments) {
        // This search does not know option values: "-p --help" still shows the help, while after
        // "--" the same word is a file name.
        if (a == "--")
            break;
        if (a == "--help" || a == "-h" || a == "--version") {
            options.Action = a == "--version" ? TViewerOptions::TAction::Version : TViewerOptions::TAction::Help;
            return options;
        }
    }
    bool optionsEnd = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (!optionsEnd && a == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && (a == "-p" || a == "--page" || a.rfind("--page=", 0) == 0)) {
            std::string value;
            // In "--page=12" the '=' is at index 6 and the value starts at 7.
            if (a.size() > 7 && a[6] == '=')
                value = a.substr(7);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
                return Failure("falta o número da página depois de " + a);
            if (!ParsePage(value, options.StartPage))
                return Failure("número de página inválido: " + value);
        } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
            return Failure("opção desconhecida: " + a);
        } else if (options.File.empty()) {
            // A lone "-" also lands here, since an option needs a second character.
            options.File = a;
        } else {
            return Failure("apenas um arquivo pode ser aberto: " + a);
        }
    }
    return options;
}

void WriteViewerUsage(std::ostream& out)
{
    out << "Uso: orvel-rel-viewer [-p N] [ARQUIVO.REL]\n"
           "Mostra um relatório gravado, página por página, e o imprime.\n"
           "\n"
           "  -p N, --page=N  abre o relatório na página N\n"
           "  -h, --help      mostra este texto e sai\n"
           "  --version       mostra a versão e sai\n"
           "  --              o que vem depois é o nome do arquivo\n";
}

void WriteViewerVersion(std::ostream& out)
{
    out << "orvel-rel-viewer " << ORVEL_VERSION << "\n";
}

std::optional<int> AnswerInfoOptions(int argc, char** argv)
{
    const TViewerOptions options = ParseViewerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.Action == TViewerOptions::TAction::Help)
        WriteViewerUsage(std::cout);
    else if (options.Action == TViewerOptions::TAction::Version)
        WriteViewerVersion(std::cout);
    else
        return std::nullopt;
    // Buffered output may fail only when it is flushed, so the stream is tested afterwards.
    std::cout.flush();
    return std::cout.good() ? 0 : 1;
}
