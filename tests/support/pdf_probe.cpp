/*
 * Runs poppler's command-line tools through the shell and picks the answers out of their text with
 * regular expressions. Output drops the exit status, and the commands discard standard error, so a
 * tool that fails without printing gives an empty result and no exception.
 */
#include "support/pdf_probe.h"

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace {

std::string Output(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
        pclose(pipe);
    }
    return output;
}

} // namespace

std::vector<TPdfPageSize> PdfPageSizes(const std::string& path)
{
    // The page range makes pdfinfo print a numbered size line for each page; without it there is
    // one unnumbered "Page size:" line, which the pattern does not match.
    const std::string info = Output("pdfinfo -f 1 -l 99999 '" + path + "' 2>/dev/null");
    std::vector<TPdfPageSize> pages;
    static const std::regex size(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    for (std::sregex_iterator it(info.begin(), info.end(), size), end; it != end; ++it)
        pages.push_back(TPdfPageSize{std::stod((*it)[1]), std::stod((*it)[2])});
    return pages;
}

std::string PdfTitle(const std::string& path)
{
    const std::string info = Output("pdfinfo '" + path + "' 2>/dev/null");
    static const std::regex title(R"(Title:\s*([^\n]*))");
    std::smatch m;
    return std::regex_search(info, m, title) ? std::string(m[1]) : std::string();
}

std::string PdfText(const std::string& path, int first, int last)
{
    std::string range = " -f " + std::to_string(first);
    // With last at 0 the -l option is left out and pdftotext reads to the end.
    if (last > 0)
        range += " -l " + std::to_string(last);
    return Output("pdftotext -q -enc UTF-8" + range + " '" + path + "' - 2>/dev/null");
}

std::vector<std::pair<int, int>> PdfImageSizes(const std::string& path)
{
    const std::string list = Output("pdfimages -list '" + path + "' 2>/dev/null");
    std::vector<std::pair<int, int>> sizes;
    // page num type width height ...
    static const std::regex row(R"(^\s*\d+\s+\d+\s+\w+\s+(\d+)\s+(\d+))");
    std::istringstream lines(list);
    std::string line;
    std::smatch m;
    // The listing's heading and dashed line drop out here, as a row must begin with two numbers.
    while (std::getline(lines, line))
        if (std::regex_search(line, m, row))
            sizes.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
    return sizes;
}

// The && chain gives 0 only when pdfinfo, pdftotext and pdfimages are all found.
bool PdfToolsPresent()
{
    return std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1 && command -v pdfimages >/dev/null 2>&1") == 0;
}
