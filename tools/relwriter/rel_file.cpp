/*
 * Lays out a report file as header, pages and tail in one TRelBuffer and returns the resolved
 * bytes. Commands are encoded when they are added to a page, using the version the page got from
 * AddPage, so the header's code and version should be settled before pages are added. Build then
 * only joins the finished buffers and lets labels supply the page links.
 */
#include "relwriter/rel_file.h"

#include <fstream>
#include <stdexcept>

#include "report/command_table.h"

TRelFile::TRelFile(int32_t version) : Tail(version)
{
    if (version == 1101) {
        Header.Code = 'Q';
    } else if (version == 2009) {
        Header.Code = 'Y';
    } else {
        Header.Code = 'Z';
        Header.Version = static_cast<int16_t>(version);
    }
}

// Header.Version counts only when the code is neither 'Q' nor 'Y'; those two imply their version.
int32_t TRelFile::Version() const
{
    if (Header.Code == 'Q')
        return 1101;
    if (Header.Code == 'Y')
        return 2009;
    return Header.Version;
}

TRelPage& TRelFile::AddPage()
{
    return AddPage(Header.PageWidth, Header.PageHeight);
}

// The returned reference lasts only until Pages grows again, since the vector may reallocate.
TRelPage& TRelFile::AddPage(float width, float height)
{
    TRelPage page(Version());
    // The TRelPage constructor passes the version to Commands only, so Before would otherwise keep
    // its default.
    page.Before.Version = Version();
    page.Number = static_cast<int16_t>(Pages.size() + 1);
    page.Width = width;
    page.Height = height;
    Pages.push_back(std::move(page));
    return Pages.back();
}

void TRelFile::WriteHeader(TRelBuffer& out) const
{
    const int32_t v = Version();
    out.Byte(Header.Code);
    if (Header.Code == 'Z')
        out.Int16(Header.Version);
    // Version 1101 has neither the title nor the paper source group below, 2009 has only the
    // latter, and 2010 onwards has both.
    if (v >= 2010)
        out.Text(Header.Title);
    out.Int16(Header.PageCount ? *Header.PageCount : static_cast<int16_t>(Pages.size()));
    out.Int16(Header.Reserved1).Int16(Header.Reserved2);
    out.Float(Header.PageWidth).Float(Header.PageHeight);
    for (float r : Header.Reserved)
        out.Float(r);
    out.Byte(Header.Orientation);
    if (v >= 2000)
        out.Int16(Header.PaperSource).Byte(Header.Collate).Byte(Header.Duplex);
    out.Int16(Header.Copies).Int16(Header.PaperSize).Int16(Header.PaperWidth).Int16(Header.PaperLength);
    out.Text(Header.OutputFile);
}

void TRelFile::WritePage(TRelBuffer& out, size_t index) const
{
    const TRelPage& page = Pages[index];
    out.Append(page.Before);
    // Set after Before is appended, so links point at the record code and not at the padding.
    out.Label("page" + std::to_string(index + 1));
    out.Byte(page.RecordCode);
    TRelRef none = TRelRef::Absolute(0);
    // Links go through labels because a neighbour may be placed later in the file. For index 1 of
    // 3 they name page1 and page3; the outer ends get 0.
    TRelRef prev = index > 0 ? TRelRef::At("page" + std::to_string(index)) : none;
    TRelRef next = index + 1 < Pages.size() ? TRelRef::At("page" + std::to_string(index + 2)) : none;
    out.Position(page.Prev ? *page.Prev : prev);
    out.Position(page.Next ? *page.Next : next);
    out.Int16(page.Number);
    if (Version() < 2000)
        out.Byte(0);
    else
        out.Float(page.Width).Float(page.Height);
    out.Append(page.Commands);
    if (page.EndPage)
        out.Byte(EndPageCode);
}

std::vector<uint8_t> TRelFile::Build() const
{
    TRelBuffer out(Version());
    WriteHeader(out);
    // Placement changes file order but not numbers or links. A page listed twice fails on its
    // duplicate label, and leaving one out fails in Resolve if a default link still names it.
    std::vector<size_t> order = Placement;
    if (order.empty())
        for (size_t i = 0; i < Pages.size(); ++i)
            order.push_back(i);
    for (size_t i : order) {
        if (i >= Pages.size())
            throw std::invalid_argument("placement names a page that does not exist");
        WritePage(out, i);
    }
    out.Append(Tail);
    out.Label("end");
    return out.Resolve();
}

void TRelFile::Save(const std::string& path) const
{
    // Built before the file is opened, so a failing build does not truncate an existing file.
    const std::vector<uint8_t> bytes = Build();
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        throw std::runtime_error("cannot create \"" + path + "\"");
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f)
        throw std::runtime_error("cannot write \"" + path + "\"");
}
