#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "relwriter/rel_buffer.h"

// The header fields of a report file, in file order. Which of them are
// written depends on the version (see TRelFile::Version).
struct TRelHeader {
    uint8_t Code = 'Z';      // 'Q' (1101), 'Y' (2009) or 'Z' (version follows)
    int16_t Version = 2018;  // written only after 'Z'
    std::string Title = "Orvel Report";
    std::optional<int16_t> PageCount; // default: the number of pages added
    int16_t Reserved1 = 0;
    int16_t Reserved2 = 0;
    float PageWidth = 8.5f;
    float PageHeight = 11.0f;
    float Reserved[4] = {0, 0, 0, 0};
    uint8_t Orientation = 0;
    int16_t PaperSource = 0;
    uint8_t Collate = 0;
    uint8_t Duplex = 0;
    int16_t Copies = 1;
    int16_t PaperSize = 1;
    int16_t PaperWidth = 0;
    int16_t PaperLength = 0;
    std::string OutputFile;
};

// One page: its record and its command stream.
struct TRelPage {
    explicit TRelPage(int32_t version) : Commands(version) {}

    int16_t Number = 1;
    float Width = 8.5f;
    float Height = 11.0f;
    uint8_t RecordCode = 80;
    // Links written in the record; by default the neighbours in page order.
    std::optional<TRelRef> Prev;
    std::optional<TRelRef> Next;
    // Bytes written just before the record (padding, loose data blocks).
    TRelBuffer Before;
    // The page's commands. An end-of-page command is added after them
    // unless EndPage is false.
    TRelBuffer Commands;
    bool EndPage = true;
};

// A whole report file. Pages are added in page order and linked to their
// neighbours; Placement lays them out in the file in any order. Every
// page record carries the label "page<N>" (N = its place in page order,
// from 1), and "end" names the position after the last byte.
class TRelFile {
public:
    explicit TRelFile(int32_t version = 2018);

    TRelHeader Header;
    std::vector<TRelPage> Pages;
    // Indexes into Pages in file order; empty = page order.
    std::vector<size_t> Placement;
    // Bytes after the last page: data that commands refer to.
    TRelBuffer Tail;

    // The version the header announces; commands are encoded for it.
    int32_t Version() const;
    // Appends a page numbered after the previous one, with the header's page size.
    TRelPage& AddPage();
    TRelPage& AddPage(float width, float height);

    std::vector<uint8_t> Build() const;
    // Writes Build() to a file; raises std::runtime_error when it cannot.
    void Save(const std::string& path) const;

private:
    void WriteHeader(TRelBuffer& out) const;
    void WritePage(TRelBuffer& out, size_t index) const;
};
