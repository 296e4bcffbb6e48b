#include "report/header_output_file.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/io/output_file.h"
#include "platform/text/code_page.h"

namespace fs = std::filesystem;

namespace {

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string AnsiToUtf8(const std::string& text)
{
    std::string out;
    for (const TCodePage::TChar& c : TCodePage::Get(TCodePage::SystemAnsi()).DecodeText(text))
        AppendUtf8(out, c.Code);
    return out;
}

// Why a Windows name has no meaning as a file name here; empty when it has.
std::string WindowsOnlyName(const std::string& name)
{
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return "it begins with a drive letter";
    if (name.find('\\') != std::string::npos)
        return "it is a Windows path with backslashes";
    if (name.back() == ':')
        return "it names a printer port";
    return std::string();
}

} // namespace

THeaderOutputFile::THeaderOutputFile(const std::string& ansiName) : FName(AnsiToUtf8(ansiName))
{
    if (FName.find('\0') != std::string::npos) {
        // Everything after the zero byte would be cut off by the system.
        FRefusal = "it contains a zero byte";
        return;
    }
    FRefusal = FName.empty() ? "it is empty" : WindowsOnlyName(FName);
    if (!FRefusal.empty())
        return;
    std::error_code error;
    fs::path path = fs::absolute(fs::path(FName), error);
    if (!error)
        path = fs::weakly_canonical(path, error);
    if (error) {
        FRefusal = "it cannot be resolved (" + error.message() + ")";
        return;
    }
    FPath = path.lexically_normal().string();
}

std::string THeaderOutputFile::WriteProblem(const std::string& path)
{
    std::error_code error;
    // Judged as the writer will write it: a symbolic link by its target.
    const fs::path target(TOutputFile::ResolveTarget(path));
    const fs::file_status status = fs::status(target, error);
    if (fs::exists(status)) {
        if (fs::is_directory(status))
            return "it is a directory";
        if (::access(target.c_str(), W_OK) != 0)
            return "the file cannot be written";
        return std::string();
    }
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(folder, error))
        return "the folder \"" + folder.string() + "\" does not exist";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "the folder \"" + folder.string() + "\" cannot be written";
    return std::string();
}
