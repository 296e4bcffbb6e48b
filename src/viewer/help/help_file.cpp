/*
 * Opens a compiled help file and answers lookups in it from memory. The first constructor checks
 * the header, lets THelpArchive unpack the internal files into FFiles and then calls Load; the
 * second is handed the files and goes straight to Load. Lookups go through Contains and Read,
 * which lower-case the path they are given, so the keys of FFiles must be lower case already. Load
 * leaves a table empty when its internal file is missing, and the error comes later, when a topic
 * is asked for.
 */
#include "viewer/help/help_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "platform/base/exceptions.h"
#include "platform/io/memory_stream.h"
#include "viewer/help/help_archive.h"
#include "viewer/help/help_bytes.h"
#include "viewer/help/help_file_error.h"
#include "viewer/help/help_path.h"
#include "viewer/help/help_sitemap.h"
#include "viewer/help/help_system_info.h"

namespace {

const char* const KDamaged = "o arquivo está danificado";
const char* const KNotHelp = "não é um arquivo de ajuda compilado (CHM)";

// Size of the fixed part of the file header (version 2; version 3 adds
// eight bytes).
constexpr size_t KHeaderSize = 0x58;

// Only text is folded to lower case, so suffix must be given in lower case: "/Toc.HHC" matches
// ".hhc", but nothing matches ".HHC".
bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    // Without this test the unsigned subtraction below would wrap around and index far outside
    // text.
    if (text.size() < suffix.size())
        return false;
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // above 0x7F can have.
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) != suffix[i])
            return false;
    return true;
}

} // namespace

THelpFile::THelpFile(const std::string& fileName) : FFileName(fileName)
{
    CheckHeader();
    FFiles = THelpArchive::Unpack(fileName);
    Load();
}

THelpFile::THelpFile(const std::string& fileName, std::map<std::string, std::string> files)
    : FFileName(fileName), FFiles(std::move(files))
{
    Load();
}

void THelpFile::Load()
{
    THelpSystemInfo info;
    if (Contains("/#SYSTEM"))
        info = THelpSystemInfo::Parse(Read("/#SYSTEM"));
    FTitle = info.Title;
    // A default topic that names no internal file is dropped here, so DefaultTopic falls back to
    // the contents.
    if (!info.DefaultTopic.empty() && Contains(info.DefaultTopic))
        FDefaultTopic = info.DefaultTopic;
    // Both files are needed, since the pairs in one hold offsets into the other. Parse asks
    // Contains about each candidate path, so FFiles must be filled by now. The temporaries from
    // Read live until the call ends, which keeps the views valid.
    if (Contains("/#IVB") && Contains("/#STRINGS"))
        FContextMap = THelpContextMap::Parse(Read("/#IVB"), Read("/#STRINGS"),
                                             [this](const std::string& p) { return Contains(p); });
    const std::string contents = FindContentsFile(info.ContentsFile);
    if (!contents.empty())
        FContents = THelpSitemap::Parse(Read(contents));
    // Unlike the contents, an index that the system record does not name is not searched for.
    if (!info.IndexFile.empty() && Contains(info.IndexFile))
        FIndex = THelpSitemap::Parse(Read(info.IndexFile));
}

// Refuses what is not a help file, or one whose header points outside the
// file, before chmlib reads it.
void THelpFile::CheckHeader() const
{
    struct stat st {};
    if (::stat(FFileName.c_str(), &st) != 0)
        throw EHelpFileError(errno == ENOENT || errno == ENOTDIR ? "arquivo não encontrado"
                             : errno == EACCES                   ? "permissão negada"
                                                                 : std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw EHelpFileError("não é um arquivo comum");
    if (st.st_size == 0)
        throw EHelpFileError("o arquivo está vazio");

    // stat can succeed on a file the user may not read; opening it is what shows that.
    std::ifstream file(FFileName, std::ios::binary);
    if (!file)
        throw EHelpFileError("não foi possível ler o arquivo");
    std::vector<uint8_t> head(KHeaderSize);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // Cutting the buffer to the bytes really read lets the size tests below catch a short file: 50
    // bytes starting with "ITSF" pass the first test and fail the second as damaged.
    head.resize(static_cast<size_t>(file.gcount()));
    if (head.size() < 4 || std::memcmp(head.data(), "ITSF", 4) != 0)
        throw EHelpFileError(KNotHelp);
    if (head.size() < KHeaderSize)
        throw EHelpFileError(KDamaged);

    TMemoryStream in(std::move(head));
    in.Seek(4);
    const uint32_t version = ReadHelpU32(in);
    if (version != 2 && version != 3)
        throw EHelpFileError("versão de arquivo de ajuda não suportada");
    // Two pairs of 8-byte offset and length start here and end at 0x38 + 2 * 16 = 0x58, exactly
    // KHeaderSize.
    in.Seek(0x38);
    const auto size = static_cast<uint64_t>(st.st_size);
    for (int section = 0; section < 2; ++section) {
        const uint64_t offset = ReadHelpU64(in);
        const uint64_t length = ReadHelpU64(in);
        // Subtracting instead of adding avoids overflow, as offset + length could wrap to a small
        // number. With size 1000, offset 900 and length 200, 200 > 100 refuses the file.
        if (offset > size || length > size - offset)
            throw EHelpFileError(KDamaged);
    }
}

namespace {

// Folds ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass through
// unchanged.
std::string LowerPath(std::string_view path)
{
    std::string key(path);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

} // namespace

bool THelpFile::Contains(std::string_view path) const
{
    return FFiles.count(LowerPath(path)) > 0;
}

std::string THelpFile::Read(std::string_view path) const
{
    const auto it = FFiles.find(LowerPath(path));
    if (it == FFiles.end())
        throw EHelpFileError("o tópico " + std::string(path) + " não existe no arquivo");
    return it->second;
}

std::string THelpFile::TopicOfContext(uint32_t context) const
{
    // The map holds only contexts whose topic exists in the file, so an unknown number and a
    // missing topic end in the same error.
    const std::string topic = FContextMap.TopicOf(context);
    if (topic.empty())
        throw EHelpFileError("o contexto de ajuda " + std::to_string(context) + " não existe no arquivo");
    return topic;
}

std::string THelpFile::DefaultTopic() const
{
    if (!FDefaultTopic.empty())
        return FDefaultTopic;
    // The first entry of the contents with a page, depth first.
    const std::function<std::string(const std::vector<THelpTocEntry>&)> first =
        [&](const std::vector<THelpTocEntry>& list) -> std::string {
        for (const THelpTocEntry& entry : list) {
            // An entry is tried before its children, and a Local that names no internal file is
            // passed over instead of ending the search.
            if (!entry.Local.empty() && Contains(entry.Local))
                return entry.Local;
            if (std::string inner = first(entry.Children); !inner.empty())
                return inner;
        }
        return {};
    };
    if (std::string topic = first(FContents); !topic.empty())
        return topic;
    throw EHelpFileError("o arquivo não tem nenhum tópico");
}

// The table of contents the system record names, else the first .hhc file
// found inside; empty when there is none.
std::string THelpFile::FindContentsFile(const std::string& named) const
{
    if (!named.empty() && Contains(named))
        return named;
    // The map is sorted by path, so with several candidates the lowest wins: "/a.hhc" before
    // "/b.hhc".
    for (const auto& [path, data] : FFiles)
        if (EndsWithNoCase(path, ".hhc"))
            return path;
    return {};
}
