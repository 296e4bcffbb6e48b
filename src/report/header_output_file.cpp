#include "report/header_output_file.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/io/output_file.h"
#include "platform/text/code_page.h"

namespace fs = std::filesystem;

namespace {

// Leading bits go into the first byte and six bits into each following one: U+20AC becomes E2 82
// AC.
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
    // Tested before backslashes, so "C:\out.prn" is reported for its drive letter.
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return "it begins with a drive letter";
    if (name.find('\\') != std::string::npos)
        return "it is a Windows path with backslashes";
    // Reading the last character needs a non-empty name, which the constructor ensures.
    if (name.back() == ':')
        return "it names a printer port";
    return std::string();
}

// A UTF-8 name with its control characters (C0, DEL and C1) written as
// escapes, so that a message showing it cannot start a new line or move
// the terminal's cursor.
std::string Escaped(const std::string& name, bool& hadControls)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    hadControls = false;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const bool c1 = c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        if (c >= 0x20 && c != 0x7F && !c1) {
            out += static_cast<char>(c);
            continue;
        }
        hadControls = true;
        const unsigned code = c1 ? static_cast<unsigned char>(name[++i]) : c;
        switch (code) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += std::string(c1 ? "\\u00" : "\\x") + hex[code >> 4] + hex[code & 15]; break;
        }
    }
    return out;
}

// The file that writing at path reaches: a symbolic link at the end of the
// name, also one whose target does not exist yet, is followed as opening
// the file would follow it.
fs::path FollowedLinks(fs::path path, std::error_code& error)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code missing; // a name that does not exist yet is no link
        if (!fs::is_symlink(fs::symlink_status(path, missing)))
            return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            return path;
        path = fs::weakly_canonical(target.is_absolute() ? target : path.parent_path() / target, error);
        if (error)
            return path;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return path;
}

} // namespace

THeaderOutputFile::THeaderOutputFile(const std::string& ansiName)
{
    bool hadControls = false;
    FName = Escaped(AnsiToUtf8(ansiName), hadControls);
    if (hadControls) {
        // A zero byte would cut the name short; the others would reach the
        // terminal or make a name no one can type.
        FRefusal = "it contains control characters";
        return;
    }
    FRefusal = FName.empty() ? "it is empty" : WindowsOnlyName(FName);
    if (!FRefusal.empty())
        return;
    std::error_code error;
    fs::path path = fs::absolute(fs::path(FName), error);
    if (!error)
        path = fs::weakly_canonical(path, error);
    if (!error)
        path = FollowedLinks(path, error);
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
